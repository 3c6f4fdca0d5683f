// The settings record and its file raydeck.cfg: every value RAYDECK keeps from one run to the
// next. Loaded once at start-up, saved once when the program ends for a hand-off.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "record/fixed_text.h"

namespace raydeck {

class Platform;

constexpr const char* kSettingsFileName = "raydeck.cfg";
constexpr std::size_t kSettingsFileSize = 36150;

// Byte offsets of the fields in raydeck.cfg.
namespace cfg {
constexpr std::size_t pathTable = 0;
constexpr std::size_t videoMode = 384;
constexpr std::size_t traceQuality = 386;
constexpr std::size_t aaThreshold = 387;
constexpr std::size_t customWidth = 390;
constexpr std::size_t customHeight = 394;
constexpr std::size_t antiAliasOn = 398;
constexpr std::size_t writeToFile = 400;
constexpr std::size_t resolutionIndex = 402;
constexpr std::size_t allowAbort = 404;
constexpr std::size_t allowContinue = 406;
constexpr std::size_t selectedFile = 408;
constexpr std::size_t displayWhileTracing = 440;
constexpr std::size_t batchLines = 442;
constexpr std::size_t batchTitles = 34042;
constexpr std::size_t reservedBytes = 36142;
}  // namespace cfg

// Flags: -1 on, any other value off; the program stores only -1 and 0.
constexpr std::int16_t kFlagOn = -1;
constexpr std::int16_t kFlagOff = 0;
inline bool isOn(std::int16_t flag) { return flag == kFlagOn; }

// Numbers of the path table entries (1-based, as the path names dialog shows them).
enum PathEntry : int {
  kPovFiles = 1, kIncFiles = 2, kDxfFiles = 3, kDocFiles = 4,
  kTgaFiles = 5, kPovrayExe = 6, kRaydeckExe = 7, kEditor = 8,
};

constexpr int kBatchButtonCount = 42;
constexpr int kBatchLineCount = 10;

struct BatchButton {
  FixedText<50> title;
  std::array<FixedText<80>, kBatchLineCount> lines;
  bool operator==(const BatchButton&) const = default;
};

struct Settings {
  std::array<FixedText<48>, 8> pathTable;
  FixedText<2> videoMode;
  FixedText<1> traceQuality;
  FixedText<3> aaThreshold;
  FixedText<4> customWidth;
  FixedText<4> customHeight;
  std::int16_t antiAliasOn = 0;
  std::int16_t writeToFile = 0;
  std::int16_t resolutionIndex = 0;
  std::int16_t allowAbort = 0;
  std::int16_t allowContinue = 0;
  std::array<std::string, 4> selectedFile{std::string(8, '\0'), std::string(8, '\0'), std::string(8, '\0'),
                                          std::string(8, '\0')};
  std::int16_t displayWhileTracing = 0;
  std::array<BatchButton, kBatchButtonCount> batchButtons;
  std::array<std::uint8_t, 8> reservedBytes{};

  // Entry 1..8 of the path table.
  FixedText<48>& path(int entry) { return pathTable[static_cast<std::size_t>(entry - 1)]; }
  const FixedText<48>& path(int entry) const { return pathTable[static_cast<std::size_t>(entry - 1)]; }
  bool operator==(const Settings&) const = default;
};

// The record as the 36150 bytes of raydeck.cfg, and back. `decodeSettings` reads a short
// input as if it were padded with zero bytes.
std::vector<std::uint8_t> encodeSettings(const Settings& settings);
Settings decodeSettings(std::span<const std::uint8_t> bytes);

// Decimal number fields: written as a sign or blank and the digits; read skipping leading
// blanks, taking an optional sign and digits, 0 when there is no digit.
std::string formatNumberField(std::int16_t value);
std::int16_t parseNumberField(std::span<const std::uint8_t> field);

void loadSettings(Platform& platform, Settings& settings);
void saveSettings(Platform& platform, const Settings& settings);

}  // namespace raydeck
