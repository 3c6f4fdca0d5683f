// The edit, batch-button and quit hand-offs and the DOS shell, driven through the whole program:
// the exact bytes of CTRL.BAT, the settings saved with it, and the screen around the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/handoffs.h"
#include "record/settings.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::Workspace;

// Pointer positions inside the controls of the main screen.
std::string clickNameBox(int kind) { return "click " + std::to_string(5 + 120 * (kind - 1) + 10) + " 25\n"; }
std::string clickButton(int n) {
  const int column = (n - 1) / 21, row = (n - 1) % 21;
  return "click " + std::to_string(5 + 240 * column + 100) + " " + std::to_string(50 + 20 * row + 7) + "\n";
}
const std::string kClickShell = "click 520 462\n";
const std::string kClickRender = "click 550 400\n";
const std::string kClickQuit = "click 600 462\n";
const std::string kClickWriteToFile = "click 497 142\n";

// The one file of the folder that DOS calls CTRL.BAT, whatever its case on the host.
std::string scriptIn(const Workspace& ws) {
  std::string found;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ws.path())) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "CTRL.BAT") {
      ++count;
      found = ws.read(entry.path().filename().string());
    }
  }
  EXPECT_EQ(count, 1) << "CTRL.BAT must be one file";
  return found;
}

Settings filesSelected() {
  Settings s;
  s.path(kPovFiles) = "C:\\SCENES";
  s.path(kIncFiles) = "C:\\INCLUDE";
  s.path(kDxfFiles) = "C:\\DXF";
  s.path(kDocFiles) = "C:\\DOC";
  s.path(kRaydeckExe) = "C:\\RAYDECK";
  s.path(kEditor) = "EDIT";
  s.selectedFile = {"CHESS", "COLORS", "PART", "README"};
  return s;
}

TEST(EditHandOff, WritesTheEditorLineForEachFileKind) {
  struct Case {
    int kind;
    std::string secondLine;
  };
  const Case cases[] = {
      {1, "EDIT C:\\SCENES\\CHESS.POV"},
      {2, "EDIT C:\\INCLUDE\\COLORS.INC"},
      {3, "EDIT C:\\DXF\\PART.DXF"},
      {4, "EDIT C:\\DOC\\README.DOC"},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.write("raydeck.cfg", encodeSettings(filesSelected()));
    const auto run = ws.replay(clickNameBox(c.kind));
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(scriptIn(ws), "@echo off\r\n" + c.secondLine + "\r\nPOV\r\n") << c.kind;
    EXPECT_EQ(ws.read("raydeck.cfg").size(), kSettingsFileSize);
  }
}

TEST(EditHandOff, TrimsOnlyTrailingBlanksAndKeepsAnEmptyName) {
  Workspace ws;
  Settings s = filesSelected();
  s.path(kEditor) = "VI -R";        // an editor command with its own switch, blanks after it
  s.path(kDxfFiles) = "C:\\MY DXF";  // an inner blank stays
  s.selectedFile[2] = "        ";    // nothing selected
  ws.write("raydeck.cfg", encodeSettings(s));
  ASSERT_EQ(ws.replay(clickNameBox(3)).outcome, ReplayOutcome::Ended);
  EXPECT_EQ(scriptIn(ws), "@echo off\r\nVI -R C:\\MY DXF\\.DXF\r\nPOV\r\n");
}

TEST(EditHandOff, SavesTheSettingsChangedBeforeIt) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(filesSelected()));
  ASSERT_EQ(ws.replay(kClickWriteToFile + clickNameBox(1)).outcome, ReplayOutcome::Ended);
  const std::string saved = ws.read("raydeck.cfg");
  ASSERT_EQ(saved.size(), kSettingsFileSize);
  EXPECT_EQ(saved.substr(cfg::writeToFile, 2), "-1");
}

TEST(BatchHandOff, ButtonSevenWithOnlyLineThreeLeavesTheOtherLinesEmpty) {
  Workspace ws;
  Settings s = filesSelected();
  for (auto& line : s.batchButtons[6].lines) line = "";  // blank lines, as the button editor leaves them
  s.batchButtons[6].lines[2] = "COPY C:\\SCENES\\%POVFILE%.POV A:";
  s.batchButtons[7].lines[0] = "ECHO NOT THIS ONE";  // the button below it
  ws.write("raydeck.cfg", encodeSettings(s));
  const auto run = ws.replay(clickButton(7));
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(scriptIn(ws),
            "@echo off\r\n"
            "SET POVFILE=CHESS\r\n"
            "SET INCFILE=COLORS\r\n"
            "SET DXFFILE=PART\r\n"
            "\r\n"
            "\r\n"
            "COPY C:\\SCENES\\%POVFILE%.POV A:\r\n"
            "\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
            "cd C:\\RAYDECK\r\n"
            "POV\r\n");
}

TEST(BatchHandOff, WritesAllTenLinesTrimmedInTheirOrder) {
  Workspace ws;
  Settings s = filesSelected();
  s.selectedFile = {"BALL    ", "", "        ", "IGNORED"};  // the DOC name is never passed
  for (int i = 0; i < 10; ++i) s.batchButtons[33].lines[static_cast<std::size_t>(i)] = "LINE" + std::to_string(i + 1) + "   ";
  s.batchButtons[33].lines[4] = "  ECHO INNER  BLANKS STAY\t";  // leading blanks and a tab stay
  ws.write("raydeck.cfg", encodeSettings(s));
  ASSERT_EQ(ws.replay("click 250 300\n").outcome, ReplayOutcome::Ended);  // button 34
  EXPECT_EQ(scriptIn(ws),
            "@echo off\r\nSET POVFILE=BALL\r\nSET INCFILE=\r\nSET DXFFILE=\r\n"
            "LINE1\r\nLINE2\r\nLINE3\r\nLINE4\r\n  ECHO INNER  BLANKS STAY\t\r\nLINE6\r\nLINE7\r\nLINE8\r\nLINE9\r\nLINE10\r\n"
            "cd C:\\RAYDECK\r\nPOV\r\n");
}

