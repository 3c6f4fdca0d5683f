#include "record/settings.h"

#include <algorithm>

#include "platform/platform.h"

namespace raydeck {

namespace {

// Writes fields in file order, each at the next offset.
class RecordWriter {
 public:
  explicit RecordWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void text(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }
  void number(std::int16_t value) { text(formatNumberField(value)); }
  void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads fields in file order; whatever lies past the end of the input reads as zero bytes.
class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> in) : in_(in) {}
  std::span<const std::uint8_t> take(std::size_t width) {
    field_.assign(width, 0);
    if (at_ < in_.size()) {
      const std::size_t n = std::min(width, in_.size() - at_);
      std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(at_), n, field_.begin());
    }
    at_ += width;
    return field_;
  }
  template <std::size_t N>
  void text(FixedText<N>& target) {
    auto field = take(N);
    std::copy(field.begin(), field.end(), target.data());
  }
  std::string string(std::size_t width) {
    auto field = take(width);
    return std::string(field.begin(), field.end());
  }
  std::int16_t number() { return parseNumberField(take(2)); }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  std::vector<std::uint8_t> field_;
};

}  // namespace

std::string formatNumberField(std::int16_t value) {
  // Two characters always, so no later field can move. The program's own values (-1, 0, 0..7)
  // get their usual form: a sign or a blank, then the digit. A damaged file can only hold
  // values from -9 to 99 in two characters; 10..99 are written as their two digits, which read
  // back as the same value. Anything beyond that cannot come from a file and is clamped.
  const int clamped = std::clamp<int>(value, -9, 99);
  if (clamped >= 10) return std::to_string(clamped);
  return (clamped < 0 ? "-" : " ") + std::to_string(clamped < 0 ? -clamped : clamped);
}

std::int16_t parseNumberField(std::span<const std::uint8_t> field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return static_cast<std::int16_t>(negative ? -value : value);
}

std::vector<std::uint8_t> encodeSettings(const Settings& s) {
  std::vector<std::uint8_t> out;
  out.reserve(kSettingsFileSize);
  RecordWriter w(out);
  for (const auto& entry : s.pathTable) w.text(entry.view());
  w.text(s.videoMode.view());
  w.text(s.traceQuality.view());
  w.text(s.aaThreshold.view());
  w.text(s.customWidth.view());
  w.text(s.customHeight.view());
  w.number(s.antiAliasOn);
  w.number(s.writeToFile);
  w.number(s.resolutionIndex);
  w.number(s.allowAbort);
  w.number(s.allowContinue);
  for (const auto& name : s.selectedFile) w.text(padTo(name, 8));
  const auto flag = static_cast<std::uint16_t>(s.displayWhileTracing);
  const std::uint8_t flagBytes[2] = {static_cast<std::uint8_t>(flag & 0xFF), static_cast<std::uint8_t>(flag >> 8)};
  w.bytes(flagBytes);
  for (const auto& button : s.batchButtons)
    for (const auto& line : button.lines) w.text(line.view());
  for (const auto& button : s.batchButtons) w.text(button.title.view());
  w.bytes(s.reservedBytes);
  return out;
}

Settings decodeSettings(std::span<const std::uint8_t> bytes) {
  Settings s;
  RecordReader r(bytes);
  for (auto& entry : s.pathTable) r.text(entry);
  r.text(s.videoMode);
  r.text(s.traceQuality);
  r.text(s.aaThreshold);
  r.text(s.customWidth);
  r.text(s.customHeight);
  s.antiAliasOn = r.number();
  s.writeToFile = r.number();
  s.resolutionIndex = r.number();
  s.allowAbort = r.number();
  s.allowContinue = r.number();
  for (auto& name : s.selectedFile) name = r.string(8);
  auto flag = r.take(2);
  s.displayWhileTracing = static_cast<std::int16_t>(flag[0] | (flag[1] << 8));
  for (auto& button : s.batchButtons)
    for (auto& line : button.lines) r.text(line);
  for (auto& button : s.batchButtons) r.text(button.title);
  auto reserved = r.take(8);
  std::copy(reserved.begin(), reserved.end(), s.reservedBytes.begin());
  return s;
}

void loadSettings(Platform& platform, Settings& settings) {
  // Opened as the save will need it, so that a record that cannot be saved stops the program
  // now, before the user's changes are made, and not after them.
  const auto bytes = platform.readFile(kSettingsFileName, FileOpen::CreateForReplacing, 0, kSettingsFileSize);
  settings = decodeSettings(bytes);
}

void saveSettings(Platform& platform, const Settings& settings) {
  // The new record replaces the old one whole; bytes that a longer file holds past the record
  // are carried over unchanged.
  auto bytes = encodeSettings(settings);
  const auto tail = platform.readFile(kSettingsFileName, FileOpen::CreateIfMissing, kSettingsFileSize);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  platform.replaceFile(kSettingsFileName, bytes);
}

}  // namespace raydeck
