/*
 * Replays a queue of scripted events as the program's input and saves pictures of the screen along
 * the way. Both read methods consume the same timeline from the front, so an event taken by one is
 * gone for the other. Keys that readMouse passes are parked in the keyboard buffer, which readKey
 * empties before it takes newer keys, and so typing order holds. Shots run synchronously inside
 * these reads, on the screen attached earlier. A read that runs out of events throws
 * TimelineEnded.
 */
#include "platform/headless.h"

#include <fstream>
#include <ostream>

#include "platform/png_image.h"

namespace raydeck {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path folder, std::ostream& out)
    : HostPlatform(std::move(folder)), out_(out) {
  onShot = [this](const TimelineShot& shot, const ScreenImage& screen) {
    std::filesystem::path file(shot.file);
    if (file.is_relative()) file = files_.folder() / file;
    writeShotFile(file, screen);
  };
}

void HeadlessPlatform::pushPoll(std::uint16_t buttons, int x, int y, int count) {
  for (int i = 0; i < count; ++i)
    push(TimelinePoll{buttons, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

void HeadlessPlatform::pushKeys(std::string_view text) {
  // Unsigned bytes keep codes above 127 positive: byte 200 is pushed as 200, where a signed char
  // would give -56.
  for (unsigned char c : text) push(TimelineKey{static_cast<std::int16_t>(c)});
}

void HeadlessPlatform::pointerReset() {
  pointerX_ = 320;
  pointerY_ = 240;
}

void HeadlessPlatform::pointerMoveTo(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
}

void HeadlessPlatform::takeShot(const TimelineShot& shot) {
  // With no screen attached or an empty onShot the shot is dropped silently, though its event has
  // already left the timeline.
  if (screen_ && onShot) onShot(shot, *screen_);
}

MouseReading HeadlessPlatform::readMouse() {
  // Keys met on the way wait in the keyboard buffer; shots run now, the screen being complete.
  for (;;) {
    if (timeline_.empty()) throw TimelineEnded{};
    TimelineEvent event = std::move(timeline_.front());
    // The event is removed before it is handled, so a callback that asks for pendingEvents() no
    // longer counts its own shot.
    timeline_.pop_front();
    if (auto* key = std::get_if<TimelineKey>(&event)) {
      keyboard_.push_back(key->code);
    } else if (auto* shot = std::get_if<TimelineShot>(&event)) {
      takeShot(*shot);
    } else {
      const auto& poll = std::get<TimelinePoll>(event);
      buttons_ = poll.buttons;
      pointerX_ = poll.x;
      pointerY_ = poll.y;
      return MouseReading{poll.buttons, poll.x, poll.y};
    }
  }
}

void HeadlessPlatform::takeLeadingShots() {
  while (!timeline_.empty()) {
    const auto* shot = std::get_if<TimelineShot>(&timeline_.front());
    if (!shot) return;
    // Copied because pop_front destroys the element that `shot` points to.
    const TimelineShot next = *shot;
    timeline_.pop_front();
    takeShot(next);
  }
}

// With 13 in the buffer and a shot, a poll and a key in the timeline, the shot runs, 13 is
// returned, and the poll stays for the next read.
std::int16_t HeadlessPlatform::readKey() {
  // A shot whose predecessors have all been taken runs at this read, even when the key comes
  // from the buffer: the picture is the screen before that key is handled.
  takeLeadingShots();
  if (!keyboard_.empty()) {
    const std::int16_t code = keyboard_.front();
    keyboard_.pop_front();
    return code;
  }
  // Nobody looks at the mouse while the text field waits: poll states only move the pointer.
  for (;;) {
    if (timeline_.empty()) throw TimelineEnded{};
    TimelineEvent event = std::move(timeline_.front());
    timeline_.pop_front();
    if (auto* key = std::get_if<TimelineKey>(&event)) return key->code;
    if (auto* shot = std::get_if<TimelineShot>(&event)) {
      takeShot(*shot);
    } else {
      const auto& poll = std::get<TimelinePoll>(event);
      buttons_ = poll.buttons;
      pointerX_ = poll.x;
      pointerY_ = poll.y;
    }
  }
}

void HeadlessPlatform::runCommandShell() { out_ << "shell\n" << std::flush; }

std::string textScreenLines(const ScreenImage& screen) {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int col = 0; col < kTextColumns; ++col) line += screen.text[static_cast<std::size_t>(row) * kTextColumns + col].character;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

void writeShotFile(const std::filesystem::path& file, const ScreenImage& screen) {
  if (!screen.graphicsMode) {
    std::ofstream text(file, std::ios::binary);
    text << textScreenLines(screen);
    if (!text) throw FileError(file.string(), "cannot write the shot");
    return;
  }
  IndexedImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.pixels.assign(screen.pixels.begin(), screen.pixels.end());
  // Palette entries follow register order, because each pixel value is an index into them.
  for (const Rgb6& reg : screen.registers)
    image.palette.push_back({dacTo8Bit(reg.red), dacTo8Bit(reg.green), dacTo8Bit(reg.blue)});
  writeIndexedPng(file, image);
}

}  // namespace raydeck
