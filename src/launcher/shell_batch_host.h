// The batch interpreter's host in the launcher: CD through the DOS world, every other command
// translated for /bin/sh and run on the console in the current folder with the script's
// environment. Every POV-Ray run leaves render.log in the workspace (the folder the script
// started in); with a report, every command's end is noted in it for the script's end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/batch_command.h"
#include "launcher/batch_interpreter.h"

namespace raydeck::launcher {

class Console;
class CommandReport;

class ShellBatchHost : public BatchHost {
 public:
  // `folder` is the workspace, where the script starts and render.log and farm.txt are.
  ShellBatchHost(std::filesystem::path folder, Console& console, CommandReport* report = nullptr)
      : folder_(folder), workspace_(std::move(folder)), console_(console), report_(report) {}

  void print(std::string_view line) override;
  std::string prompt() override;
  bool changeFolder(std::string_view dosFolder) override;
  std::string currentFolderName() override;
  void pause() override;
  void runCommand(std::string_view line, const BatchEnvironment& environment) override;
  void view(std::string_view dosFile) override;
  // The editor of the settings (a DOS command line: its program is found as any command's) on
  // `file` (a host path) at `line`, with "+N" before the file as vi, vim, nano and emacs take it.
  void runEditor(std::string_view editorCommand, const std::filesystem::path& file, int line,
                 const BatchEnvironment& environment);

 private:
  // The entries of the mask's folder whose DOS names the mask matches.
  std::vector<std::filesystem::path> matchingEntries(std::string_view pattern) const;
  HostCommand translate(std::string_view line, const BatchEnvironment& environment);
  void note(std::string_view commandLine, int status, bool isPovray, std::string transcript = {});

  std::filesystem::path folder_;
  std::filesystem::path workspace_;
  Console& console_;
  CommandReport* report_;
};

}  // namespace raydeck::launcher
