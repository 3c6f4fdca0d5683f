// Shared by the tests of the three option dialogs: a raydeck.cfg with given codes, the saved
// code fields, the main screen's value boxes and exit buttons, and checks of a shot's pixels
// (a panel's fill, opaque text drawn with the program's own font, what changed between shots).
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

#include "record/settings.h"
#include "platform/screen_image.h"
#include "support/workspace.h"
#include "toolkit/font.h"
#include "toolkit/pointer.h"

namespace raydeck::testing {

// Main screen: a point inside each value box, and the two hand-offs that save raydeck.cfg.
constexpr const char* kOpenTraceQuality = "click 580 95\n";
constexpr const char* kOpenVideoMode = "click 585 82\n";
constexpr const char* kOpenAntiAlias = "click 590 112\n";
constexpr const char* kRender = "click 557 402\n";
constexpr const char* kQuit = "click 600 460\n";
constexpr const char* kIdle = "poll 0 0 0\n";

constexpr Rect kVideoModeBox{575, 77, 595, 88};
constexpr Rect kTraceQualityBox{575, 92, 589, 103};
constexpr Rect kAntiAliasBox{575, 107, 600, 118};

// A fresh record with the three codes (held exactly as given, zero bytes included).
inline Settings settingsWithCodes(std::string_view videoMode, std::string_view quality, std::string_view aa) {
  Settings s;
  s.videoMode = videoMode;
  s.traceQuality = quality;
  s.aaThreshold = aa;
  return s;
}

inline void writeCodes(const Workspace& ws, std::string_view videoMode, std::string_view quality,
                       std::string_view aa) {
  ws.write(kSettingsFileName, encodeSettings(settingsWithCodes(videoMode, quality, aa)));
}

inline std::string savedField(const Workspace& ws, std::size_t offset, std::size_t length) {
  return ws.read(kSettingsFileName).substr(offset, length);
}
inline std::string savedVideoMode(const Workspace& ws) { return savedField(ws, cfg::videoMode, 2); }
inline std::string savedTraceQuality(const Workspace& ws) { return savedField(ws, cfg::traceQuality, 1); }
inline std::string savedAaThreshold(const Workspace& ws) { return savedField(ws, cfg::aaThreshold, 3); }

// "click X Y" as a script line.
inline std::string clickAt(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The one colour of a panel's fill area (x1+2, y1+2)-(x2-2, y2-2), or -1 when it is mixed.
inline int fillOf(const ScreenImage& shot, const Rect& r) {
  const int colour = shot.pixel(r.x1 + 2, r.y1 + 2);
  for (int y = r.y1 + 2; y <= r.y2 - 2; ++y)
    for (int x = r.x1 + 2; x <= r.x2 - 2; ++x)
      if (shot.pixel(x, y) != colour) return -1;
  return colour;
}

// The font the program draws with, read from the workspace's RAYDECK.fnt.
inline GlyphFont workspaceFont(const Workspace& ws) {
  const std::string bytes = ws.read(kFontFileName);
  return decodeFont(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Empty when the shot shows `text` drawn opaque at (x, y) in `foreground` on `background`;
// otherwise the first differing pixels.
inline std::string opaqueTextMismatch(const ScreenImage& shot, const GlyphFont& font, std::string_view text, int x,
                                      int y, int foreground, int background) {
  std::ostringstream problems;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int code = static_cast<unsigned char>(text[i]);
    if (code < kFirstGlyph || code > kLastGlyph) code = ' ';
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column) {
        const int px = x + 6 * static_cast<int>(i) + column, py = y + row;
        const int want = font.ink(code, column, row) ? foreground : background;
        if (shot.pixel(px, py) != want && count++ < 4)
          problems << " (" << px << "," << py << ") is " << int(shot.pixel(px, py)) << " not " << want << ";";
      }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ from \"" + std::string(text) + "\":" + problems.str();
}

// Pixels that differ between two shots outside the rectangle `except`.
inline int pixelsDifferingOutside(const ScreenImage& a, const ScreenImage& b, const Rect& except) {
  int n = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && !contains(except, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}))
        ++n;
  return n;
}

inline int pixelsDiffering(const ScreenImage& a, const ScreenImage& b) {
  return pixelsDifferingOutside(a, b, Rect{1, 1, 0, 0});
}

}  // namespace raydeck::testing
