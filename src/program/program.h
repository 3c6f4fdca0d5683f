// The state of one run of RAYDECK: the canvas (display, font, pointer position), the platform
// and the plain state with the settings record. Passed by reference to every routine, so that
// one process can run many programs (the tests do).
#pragma once

#include "platform/platform.h"
#include "record/program_state.h"
#include "toolkit/canvas.h"

namespace raydeck {

struct Program : Canvas {
  explicit Program(Platform& host) : Canvas(host), platform(host) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Platform& platform;
  ProgramState state;
};

}  // namespace raydeck
