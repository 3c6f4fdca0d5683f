// The plain state of one run of RAYDECK: the settings record, the names of the output sizes,
// the dialogs' button captions and the pickers' file list. Values only, nothing that draws, so
// every floor from the toolkit up may hold it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "record/settings.h"

namespace raydeck {

struct ProgramState {
  Settings settings;
  std::array<std::string, 8> resolutionNames;
  std::string acceptCaption;
  std::string cancelCaption;
  // The pickers' scan result: fileNames[0 .. fileCount-1] hold the names numbered 1..fileCount.
  std::vector<std::string> fileNames = std::vector<std::string>(2);
  std::int16_t fileCount = 0;
};

}  // namespace raydeck
