// The headless display: RAYDECK with no window, driven by a timeline of scripted input. The
// mouse reports the timeline's poll states, keys wait in a keyboard buffer as the BIOS keeps
// them, the tick clock is virtual (waitTicks advances it and never sleeps), and a shot saves the
// screen as it stands. Used by the replay driver and by the tests.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "platform/host_platform.h"
#include "platform/screen_image.h"

namespace raydeck {

// Thrown by the headless input when the timeline is empty but the program wants more input.
struct TimelineEnded {};

struct TimelinePoll {
  std::uint16_t buttons;
  std::int16_t x, y;
};
struct TimelineKey {
  std::int16_t code;
};
struct TimelineShot {
  std::string file;
};
using TimelineEvent = std::variant<TimelinePoll, TimelineKey, TimelineShot>;

class HeadlessPlatform : public HostPlatform {
 public:
  // Files live in `folder`; what the DOS shell prints goes to `out`.
  HeadlessPlatform(std::filesystem::path folder, std::ostream& out);

  void push(TimelineEvent event) { timeline_.push_back(std::move(event)); }
  void pushPoll(std::uint16_t buttons, int x, int y, int count = 1);
  void pushKeys(std::string_view text);

  // Called for every shot with the image as it stood; the default writes the file (PNG in
  // graphics mode, plain text in text mode) relative to the folder.
  std::function<void(const TimelineShot&, const ScreenImage&)> onShot;

  const ScreenImage& screen() const { return *screen_; }
  std::uint64_t ticks() const { return ticks_; }
  bool pointerVisible() const { return pointerVisible_; }
  int pointerX() const { return pointerX_; }
  int pointerY() const { return pointerY_; }
  std::size_t pendingEvents() const { return timeline_.size(); }

  // Platform
  void attachScreen(const ScreenImage& screen) override { screen_ = &screen; }
  void enterGraphicsMode() override {}
  void enterTextMode() override {}
  void setTextColour(int) override {}
  void printLine(std::string_view) override {}
  void pointerReset() override;
  void setPointerVisible(bool visible) override { pointerVisible_ = visible; }
  void pointerMoveTo(int x, int y) override;
  MouseReading readMouse() override;
  std::int16_t readKey() override;
  void waitTicks(int n) override { ticks_ += static_cast<std::uint64_t>(n < 1 ? 1 : n); }
  void runCommandShell() override;

 private:
  void takeShot(const TimelineShot& shot);
  void takeLeadingShots();

  std::ostream& out_;
  const ScreenImage* screen_ = nullptr;
  std::deque<TimelineEvent> timeline_;
  std::deque<std::int16_t> keyboard_;
  std::uint64_t ticks_ = 0;
  bool pointerVisible_ = false;
  int pointerX_ = 320, pointerY_ = 240;
  std::uint16_t buttons_ = 0;
};

// Writes the screen as the replay driver's shot: an indexed PNG in graphics mode (each pixel's
// value its colour index, the palette the 16 registers), the text rows in text mode.
void writeShotFile(const std::filesystem::path& file, const ScreenImage& screen);
std::string textScreenLines(const ScreenImage& screen);

}  // namespace raydeck
