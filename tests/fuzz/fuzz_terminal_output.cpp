// What a program writes to the text screen and what POV-Ray prints: any bytes, in any pieces,
// leave every cell a character and two PC colours, the cursor on the screen and every pixel a
// palette index, and a POV-Ray error found in them names a file and a line.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "launcher/command_report.h"
#include "platform/screenhost/console_font.h"
#include "platform/screenhost/text_screen.h"

using namespace raydeck;
using namespace raydeck::screenhost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ConsoleFont font = ConsoleFont::load(std::filesystem::path(RAYDECK_DATA_DIR) / "RAYDECK-VGA.fnt");
  static std::vector<std::uint8_t> pixels(TextScreen::kPixelWidth * TextScreen::kPixelHeight);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  TextScreen screen;
  // The first byte chooses where the output is cut in two, as a pipe may cut it.
  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  screen.write(bytes.substr(0, cut));
  screen.write(bytes.substr(cut));
  screen.printLine(bytes.substr(cut));
  (void)screen.takeAnswers();
  for (int row = 0; row < TextScreen::kRows; ++row)
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const TextCell cell = screen.cell(row, column);
      if (cell.character > 0x10FFFF || cell.foreground > 15 || cell.background > 15) __builtin_trap();
    }
  if (screen.cursorRow() < 0 || screen.cursorRow() >= TextScreen::kRows || screen.cursorColumn() < 0 ||
      screen.cursorColumn() > TextScreen::kColumns)
    __builtin_trap();
  if (cut % 4 == 0) {  // drawing does the same work for any cells: a quarter of the runs
    screen.draw(font, pixels, true);
    for (const std::uint8_t pixel : pixels)
      if (pixel > 15) __builtin_trap();
  }
  (void)screen.keyInput(static_cast<TextKey>(size % 26), cut & 1, cut & 2, cut & 4);
  (void)screen.textInput(bytes);

  if (const auto error = launcher::findPovrayError(bytes)) {
    if (error->file.empty() || error->line < 1) __builtin_trap();
    for (const char c : error->message)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') __builtin_trap();
  }
  launcher::CommandReport report;
  report.add({"povray", 1, true, std::string(bytes), "."});
  if (!report.needsAttention() || report.lines().empty()) __builtin_trap();
  return 0;
}
