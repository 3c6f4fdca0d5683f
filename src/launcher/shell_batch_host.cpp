/*
 * Turns what a batch script asks for into host actions. A command line is translated against a
 * CommandWorld, its redirected files are opened, and it runs on the render farm or, when the farm
 * does not take it, through /bin/sh. Only then are output files renamed, the render log written
 * and the end noted in the report. DOS names are resolved from folder(), while the render log
 * always goes to workspace_. VIEW and the editor follow shorter paths of their own over the same
 * console.
 */
#include "launcher/shell_batch_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "launcher/batch_command.h"
#include "launcher/command_report.h"
#include "launcher/console.h"
#include "launcher/dos_messages.h"
#include "launcher/host_process.h"
#include "launcher/render_farm.h"
#include "launcher/render_log.h"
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
    // A transcript the caller asked for is kept. Otherwise the program's output goes to the same
    // string write() appends to, so both kinds of text share one log.
    if (!redirect.transcript) redirect.transcript = &transcript_;
    return shown_.run(argv, folder, environment, redirect);
  }

 private:
  Console& shown_;
  std::string& transcript_;
};

// Closes its descriptor on every way out of the scope; -1 means nothing was opened, and is also
// what the streams carry for a side that is not redirected.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void ShellBatchHost::write(std::string_view bytes) { console_.write(bytes); }
int ShellBatchHost::readKey() { return console_.readKey(); }
void ShellBatchHost::clearScreen() { console_.write("\x1b[H\x1b[2J"); }

std::optional<fs::path> ShellBatchHost::temporaryFile() {
  std::error_code ec;
  std::string name = (fs::temp_directory_path(ec) / "raydeck-pipe-XXXXXX").string();
  // mkstemp replaces the six X's inside name itself, so name is the real path only after this
  // call. The file is left behind empty and closed; nothing here deletes it.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return fs::path(name);
}

CommandWorld ShellBatchHost::world(const BatchEnvironment& environment, const std::string& path) const {
  (void)environment;
  CommandWorld world;
  // The functions keep this and ask for folder() when called, so the world must not outlive the
  // host. The search path is captured by copy.
  world.resolvePath = [this](std::string_view dosPath, bool mayCreate) {
    return dosworld::resolveDosPath(dosPath, folder(),
                                    mayCreate ? dosworld::PathUse::MayCreate : dosworld::PathUse::Existing);
  };
  world.findProgram = [path](std::string_view name) { return findOnPath(name, path); };
  world.expandPattern = [this](std::string_view pattern) { return matchingEntries(pattern); };
  return world;
}

void ShellBatchHost::note(std::string_view commandLine, int status, bool isPovray, std::string transcript) {
  // Without a report nothing is kept. The folder recorded is the current one at the time of the
  // call.
  if (report_) report_->add(CommandEnd{std::string(commandLine), status, isPovray, std::move(transcript), folder()});
}

