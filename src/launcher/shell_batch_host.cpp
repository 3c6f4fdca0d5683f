#include "launcher/shell_batch_host.h"

#include <chrono>

#include "launcher/batch_command.h"
#include "launcher/console.h"
#include "launcher/host_process.h"
#include "launcher/render_farm.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace fs = std::filesystem;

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

void ShellBatchHost::runCommand(std::string_view line, const BatchEnvironment& environment) {
  const std::string path = environment.get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  CommandWorld world;
  world.resolvePath = [this](std::string_view dosPath, bool mayCreate) {
    return dosworld::resolveDosPath(dosPath, folder_,
                                    mayCreate ? dosworld::PathUse::MayCreate : dosworld::PathUse::Existing);
  };
  world.findProgram = [&path](std::string_view name) { return findOnPath(name, path); };
  world.expandPattern = [this](std::string_view pattern) { return matchingEntries(pattern); };
  const HostCommand command = translateCommand(line, environment, world);
  if (command.missingProgram) {
    print("Bad command or file name");
    return;
  }
  // A file older than this was not written by the command.
  const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
  // A plain POV-Ray line renders on the farm when there is one and the render can be split.
  const FarmOutcome farmed = command.povrayWords
                                 ? renderOnFarm(*command.povrayWords, workspace_, folder_, environment, console_)
                                 : FarmOutcome::NotFarmed;
  // "--" ends the shell's own options: a line that starts with "-" or "+" is the command.
  if (farmed == FarmOutcome::NotFarmed)
    console_.run({"/bin/sh", "-c", "--", command.shellLine}, folder_, environment.entries());
  for (const OutputRename& rename : command.renames) {
    std::error_code ec;
    if (fs::exists(rename.written, ec) && fs::last_write_time(rename.written, ec) >= started)
      fs::rename(rename.written, rename.wanted, ec);
  }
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
