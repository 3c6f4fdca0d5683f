/*
 * Runs the program from start-up to hand-off. runRaydeck loads the state once, then draws the
 * display and polls; a pass turns a left press into a hit entry number, which act carries out. The
 * Next value that act returns tells runRaydeck to keep polling, to draw the screen afresh after
 * the DOS shell, or to end. The button is read as a level, not as an edge, which is why dialogs
 * are followed by a wait for its release and toggles by a pause.
 */
#include "core/main_loop.h"

#include <cstdio>

#include "browser/file_picker.h"
#include "core/handoffs.h"
#include "program/program.h"
#include "dialogs/aa_threshold.h"
#include "dialogs/batch_editor.h"
#include "dialogs/help_viewer.h"
#include "dialogs/path_names.h"
#include "dialogs/trace_quality.h"
#include "dialogs/video_mode.h"
#include "mainscreen/custom_size.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/status.h"

namespace raydeck {

// Same order as kSizeSwitches in the hand-offs and the rows of sizeRowAt. CUSTOM must stay at
// index 7, the value composeOptionText tests before it uses the custom width and height.
const std::array<const char*, 8> kResolutionNames = {
    "80 X 50", "160 X 100", "320 X 200", "640 X 400", "640 X 480", "800 X 600", "1024 X 768", "CUSTOM",
};

// Position decides the number act switches on, so inserting or moving a rectangle renumbers the
// cases after it. Entries 1..4 double as the picker kinds. Entries 14, 15 and 17 cover whole areas
// including gaps, which batchButtonAt, sizeRowAt and nameBoxAt resolve.
const std::array<Rect, kHitEntryCount> kMainHitTable = {{
    {5, 5, 110, 20},      // 1 POV FILES bar
    {125, 5, 230, 20},    // 2 INC FILES bar
    {245, 5, 350, 20},    // 3 DXF FILES bar
    {365, 5, 470, 20},    // 4 DOC FILES bar
    {575, 92, 589, 103},  // 5 trace quality box
    {575, 77, 595, 88},   // 6 video mode box
    {575, 107, 624, 118}, // 7 anti-aliasing box
    {490, 434, 555, 450}, // 8 SET PATHS
    {490, 122, 505, 132}, // 9 VIDEO WHILE TRACING mark
    {490, 137, 505, 147}, // 10 WRITE TO FILE mark
    {490, 152, 505, 162}, // 11 USE ANTI-ALIASING mark
    {490, 312, 505, 322}, // 12 ALLOW ABORTS mark
    {490, 327, 505, 337}, // 13 ALLOW CONTINUE TRACE mark
    {5, 50, 470, 480},    // 14 batch button area
    {490, 175, 505, 300}, // 15 output size marks
    {560, 434, 625, 450}, // 16 EDIT BATCH
    {5, 21, 470, 36},     // 17 name boxes
    {490, 454, 555, 470}, // 18 DOS SHELL
    {490, 378, 625, 427}, // 19 RENDER
    {560, 454, 625, 470}, // 20 QUIT
}};

namespace {

// Why the loop stopped turning.
enum class Next { Poll, DisplaySetUp, End };

// Called once, outside the display loop, so settings changed before a visit to the DOS shell are
// not reloaded from disk afterwards.
void startUp(Program& program) {
  ProgramState& state = program.state;
  state.fileNames.assign(2, std::string());
  loadFont(program);
  loadSettings(program.platform, state.settings);
  for (std::size_t i = 0; i < kResolutionNames.size(); ++i) state.resolutionNames[i] = kResolutionNames[i];
  state.acceptCaption = "ACCEPT";
  state.cancelCaption = "CANCEL";
}

// Runs again after the DOS shell, which leaves the display in text mode. The pointer is shown only
// once both drawings are done.
void displaySetUp(Program& program) {
  program.display.enterGraphicsMode();
  drawMainScreen(program);
  drawStatus(program);
  program.display.pointerReset();
  program.display.pointerShow();
}

// The pause slows the repeat: a button still held on a mark toggles it again at the first pass
// after these 5 ticks.
void afterChange(Program& program) {
  drawStatus(program);
  program.display.waitTicks(5);
}

Next endWith(Program& program) {
  finishHandOff(program);
  return Next::End;
}

Next act(Program& program, int entry) {
  Settings& s = program.state.settings;
  const PointerPosition at = program.pointerPosition;
  switch (entry) {
    case 1: case 2: case 3: case 4:
      runFilePicker(program, entry);
      // The picker closes on a press, so the button may still be down and would act on whatever
      // main screen entry lies under the pointer.
      waitForLeftRelease(program);
      break;
    case 5: editTraceQuality(program); waitForLeftRelease(program); break;
    case 6: editVideoMode(program); waitForLeftRelease(program); break;
    case 7: editAntiAliasThreshold(program); waitForLeftRelease(program); break;
    case 8: editPathNames(program); waitForLeftRelease(program); break;
    case 9: toggleFlag(s.displayWhileTracing); afterChange(program); break;
    case 10: toggleFlag(s.writeToFile); afterChange(program); break;
    case 11: toggleFlag(s.antiAliasOn); afterChange(program); break;
    case 12: toggleFlag(s.allowAbort); afterChange(program); break;
    case 13: toggleFlag(s.allowContinue); afterChange(program); break;
    case 14:
      if (const int button = batchButtonAt(at)) {
        writeBatchScript(program, button);
        return endWith(program);
      }
      break;
    case 15:
      // Skipping the current row avoids a redraw at every poll while the button is held. A damaged
      // resolutionIndex outside 0..7 differs from every row, so a click on a row brings it back
      // into range.
      if (const int row = sizeRowAt(at); row >= 0 && row != s.resolutionIndex) {
        s.resolutionIndex = static_cast<std::int16_t>(row);
        afterChange(program);
      }
      break;
    case 16: editBatchButton(program); waitForLeftRelease(program); break;
    case 17:
      if (const int kind = nameBoxAt(at)) {
        writeEditScript(program, kind);
        return endWith(program);
      }
      break;
    case 18: runDosShell(program); return Next::DisplaySetUp;
    case 19: writeRenderScript(program); return endWith(program);
    case 20: writeQuitScript(program); return endWith(program);
    case 0:  // after the table: the custom size boxes of the CUSTOM row
      if (hitTest(program, kCustomWidthBox)) editCustomWidth(program);
      else if (hitTest(program, kCustomHeightBox)) editCustomHeight(program);
      // The field ends on a key, long after the press that opened it: nothing to wait for.
      break;
    default: break;
  }
  return Next::Poll;
}

Next mainLoopPass(Program& program) {
  program.display.waitTicks(1);
  const PointerState pointer = pollPointer(program);
  // With both buttons down the left one wins; help opens only on the right button alone.
  if (!pointer.left) {
    if (pointer.right) {
      showHelp(program, pointer.x, pointer.y);
      waitForLeftRelease(program);
    }
    return Next::Poll;
  }
  return act(program, findHitEntry(program.pointerPosition));
}

}  // namespace

int findHitEntry(PointerPosition at) {
  for (int i = 0; i < kHitEntryCount; ++i)
    if (contains(kMainHitTable[static_cast<std::size_t>(i)], at)) return i + 1;
  return 0;
}

// Must agree with barOf in the batch editor. The number runs on from the left column (1..21) to
// the right (22..42): at (250, 75) no left bar matches, 22 spans y 50 to 65, and 23, from y 70 to
// 85, is returned. At y 67 the pointer is between bars and the result is 0.
int batchButtonAt(PointerPosition at) {
  int number = 1;
  for (int x : {5, 245}) {
    for (int y = 50; y <= 450; y += 20, ++number) {
      const Rect bar{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + 225),
                     static_cast<std::int16_t>(y + 15)};
      if (contains(bar, at)) return number;
    }
  }
  return 0;
}

