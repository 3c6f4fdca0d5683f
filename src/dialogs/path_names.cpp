/*
 * Runs a modal window with eight text boxes and keeps the edits in a local array until the polling
 * loop ends. One row formula places labels, texts, boxes and click areas, so what is drawn and
 * what is hit stay together. The dialog area is opened before the first drawing and closed last,
 * after any write back to the settings.
 */
#include "dialogs/path_names.h"

#include <array>
#include <string>

#include "program/program.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"
#include "toolkit/pointer.h"
#include "toolkit/text_field.h"

namespace raydeck {

namespace {

constexpr int kEntryCount = 8;
constexpr std::size_t kEntryWidth = 48;
constexpr std::array<const char*, kEntryCount> kEntryLabels = {
    "POV FILES", "INC FILES", "DXF FILES", "DOC FILES", "TGA FILES", "POVRAY.EXE", "RAYDECK.EXE", "EDITOR",
};

constexpr Rect kAcceptButton{180, 290, 240, 305};
constexpr Rect kCancelButton{260, 290, 320, 305};

// Top of the row of entry 1..8.
int rowTop(int entry) { return 105 + 20 * entry; }

// Rows are 20 apart and boxes 15 high: entry 1 spans 125 to 140, and entry 8 ends at 280, ten
// above the buttons.
Rect entryBox(int entry) {
  const auto top = static_cast<std::int16_t>(rowTop(entry));
  return Rect{135, top, 440, static_cast<std::int16_t>(top + 15)};
}

void drawWindow(Program& program, const std::array<std::string, kEntryCount>& work) {
  drawFrame(program, "SET PATH NAMES", 50, 100, 450, 320);
  for (int entry = 1; entry <= kEntryCount; ++entry)
    drawText(program, kEntryLabels[static_cast<std::size_t>(entry - 1)], 61, rowTop(entry) + 5, 14, 8, kTransparent);
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    const Rect box = entryBox(entry);
    drawPanel(program, box.x1, box.y1, box.x2, box.y2, 8);
    drawText(program, work[static_cast<std::size_t>(entry - 1)], 140, rowTop(entry) + 5, 10, 8, kTransparent);
  }
  drawCentredButton(program, kAcceptButton, program.state.acceptCaption);
  drawCentredButton(program, kCancelButton, program.state.cancelCaption);
}

}  // namespace

void editPathNames(Program& program) {
  Settings& settings = program.state.settings;
  std::array<std::string, kEntryCount> work;
  // Trimming before padding gives each copy the same blank-padded form it gets again after an
  // edit.
  for (int entry = 1; entry <= kEntryCount; ++entry)
    work[static_cast<std::size_t>(entry - 1)] = padTo(settings.path(entry).trimmed(), kEntryWidth);

  DialogArea area(program, 50, 100, 450, 320);
  drawWindow(program, work);
  program.display.pointerShow();
  // The frame puts the pointer on the fifth entry while the SET PATHS press may still be down.
  waitForLeftRelease(program);

  bool accepted = false;
  for (;;) {
    if (!pollPointer(program).left) continue;
    // Entries count from 1, so 0 can mean that no box was hit.
    int edited = 0;
    for (int entry = 1; entry <= kEntryCount && edited == 0; ++entry)
      if (hitTest(program, entryBox(entry))) edited = entry;
    if (edited != 0) {
      std::string& text = work[static_cast<std::size_t>(edited - 1)];
      editField(program, text, 140, rowTop(edited) + 5, 10, 8, static_cast<int>(kEntryWidth));
      // Editing may change the length, so the padding is restored before ACCEPT can store the
      // text.
      text = padTo(text, kEntryWidth);
      // Skips the button tests, so ACCEPT and CANCEL are judged only on a fresh poll once the
      // field is done.
      continue;
    }
    if (hitTest(program, kAcceptButton)) {
      accepted = true;
      break;
    }
    if (hitTest(program, kCancelButton)) break;
  }

  if (accepted)
    for (int entry = 1; entry <= kEntryCount; ++entry) settings.path(entry) = work[static_cast<std::size_t>(entry - 1)];
  area.close();
}

}  // namespace raydeck