TEST(BatchHandOff, AnEmptyButtonStillWritesSixteenLines) {
  for (int button : {1, 21, 22, 42}) {
    Workspace ws;
    Settings s = filesSelected();
    for (auto& b : s.batchButtons)
      for (auto& line : b.lines) line = "";
    ws.write("raydeck.cfg", encodeSettings(s));
    ASSERT_EQ(ws.replay(clickButton(button)).outcome, ReplayOutcome::Ended) << button;
    EXPECT_EQ(scriptIn(ws),
              "@echo off\r\nSET POVFILE=CHESS\r\nSET INCFILE=COLORS\r\nSET DXFFILE=PART\r\n"
              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
              "cd C:\\RAYDECK\r\nPOV\r\n")
        << button;
  }
}

TEST(QuitHandOff, IsExactlyEchoOnAndReplacesALongerScript) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(filesSelected()));
  ws.write("CTRL.BAT", "@echo off\r\nSET POVRAYOPT=+ft -c +x +v -d +q9\r\nPOVRAY +iX.POV\r\nPOV\r\n");
  const auto run = ws.replay(kClickQuit);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(scriptIn(ws), "@echo on\r\n");
  EXPECT_TRUE(ws.exists("CTRL.BAT")) << "the existing file keeps its name";
  EXPECT_EQ(ws.read("raydeck.cfg").size(), kSettingsFileSize);
}

TEST(HandOffScripts, EveryNameOfTheScriptIsTheSameFile) {
  // The edit hand-off names it "CTRL.BAT", the others "ctrl.bat": one file on the host either way.
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(filesSelected()));
  ASSERT_EQ(ws.replay(clickNameBox(1)).outcome, ReplayOutcome::Ended);
  ASSERT_EQ(ws.replay(kClickQuit).outcome, ReplayOutcome::Ended);
  EXPECT_EQ(scriptIn(ws), "@echo on\r\n");
  ASSERT_EQ(ws.replay(clickNameBox(2)).outcome, ReplayOutcome::Ended);
  EXPECT_EQ(scriptIn(ws), "@echo off\r\nEDIT C:\\INCLUDE\\COLORS.INC\r\nPOV\r\n");
}

TEST(DosShell, ShowsTheMessageInLightCyanThenLeavesLightGrey) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(filesSelected()));
  const auto run = ws.replay(kClickShell + "shot after.png\n" + kClickQuit);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(run.out, "shell\nended\n");
  ASSERT_EQ(run.shots.size(), 1u);
  const ScreenImage& screen = run.shot(0);
  EXPECT_TRUE(screen.graphicsMode) << "back on the main screen";
  // The text screen the shell ran on: the message alone, first row, colour 11.
  const std::string message = "Type EXIT to return to RAYDECK";
  std::string text;
  for (const TextCell& cell : screen.text) text += cell.character;
  EXPECT_EQ(text, message + std::string(kTextColumns * kTextRows - message.size(), ' '));
  for (std::size_t i = 0; i < message.size(); ++i) EXPECT_EQ(screen.text[i].colour, 11) << i;
  // The text screen was cleared: every other cell is a blank in the standard grey.
  for (std::size_t i = message.size(); i < screen.text.size(); ++i) ASSERT_EQ(screen.text[i].colour, 7) << i;
}

TEST(DosShell, SavesNothingAndLeavesTheScriptAlone) {
  Workspace ws;
  const auto record = encodeSettings(filesSelected());
  ws.write("raydeck.cfg", record);
  ws.write("CTRL.BAT", "@echo off\r\nREM the last hand-off\r\nPOV\r\n");
  // A toggle, the shell, and then the power goes: the toggle was never saved.
  const auto run = ws.replay(kClickWriteToFile + kClickShell + kClickShell + "poll 0 0 0\n");
  EXPECT_EQ(run.outcome, ReplayOutcome::Stopped);
  EXPECT_EQ(run.out, "shell\nshell\nstopped\n");
  EXPECT_EQ(testing::bytesOf(ws.read("raydeck.cfg")), record);
  EXPECT_EQ(ws.read("CTRL.BAT"), "@echo off\r\nREM the last hand-off\r\nPOV\r\n");
}

TEST(DosShell, AToggleMadeBeforeItIsStillShownAndStillSet) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(filesSelected()));
  const auto run = ws.replay(kClickWriteToFile + "shot before.png\n" + kClickShell + "shot after.png\n" + kClickRender);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  ASSERT_EQ(run.shots.size(), 2u);
  // The screen drawn anew after the shell is the screen as it was before it.
  EXPECT_TRUE(run.shot(1).graphicsMode);
  EXPECT_TRUE(run.shot(0).pixels == run.shot(1).pixels) << "the main screen differs after the shell";
  EXPECT_TRUE(run.shot(0).registers == run.shot(1).registers);
  // The WRITE TO FILE mark is lit (colour 2) inside its bevel.
  EXPECT_EQ(testing::countPixels(run.shot(1), 492, 139, 503, 145, 2), 12 * 7);
  // And the flag is in the record that the render saves, and in the switches it wrote.
  EXPECT_EQ(ws.read("raydeck.cfg").substr(cfg::writeToFile, 2), "-1");
  EXPECT_NE(scriptIn(ws).find("SET POVRAYOPT=+ft "), std::string::npos) << scriptIn(ws);
}

}  // namespace
}  // namespace raydeck
