// The text screen's costs on the window's path: taking a chunk of POV-Ray's output (its
// progress line rewritten in place, or a screenful of scrolling lines), and drawing all 80x25
// cells into the 640x400 picture the window scales. Both run once per wake-up of the window,
// so they are the figures to hold against a frame (16 ms) and the 55 ms tick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screenhost/console_font.h"
#include "platform/screenhost/text_screen.h"

namespace raydeck::screenhost {
namespace {

void BM_ProgressLine(benchmark::State& state) {
  TextScreen screen;
  int pixel = 0;
  for (auto _ : state) {
    screen.write("Rendered " + std::to_string(++pixel % 307200) + " of 307200 pixels (50%)\r");
    benchmark::DoNotOptimize(screen.generation());
  }
}
BENCHMARK(BM_ProgressLine);

void BM_ScrollingScreenful(benchmark::State& state) {
  TextScreen screen;
  std::string chunk;
  for (int line = 0; line < TextScreen::kRows; ++line)
    chunk += "\x1b[3" + std::to_string(line % 8) + "mParse Warning: line " + std::to_string(line) + " of the scene, a long one\x1b[m\r\n";
  for (auto _ : state) {
    screen.write(chunk);
    benchmark::DoNotOptimize(screen.generation());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_ScrollingScreenful);

void BM_DrawFullScreen(benchmark::State& state) {
  const ConsoleFont font = ConsoleFont::load(std::filesystem::path(RAYDECK_DATA_DIR) / "RAYDECK-VGA.fnt");
  TextScreen screen;
  for (int line = 0; line < TextScreen::kRows; ++line)
    screen.write("\x1b[3" + std::to_string(line % 8) + "m" + std::string(79, static_cast<char>('A' + line)) + "\r\n");
  std::vector<std::uint8_t> pixels(TextScreen::kPixelWidth * TextScreen::kPixelHeight);
  for (auto _ : state) {
    screen.draw(font, pixels, true);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DrawFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace raydeck::screenhost

BENCHMARK_MAIN();
