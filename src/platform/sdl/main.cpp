// raydeck: RAYDECK in a window, in the current folder. Takes no arguments; the exit status is
// 0 after a hand-off and 1 when a file operation failed or no window could be opened.
#include <cstdio>

#include "core/main_loop.h"
#include "platform/sdl/sdl_platform.h"

int main() {
  try {
    raydeck::SdlPlatform platform;
    return raydeck::runRaydeckReportingErrors(platform);
  } catch (const raydeck::DisplayUnavailable& error) {
    std::fprintf(stderr, "raydeck: %s\n", error.what());
    return 1;
  }
}
