// The batch interpreter's host in the launcher: text and keys through the console, every host
// command translated for /bin/sh and run on the console in the current folder with the
// script's environment, its redirected streams opened here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/batch_interpreter.h"

namespace raydeck::launcher {

class Console;

class ShellBatchHost : public BatchHost {
 public:
  ShellBatchHost(std::filesystem::path folder, Console& console) : BatchHost(std::move(folder)), console_(console) {}

  void write(std::string_view bytes) override;
  int readKey() override;
  void clearScreen() override;
  std::optional<int> runCommand(std::string_view line, const BatchEnvironment& environment,
                                const HostRedirection& redirect) override;
  std::optional<std::filesystem::path> temporaryFile() override;

 private:
  // The entries of the mask's folder whose DOS names the mask matches.
  std::vector<std::filesystem::path> matchingEntries(std::string_view pattern) const;

  Console& console_;
};

}  // namespace raydeck::launcher
