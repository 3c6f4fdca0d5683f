// The batch interpreter's host in the launcher: text and keys through the console, every host
// command translated for /bin/sh and run on the console in the current folder with the
// script's environment, its redirected streams opened here. Every POV-Ray run leaves
// render.log in the workspace (the folder the script started in); with a report, every
// command's end is noted in it for the script's end.
#pragma once

#include <filesystem>
#include <optional>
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
      : BatchHost(folder), workspace_(std::move(folder)), console_(console), report_(report) {}

  void write(std::string_view bytes) override;
  int readKey() override;
  void clearScreen() override;
  std::optional<int> runCommand(std::string_view line, const BatchEnvironment& environment,
                                const HostRedirection& redirect) override;
  std::optional<std::filesystem::path> temporaryFile() override;
  void view(std::string_view dosFile) override;
  // The editor of the settings (a DOS command line: its program is found as any command's) on
  // `file` (a host path) at `line`, with "+N" before the file as vi, vim, nano and emacs take it.
  void runEditor(std::string_view editorCommand, const std::filesystem::path& file, int line,
                 const BatchEnvironment& environment);

 private:
  // The entries of the mask's folder whose DOS names the mask matches.
  std::vector<std::filesystem::path> matchingEntries(std::string_view pattern) const;
  CommandWorld world(const BatchEnvironment& environment, const std::string& path) const;
  void note(std::string_view commandLine, int status, bool isPovray, std::string transcript = {});

  std::filesystem::path workspace_;
  Console& console_;
  CommandReport* report_;
};

}  // namespace raydeck::launcher
