/*
 * Turns the settings into the text of ctrl.bat and carries out the steps around leaving the
 * program. The line builders only read Settings; the write functions pass their lines through
 * joinScriptLines and hand the result to the platform as one file. The main loop writes the script
 * first and calls finishHandOff afterwards. The DOS shell needs neither step, because control
 * comes back from it.
 */
#include "core/handoffs.h"

#include <array>

#include "program/program.h"

namespace raydeck {

namespace {

// Indexed by resolutionIndex 0..6, so the order must match kResolutionNames: index 4 gives "+w640
// +h480". Index 7, CUSTOM, has no entry here because its numbers come from the settings.
constexpr std::array<const char*, 7> kSizeSwitches = {
    "+w80 +h50", "+w160 +h100", "+w320 +h200", "+w640 +h400", "+w640 +h480", "+w800 +h600", "+w1024 +h768",
};

struct FileKind {
  int folderEntry;
  const char* extension;
};
constexpr std::array<FileKind, 4> kFileKinds = {{
    {kPovFiles, ".POV"}, {kIncFiles, ".INC"}, {kDxfFiles, ".DXF"}, {kDocFiles, ".DOC"},
}};

void writeScript(Program& program, const char* name, const std::vector<std::string>& lines) {
  const std::string text = joinScriptLines(lines);
  program.platform.replaceFile(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

std::string composeOptionText(const Settings& s) {
  std::vector<std::string> items;
  items.push_back(isOn(s.writeToFile) ? "+ft" : "-f");
  items.push_back(isOn(s.allowContinue) ? "+c" : "-c");
  items.push_back(isOn(s.allowAbort) ? "+x" : "-x");
  items.push_back(isOn(s.displayWhileTracing) ? "-v +d" + s.videoMode.held() : "+v -d");
  items.push_back("+q" + s.traceQuality.held());
  items.push_back(isOn(s.antiAliasOn) ? "+a" + s.aaThreshold.held() : "-a");
  if (s.resolutionIndex >= 0 && s.resolutionIndex < 7) {
    items.push_back(kSizeSwitches[static_cast<std::size_t>(s.resolutionIndex)]);
  } else if (s.resolutionIndex == 7) {
    items.push_back("+w" + s.customWidth.held() + " +h" + s.customHeight.held());
  }
  // A resolutionIndex outside 0..7 (only a damaged raydeck.cfg holds one) selects no size:
  // no size switch is written and POV-Ray renders at its own default size.
  items.push_back("+l" + s.path(kIncFiles).trimmed());
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += ' ';
    text += item;
  }
  return text;
}

std::vector<std::string> renderScriptLines(const Settings& s) {
  // Trimmed once for both uses, since blank padding would otherwise land between the name and its
  // extension: "SCENE  " becomes SCENE.POV as input and SCENE.TGA as output.
  const std::string scene = trimBlanks(s.selectedFile[0]);
  return {
      "@echo off",
      "SET POVRAYOPT=" + composeOptionText(s),
      s.path(kPovrayExe).trimmed() + "\\povray +i" + s.path(kPovFiles).trimmed() + "\\" + scene + ".POV +o" +
          s.path(kTgaFiles).trimmed() + "\\" + scene + ".TGA",
      "POV",
  };
}

// The extension and folder are added to the stored base name: kind 2 takes selectedFile[1], the
// kIncFiles folder and ".INC". A kind outside 1..4 makes at() throw std::out_of_range before
// selectedFile is indexed.
std::vector<std::string> editScriptLines(int kind, const Settings& s) {
  const FileKind& k = kFileKinds.at(static_cast<std::size_t>(kind - 1));
  return {
      "@echo off",
      s.path(kEditor).trimmed() + " " + s.path(k.folderEntry).trimmed() + "\\" +
          trimBlanks(s.selectedFile[static_cast<std::size_t>(kind - 1)]) + k.extension,
      "POV",
  };
}

std::vector<std::string> batchScriptLines(int button, const Settings& s) {
  std::vector<std::string> lines = {
      "@echo off",
      "SET POVFILE=" + trimBlanks(s.selectedFile[0]),
      "SET INCFILE=" + trimBlanks(s.selectedFile[1]),
      "SET DXFFILE=" + trimBlanks(s.selectedFile[2]),
  };
  for (const auto& line : s.batchButtons.at(static_cast<std::size_t>(button - 1)).lines) lines.push_back(line.trimmed());
  // The button's own lines may have changed the current directory, so the script goes back before
  // it starts the launcher.
  lines.push_back("cd " + s.path(kRaydeckExe).trimmed());
  lines.push_back("POV");
  return lines;
}

std::string joinScriptLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

void writeRenderScript(Program& program) { writeScript(program, "ctrl.bat", renderScriptLines(program.state.settings)); }

void writeEditScript(Program& program, int kind) {
  writeScript(program, "CTRL.BAT", editScriptLines(kind, program.state.settings));
}

void writeBatchScript(Program& program, int button) {
  writeScript(program, "ctrl.bat", batchScriptLines(button, program.state.settings));
}

// There is no "POV" line here, so this script does not start the launcher again.
void writeQuitScript(Program& program) { writeScript(program, "ctrl.bat", {"@echo on"}); }

// Leaves the display in text mode; the caller has to enter graphics mode and redraw.
void runDosShell(Program& program) {
  program.display.enterTextMode();
  program.display.setTextColour(11);
  program.display.printLine("Type EXIT to return to RAYDECK");
  program.display.setTextColour(7);
  program.platform.runCommandShell();
}

void finishHandOff(Program& program) {
  program.display.enterTextMode();
  saveSettings(program.platform, program.state.settings);
}

}  // namespace raydeck