// Returns nullopt when the command never started (no such program, or a redirection that could not
// be opened), and the exit status otherwise, failures included.
std::optional<int> ShellBatchHost::runCommand(std::string_view line, const BatchEnvironment& environment,
                                              const HostRedirection& redirect) {
  const std::string path = environment.get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  const CommandWorld commandWorld = world(environment, path);
  const HostCommand command = translateCommand(line, environment, commandWorld);
  if (command.missingProgram) {
    print(dosmessage::kBadCommand);
    // 127 is the shell's own status for a command it cannot find.
    note(line, 127, command.runsPovray);
    return std::nullopt;
  }
  // Redirected streams are opened here and closed once the command is done.
  Descriptor input, output;
  if (redirect.input) input.fd = ::open(redirect.input->c_str(), O_RDONLY | O_CLOEXEC);
  // Opening happens before the command starts: without append an existing file is emptied even if
  // the command then writes nothing, with append its bytes stay and new ones follow.
  if (redirect.output)
    output.fd = ::open(redirect.output->c_str(),
                       O_WRONLY | O_CREAT | O_CLOEXEC | (redirect.append ? O_APPEND : O_TRUNC), 0666);
  if ((redirect.input && input.fd < 0) || (redirect.output && output.fd < 0)) {
    // When both sides fail, the output's message is the one shown.
    print(redirect.output && output.fd < 0 ? dosmessage::kFileCreationError : dosmessage::kFileNotFound);
    return std::nullopt;
  }
  // A file older than this was not written by the command.
  const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
  std::string transcript;
  StreamRedirect streams;
  streams.input = input.fd;
  streams.output = output.fd;
  // Only POV-Ray output is copied; for other commands the transcript reaches the report empty.
  if (command.runsPovray) streams.transcript = &transcript;
  const auto clockStart = std::chrono::steady_clock::now();
  // A plain POV-Ray line renders on the farm when there is one and the render can be split; the
  // farm's lines and GNU parallel's output then make the render log's transcript.
  FarmOutcome farmed = FarmOutcome::NotFarmed;
  if (command.povrayWords) {
    TranscriptConsole kept(console_, transcript);
    farmed = renderOnFarm(*command.povrayWords, workspace_, folder(), environment, kept);
  }
  ProcessEnd end;
  if (farmed == FarmOutcome::NotFarmed) {
    // "--" ends the shell's own options: a line that starts with "-" or "+" is the command.
    end = console_.run({"/bin/sh", "-c", "--", command.shellLine}, folder(), environment.entries(), streams);
  } else {
    // The farm gives an outcome, not an exit status, so anything but a finished render counts as
    // 1.
    end.status = farmed == FarmOutcome::Rendered ? 0 : 1;
  }
  const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clockStart);
  // A rename needs a file written no earlier than two seconds before the start: for a start at
  // 10:00:10, one from 10:00:08 is renamed and one from 10:00:07 is left alone. A file that is
  // missing or cannot be read is skipped silently, and the status does not change.
  for (const OutputRename& rename : command.renames) {
    std::error_code ec;
    if (fs::exists(rename.written, ec) && fs::last_write_time(rename.written, ec) >= started)
      fs::rename(rename.written, rename.wanted, ec);
  }
  if (command.runsPovray) {
    // This must come before note(), which moves the transcript away. A log that cannot be written
    // costs a message, not the command's status.
    try {
      writeRenderLog(workspace_, RenderRecord{std::string(line), transcript, end.status, duration});
    } catch (const FileError& error) {
      print(std::string("pov: the render log is not kept: ") + error.what());
    }
  }
  note(line, end.status, command.runsPovray, std::move(transcript));
  return end.status;
}

void ShellBatchHost::view(std::string_view dosFile) {
  const std::string commandLine = "VIEW " + std::string(dosFile);
  if (dosFile.empty()) {
    print(dosmessage::kParameterMissing);
    note(commandLine, 1, false);
    return;
  }
  const auto host = dosworld::resolveDosPath(dosFile, folder(), dosworld::PathUse::Existing);
  std::error_code ec;
  // A folder is refused like a missing file, since only regular files pass.
  if (!host || !fs::is_regular_file(*host, ec)) {
    print("File not found - " + std::string(dosFile));
    note(commandLine, 1, false);
    return;
  }
  note(commandLine, console_.view(*host).status, false);
}

void ShellBatchHost::runEditor(std::string_view editorCommand, const fs::path& file, int line,
                               const BatchEnvironment& environment) {
  const std::string path = environment.get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  const HostCommand editor = translateCommand(editorCommand, environment, world(environment, path));
  if (editor.missingProgram) {
    print(dosmessage::kBadCommand);
    return;
  }
  const std::string shellLine = editor.shellLine + " +" + std::to_string(line) + " " + shellQuote(file.string());
  console_.run({"/bin/sh", "-c", "--", shellLine}, folder(), environment.entries());
}

std::vector<fs::path> ShellBatchHost::matchingEntries(std::string_view pattern) const {
  // The separator stays with the folder: "C:\SCENES\*.POV" splits into "C:\SCENES\" and "*.POV",
  // and "\*.POV" keeps its root "\". A pattern without a separator has an empty folder part.
  const std::size_t split = pattern.find_last_of("\\/:");
  const std::string_view folderPart = split == std::string_view::npos ? std::string_view() : pattern.substr(0, split + 1);
  const auto mask = dossearch::parseMask(split == std::string_view::npos ? pattern : pattern.substr(split + 1));
  const auto folder = dosworld::resolveDosPath(folderPart, this->folder(), dosworld::PathUse::Existing);
  std::vector<fs::path> matches;
  if (!mask || !folder) return matches;
  // Names are matched in their DOS form but returned in their host form, so the paths can be
  // opened directly.
  for (const dosworld::DosEntry& entry : dosworld::listFolder(*folder))
    if (dossearch::maskMatches(*mask, entry.dosName)) matches.push_back(*folder / entry.hostName);
  return matches;
}

}  // namespace raydeck::launcher
