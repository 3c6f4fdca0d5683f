// The full redraw of the main screen: drawMainScreen followed by drawStatus on the headless
// display, as the display set-up does it. Every pixel goes through setPixel, so this is the
// figure to watch against the 55 ms timer tick (the redraw should stay far below it).
#include <benchmark/benchmark.h>

#include <sstream>

#include "core/main_loop.h"
#include "program/program.h"
#include "record/settings.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/status.h"
#include "platform/headless.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

// Every batch title full, so the text drawing is at its longest.
void fillSettings(ProgramState& state) {
  Settings& s = state.settings;
  s.videoMode = "4E";
  s.traceQuality = "9";
  s.aaThreshold = "0.3";
  s.customWidth = "800";
  s.customHeight = "600";
  s.selectedFile = {"CHESS   ", "COLORS  ", "TEAPOT  ", "README  "};
  s.writeToFile = kFlagOn;
  s.resolutionIndex = 4;
  for (auto& button : s.batchButtons) button.title = "RENDER THE SCENE AND COPY THE IMAGE TO THE ARCHIVE";
  for (std::size_t k = 0; k < 8; ++k) state.resolutionNames[k] = kResolutionNames[k];
}

void BM_MainScreenAndStatus(benchmark::State& state) {
  testing::Workspace ws;
  std::ostringstream out;
  HeadlessPlatform host(ws.path(), out);
  Program program(host);
  loadFont(program);
  fillSettings(program.state);
  program.display.enterGraphicsMode();
  for (auto _ : state) {
    drawMainScreen(program);
    drawStatus(program);
    benchmark::DoNotOptimize(program.display.image().pixels.data());
  }
}
BENCHMARK(BM_MainScreenAndStatus)->Unit(benchmark::kMicrosecond);

void BM_StatusOnly(benchmark::State& state) {
  testing::Workspace ws;
  std::ostringstream out;
  HeadlessPlatform host(ws.path(), out);
  Program program(host);
  loadFont(program);
  fillSettings(program.state);
  program.display.enterGraphicsMode();
  drawMainScreen(program);
  for (auto _ : state) {
    drawStatus(program);
    benchmark::DoNotOptimize(program.display.image().pixels.data());
  }
}
BENCHMARK(BM_StatusOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace raydeck

BENCHMARK_MAIN();
