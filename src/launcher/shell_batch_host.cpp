#include "launcher/shell_batch_host.h"

#include <chrono>

#include "launcher/batch_command.h"
#include "launcher/command_report.h"
#include "launcher/console.h"
#include "launcher/render_log.h"
#include "launcher/host_process.h"
#include "launcher/render_farm.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"
#include "platform/platform.h"

namespace raydeck::launcher {

namespace fs = std::filesystem;

namespace {

// A console that keeps a copy of everything shown on it: the farm's own lines and the output of
// the programs it runs, for the render log.
class TranscriptConsole : public Console {
 public:
  TranscriptConsole(Console& shown, std::string& transcript) : shown_(shown), transcript_(transcript) {}
  void write(std::string_view bytes) override {
    transcript_.append(bytes);
    shown_.write(bytes);
  }
  int readKey() override { return shown_.readKey(); }
  int readKeyOrClick() override { return shown_.readKeyOrClick(); }
  ProcessEnd view(const fs::path& image) override { return shown_.view(image); }
  bool closed() const override { return shown_.closed(); }
  ProcessEnd run(const std::vector<std::string>& argv, const fs::path& folder,
                 const std::vector<std::string>& environment, StreamRedirect redirect = {}) override {
    if (!redirect.transcript) redirect.transcript = &transcript_;
    return shown_.run(argv, folder, environment, redirect);
  }

 private:
  Console& shown_;
  std::string& transcript_;
};

}  // namespace

void ShellBatchHost::print(std::string_view line) { console_.writeLine(line); }
std::string ShellBatchHost::prompt() { return folder_.string() + ">"; }

bool ShellBatchHost::changeFolder(std::string_view dosFolder) {
  const auto host = dosworld::resolveDosPath(dosFolder, folder_, dosworld::PathUse::Existing);
  std::error_code ec;
  if (!host || !fs::is_directory(*host, ec)) return false;
  folder_ = fs::weakly_canonical(*host, ec);
  if (ec) folder_ = *host;
  return true;
}

std::string ShellBatchHost::currentFolderName() { return folder_.string(); }

void ShellBatchHost::pause() { console_.readKey(); }

HostCommand ShellBatchHost::translate(std::string_view line, const BatchEnvironment& environment) {
  const std::string path = environment.get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  CommandWorld world;
  world.resolvePath = [this](std::string_view dosPath, bool mayCreate) {
    return dosworld::resolveDosPath(dosPath, folder_,
                                    mayCreate ? dosworld::PathUse::MayCreate : dosworld::PathUse::Existing);
  };
  world.findProgram = [&path](std::string_view name) { return findOnPath(name, path); };
  world.expandPattern = [this](std::string_view pattern) { return matchingEntries(pattern); };
  return translateCommand(line, environment, world);
}

void ShellBatchHost::note(std::string_view commandLine, int status, bool isPovray, std::string transcript) {
  if (report_) report_->add(CommandEnd{std::string(commandLine), status, isPovray, std::move(transcript), folder_});
}

void ShellBatchHost::runCommand(std::string_view line, const BatchEnvironment& environment) {
  const HostCommand command = translate(line, environment);
  if (command.missingProgram) {
    print("Bad command or file name");
    note(line, 127, command.runsPovray);
    return;
  }
  // A file older than this was not written by the command.
  const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
  std::string transcript;
  StreamRedirect redirect;
  if (command.runsPovray) redirect.transcript = &transcript;
  const auto clockStart = std::chrono::steady_clock::now();
  // A plain POV-Ray line renders on the farm when there is one and the render can be split; the
  // farm's lines and GNU parallel's output then make the render log's transcript.
  FarmOutcome farmed = FarmOutcome::NotFarmed;
  if (command.povrayWords) {
    TranscriptConsole kept(console_, transcript);
    farmed = renderOnFarm(*command.povrayWords, workspace_, folder_, environment, kept);
  }
  ProcessEnd end;
  if (farmed == FarmOutcome::NotFarmed) {
    // "--" ends the shell's own options: a line that starts with "-" or "+" is the command.
    end = console_.run({"/bin/sh", "-c", "--", command.shellLine}, folder_, environment.entries(), redirect);
  } else {
    end.status = farmed == FarmOutcome::Rendered ? 0 : 1;
  }
  const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clockStart);
  for (const OutputRename& rename : command.renames) {
    std::error_code ec;
    if (fs::exists(rename.written, ec) && fs::last_write_time(rename.written, ec) >= started)
      fs::rename(rename.written, rename.wanted, ec);
  }
  if (command.runsPovray) {
    try {
      writeRenderLog(workspace_, RenderRecord{std::string(line), transcript, end.status, duration});
    } catch (const FileError& error) {
      print(std::string("pov: the render log is not kept: ") + error.what());
    }
  }
  note(line, end.status, command.runsPovray, std::move(transcript));
}

void ShellBatchHost::view(std::string_view dosFile) {
  const std::string commandLine = "VIEW " + std::string(dosFile);
  if (dosFile.empty()) {
    print("Required parameter missing");
    note(commandLine, 1, false);
    return;
  }
  const auto host = dosworld::resolveDosPath(dosFile, folder_, dosworld::PathUse::Existing);
  std::error_code ec;
  if (!host || !fs::is_regular_file(*host, ec)) {
    print("File not found - " + std::string(dosFile));
    note(commandLine, 1, false);
    return;
  }
  note(commandLine, console_.view(*host).status, false);
}

void ShellBatchHost::runEditor(std::string_view editorCommand, const fs::path& file, int line,
                               const BatchEnvironment& environment) {
  const HostCommand editor = translate(editorCommand, environment);
  if (editor.missingProgram) {
    print("Bad command or file name");
    return;
  }
  const std::string shellLine = editor.shellLine + " +" + std::to_string(line) + " " + shellQuote(file.string());
  console_.run({"/bin/sh", "-c", "--", shellLine}, folder_, environment.entries());
}

std::vector<fs::path> ShellBatchHost::matchingEntries(std::string_view pattern) const {
  const std::size_t split = pattern.find_last_of("\\/:");
  const std::string_view folderPart = split == std::string_view::npos ? std::string_view() : pattern.substr(0, split + 1);
  const auto mask = dossearch::parseMask(split == std::string_view::npos ? pattern : pattern.substr(split + 1));
  const auto folder = dosworld::resolveDosPath(folderPart, folder_, dosworld::PathUse::Existing);
  std::vector<fs::path> matches;
  if (!mask || !folder) return matches;
  for (const dosworld::DosEntry& entry : dosworld::listFolder(*folder))
    if (dossearch::maskMatches(*mask, entry.dosName)) matches.push_back(*folder / entry.hostName);
  return matches;
}

}  // namespace raydeck::launcher
