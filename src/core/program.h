// The state of one run of RAYDECK: the display, the settings record, the font, the pointer
// position and the file list of the pickers. Passed by reference to every routine, so that
// one process can run many programs (the tests do).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/platform.h"
#include "toolkit/display.h"
#include "toolkit/font.h"
#include "toolkit/pointer.h"

namespace raydeck {

struct ProgramState {
  Settings settings;
  GlyphFont font;
  std::array<std::string, 8> resolutionNames;
  std::string acceptCaption;
  std::string cancelCaption;
  // The pickers' scan result: fileNames[0 .. fileCount-1] hold the names numbered 1..fileCount.
  std::vector<std::string> fileNames = std::vector<std::string>(2);
  std::int16_t fileCount = 0;
  PointerPosition pointerPosition;
};

struct Program {
  explicit Program(Platform& host) : platform(host), display(host) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Platform& platform;
  Display display;
  ProgramState state;
};

}  // namespace raydeck
