// The picture a backend presents: the 640x480 index buffer with its 16 colour registers, or
// the 80x25 text screen. The portable display owns the one instance and changes it; backends
// only read it. Plain data, so the headless display, the SDL window and the tests all look at
// the same bytes.
#pragma once

#include <array>
#include <cstdint>

namespace raydeck {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// A VGA colour register: red, green and blue, 6 bits each (0..63).
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb6&) const = default;
};

// The standard VGA colours that graphics mode starts with.
constexpr std::array<Rgb6, 16> kStandardVgaColours = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

// 8-bit value of a 6-bit register component, as a VGA DAC shows it.
constexpr std::uint8_t dacTo8Bit(std::uint8_t v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); }

struct TextCell {
  char character = ' ';
  std::uint8_t colour = 7;
};

struct ScreenImage {
  bool graphicsMode = false;
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::array<Rgb6, 16> registers = kStandardVgaColours;
  std::array<TextCell, kTextColumns * kTextRows> text{};
  // Bumped on every change, so a backend presents only when something changed.
  std::uint64_t generation = 0;

  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kScreenWidth + x]; }
};

}  // namespace raydeck
