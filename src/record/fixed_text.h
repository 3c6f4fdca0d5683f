// Fixed-width text: always exactly N characters. A shorter value is padded with blanks, a
// longer one cut. Used for the fields of the settings record.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace raydeck {

// Removes trailing blanks (0x20 only; zero bytes and other characters stay).
inline std::string trimBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

// `text` padded with blanks or cut to exactly `width` characters.
inline std::string padTo(std::string_view text, std::size_t width) {
  std::string result(text.substr(0, std::min(text.size(), width)));
  result.resize(width, ' ');
  return result;
}

template <std::size_t N>
class FixedText {
 public:
  FixedText() { chars_.fill('\0'); }
  FixedText(std::string_view text) { assign(text); }  // NOLINT: assignment from text is the point

  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text) {
    chars_.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), N), chars_.begin());
  }

  static constexpr std::size_t width() { return N; }
  std::string_view view() const { return {chars_.data(), N}; }  // as held, all N characters
  std::string held() const { return std::string(view()); }
  std::string trimmed() const { return trimBlanks(view()); }
  char operator[](std::size_t i) const { return chars_[i]; }
  char& operator[](std::size_t i) { return chars_[i]; }
  char* data() { return chars_.data(); }
  bool operator==(const FixedText&) const = default;

 private:
  std::array<char, N> chars_;
};

}  // namespace raydeck
