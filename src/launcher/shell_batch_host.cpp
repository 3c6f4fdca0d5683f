#include "launcher/shell_batch_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "launcher/batch_command.h"
#include "launcher/console.h"
#include "launcher/dos_messages.h"
#include "launcher/host_process.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace fs = std::filesystem;

namespace {

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool isShellSyntax(std::string_view word) {
  return word.find_first_of("'\"$`(){}[]=") != std::string_view::npos;
}

// A bare program name must be on PATH: a shell would only say "not found" where DOS says
// "Bad command or file name". Words in shell terms, lines of the shell's own and paths are left
// to the shell and the translation.
bool programExists(std::string_view line, const CommandWorld& world) {
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return true;
  if (line.find_first_of(";&|`$") != std::string_view::npos) return true;  // a line of the shell's own
  const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
  const std::string_view word = line.substr(start, end - start);
  if (isShellSyntax(word) || word.find_first_of("\\/:") != std::string_view::npos) return true;
  return world.findProgram(word).has_value();
}

}  // namespace

void ShellBatchHost::write(std::string_view bytes) { console_.write(bytes); }
int ShellBatchHost::readKey() { return console_.readKey(); }
void ShellBatchHost::clearScreen() { console_.write("\x1b[H\x1b[2J"); }

std::optional<fs::path> ShellBatchHost::temporaryFile() {
  std::error_code ec;
  std::string name = (fs::temp_directory_path(ec) / "raydeck-pipe-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return fs::path(name);
}

std::optional<int> ShellBatchHost::runCommand(std::string_view line, const BatchEnvironment& environment,
                                              const HostRedirection& redirect) {
  const std::string path = environment.get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  CommandWorld world;
  world.resolvePath = [this](std::string_view dosPath, bool mayCreate) {
    return dosworld::resolveDosPath(dosPath, folder(),
                                    mayCreate ? dosworld::PathUse::MayCreate : dosworld::PathUse::Existing);
  };
  world.findProgram = [&path](std::string_view name) { return findOnPath(name, path); };
  world.expandPattern = [this](std::string_view pattern) { return matchingEntries(pattern); };
  const HostCommand command = translateCommand(line, environment, world);
  if (command.missingProgram || !programExists(line, world)) {
    print(dosmessage::kBadCommand);
    return std::nullopt;
  }
  // Redirected streams are opened here and closed once the command is done.
  Descriptor input, output;
  if (redirect.input) input.fd = ::open(redirect.input->c_str(), O_RDONLY | O_CLOEXEC);
  if (redirect.output)
    output.fd = ::open(redirect.output->c_str(),
                       O_WRONLY | O_CREAT | O_CLOEXEC | (redirect.append ? O_APPEND : O_TRUNC), 0666);
  if ((redirect.input && input.fd < 0) || (redirect.output && output.fd < 0)) {
    print(redirect.output && output.fd < 0 ? dosmessage::kFileCreationError : dosmessage::kFileNotFound);
    return std::nullopt;
  }
  // A file older than this was not written by the command.
  const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
  StreamRedirect streams;
  streams.input = input.fd;
  streams.output = output.fd;
  // "--" ends the shell's own options: a line that starts with "-" or "+" is the command.
  const ProcessEnd end =
      console_.run({"/bin/sh", "-c", "--", command.shellLine}, folder(), environment.entries(), streams);
  for (const OutputRename& rename : command.renames) {
    std::error_code ec;
    if (fs::exists(rename.written, ec) && fs::last_write_time(rename.written, ec) >= started)
      fs::rename(rename.written, rename.wanted, ec);
  }
  return end.status;
}

std::vector<fs::path> ShellBatchHost::matchingEntries(std::string_view pattern) const {
  const std::size_t split = pattern.find_last_of("\\/:");
  const std::string_view folderPart = split == std::string_view::npos ? std::string_view() : pattern.substr(0, split + 1);
  const auto mask = dossearch::parseMask(split == std::string_view::npos ? pattern : pattern.substr(split + 1));
  const auto folder = dosworld::resolveDosPath(folderPart, this->folder(), dosworld::PathUse::Existing);
  std::vector<fs::path> matches;
  if (!mask || !folder) return matches;
  for (const dosworld::DosEntry& entry : dosworld::listFolder(*folder))
    if (dossearch::maskMatches(*mask, entry.dosName)) matches.push_back(*folder / entry.hostName);
  return matches;
}

}  // namespace raydeck::launcher