// Rows are 15 apart and 10 high: (495, 220) falls in row 3, y 217 to 227, which is 640 X 400.
// Failure is -1 because 0 is a valid row.
int sizeRowAt(PointerPosition at) {
  for (int i = 0; i < 8; ++i) {
    const Rect row{490, static_cast<std::int16_t>(172 + 15 * i), 505, static_cast<std::int16_t>(182 + 15 * i)};
    if (contains(row, at)) return i;
  }
  return -1;
}

// Box k starts at x 5, 125, 245 or 365, so (250, 30) gives kind 3.
int nameBoxAt(PointerPosition at) {
  for (int k = 1; k <= 4; ++k) {
    const auto x = static_cast<std::int16_t>(5 + 120 * (k - 1));
    if (contains(Rect{x, 21, static_cast<std::int16_t>(x + 105), 36}, at)) return k;
  }
  return 0;
}

void runRaydeck(Platform& platform) {
  Program program(platform);
  startUp(program);
  try {
    for (;;) {
      displaySetUp(program);
      Next next = Next::Poll;
      while (next == Next::Poll) next = mainLoopPass(program);
      // DisplaySetUp falls through to the next turn of the outer loop, which redraws the whole
      // screen.
      if (next == Next::End) return;
    }
  } catch (const QuitRequested&) {
    // Closing the window is QUIT: nothing is lost and the launcher's cycle ends.
    writeQuitScript(program);
    // Ends like the QUIT button: script first, then text mode and the saved settings.
    finishHandOff(program);
  }
}

// Turns only FileError into exit status 1; other exceptions pass through to the caller.
int runRaydeckReportingErrors(Platform& platform) {
  try {
    runRaydeck(platform);
    return 0;
  } catch (const FileError& error) {
    std::fprintf(stderr, "raydeck: %s\n", error.what());
    return 1;
  }
}

}  // namespace raydeck
