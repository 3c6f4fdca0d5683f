// The batch interpreter's host in the launcher: CD through the DOS world, every other command
// translated for /bin/sh and run on the console in the current folder with the script's
// environment.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/batch_interpreter.h"

namespace raydeck::launcher {

class Console;

class ShellBatchHost : public BatchHost {
 public:
  // `folder` is the workspace, where the script starts and farm.txt is.
  ShellBatchHost(std::filesystem::path folder, Console& console)
      : workspace_(folder), folder_(std::move(folder)), console_(console) {}

  void print(std::string_view line) override;
  std::string prompt() override;
  bool changeFolder(std::string_view dosFolder) override;
  std::string currentFolderName() override;
  void pause() override;
  void runCommand(std::string_view line, const BatchEnvironment& environment) override;

 private:
  // The entries of the mask's folder whose DOS names the mask matches.
  std::vector<std::filesystem::path> matchingEntries(std::string_view pattern) const;

  std::filesystem::path workspace_;
  std::filesystem::path folder_;
  Console& console_;
};

}  // namespace raydeck::launcher
