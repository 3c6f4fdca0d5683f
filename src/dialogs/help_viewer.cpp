#include "dialogs/help_viewer.h"

#include <array>
#include <string>
#include <vector>

#include "program/program.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"
#include "toolkit/pointer.h"

namespace raydeck {

namespace {

struct HelpRegion {
  Rect rect;
  int page;
};

// Tested in this order; a press in none of them (title block, DOS SHELL, QUIT, the gaps) gets
// the general page.
constexpr std::array<HelpRegion, 6> kHelpRegions = {{
    {{490, 378, 625, 427}, 2},  // R E N D E R
    {{490, 434, 555, 450}, 3},  // SET PATHS
    {{5, 5, 470, 36}, 4},       // the four file bars and the name boxes under them
    {{5, 50, 470, 475}, 5},     // the batch buttons
    {{482, 53, 634, 350}, 9},   // the trace options panel
    {{560, 434, 625, 450}, 7},  // EDIT BATCH
}};
constexpr int kGeneralPage = 8;

constexpr Rect kWindow{50, 100, 450, 320};
constexpr Rect kCancelButton{225, 295, 275, 310};
constexpr int kCaptionColour = 14;
// A colour index the display does not have is drawn in the colour of labels.
constexpr int kUnknownColourSubstitute = 14;

struct HelpLine {
  int colour = 0;
  std::string text;
};

// A line the file does not reach reads as zero bytes: colour 0 and a text of zero bytes, which
// draws nothing. Only trailing blanks are removed; zero bytes stay and count for centring.
// The viewer only reads the file, and a file it cannot read (no permission, not a regular
// file) shows as empty as a missing one: help is never worth ending the program over.
HelpLine readHelpLine(Program& program, int page, int line) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = program.platform.readFile(kHelpFileName, FileOpen::ReadCreatingIfMissing, helpLineOffset(page, line),
                                      kHelpLineBytes);
  } catch (const FileError&) {
    bytes.clear();
  }
  bytes.resize(kHelpLineBytes, 0);
  HelpLine result;
  const auto colour = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
  result.colour = colour >= 0 && colour <= 15 ? colour : kUnknownColourSubstitute;
  result.text.assign(bytes.begin() + 2, bytes.end());
  while (!result.text.empty() && result.text.back() == ' ') result.text.pop_back();
  return result;
}

}  // namespace

int helpPageAt(int x, int y) {
  const PointerPosition at{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  for (const HelpRegion& region : kHelpRegions)
    if (contains(region.rect, at)) return region.page;
  return kGeneralPage;
}

std::uint64_t helpLineOffset(int page, int line) {
  return static_cast<std::uint64_t>(page - 1) * kHelpPageBytes + static_cast<std::uint64_t>(line - 1) * kHelpLineBytes;
}

void showHelp(Program& program, int x, int y) {
  DialogArea area(program, kWindow.x1, kWindow.y1, kWindow.x2, kWindow.y2);
  drawFrame(program, "RAYDECK HELP", kWindow.x1, kWindow.y1, kWindow.x2, kWindow.y2);
  // The caption is centred in the window, which puts it in the middle of the button too.
  const std::string& cancel = program.state.cancelCaption;
  drawButton(program, kCancelButton, cancel, centreTextX(cancel, kWindow.x1, kWindow.x2), 300, kCaptionColour);

  const int page = helpPageAt(x, y);
  for (int line = 1; line <= kHelpLinesPerPage; ++line) {
    const HelpLine help = readHelpLine(program, page, line);
    drawText(program, help.text, centreTextX(help.text, kWindow.x1, kWindow.x2), 9 * line + 123, help.colour, 8,
             kTransparent);
  }
  program.display.pointerShow();

  // Only a left press on CANCEL closes the window; it polls without pause, as the backend
  // sleeps inside readMouse while nothing changes.
  for (;;) {
    const PointerState pointer = pollPointer(program);
    if (pointer.left && hitTest(program, kCancelButton) == 1) break;
  }
  area.close();
}

}  // namespace raydeck
