/*
 * Decodes the raw search buffer by byte offset through byteAt and wordAt, so the result depends on
 * neither struct packing nor the host's byte order. unpackEntry pads the name with blanks to a
 * fixed width, and baseName cuts that padding or the extension off again.
 */
#include "browser/dir_entry.h"

namespace raydeck {

namespace {

std::uint8_t byteAt(const SearchBuffer& buffer, std::size_t offset) {
  return offset < buffer.size() ? buffer[offset] : 0;
}

std::uint16_t wordAt(const SearchBuffer& buffer, std::size_t offset) {
  return static_cast<std::uint16_t>(byteAt(buffer, offset) | byteAt(buffer, offset + 1) << 8);
}

}  // namespace

void unpackEntry(const SearchBuffer& buffer, DirEntry& entry) {
  constexpr std::size_t kNameOffset = 30;
  constexpr std::size_t kNameWidth = 12;
  std::string name;
  for (std::size_t i = 0; i < kNameWidth; ++i) {
    const std::uint8_t c = byteAt(buffer, kNameOffset + i);
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  // Pads a short name: "A.POV" gets seven blanks after its five characters.
  name.resize(kNameWidth, ' ');
  entry.name = std::move(name);

  const std::uint16_t time = wordAt(buffer, 22);
  const std::uint16_t date = wordAt(buffer, 24);
  // For example, date word 5A67h gives 45, 3 and 7: 7 March 2025.
  entry.year = static_cast<std::int16_t>(1980 + (date >> 9));
  entry.month = static_cast<std::int16_t>((date >> 5) & 0x0F);
  entry.day = static_cast<std::int16_t>(date & 0x1F);
  entry.hour = static_cast<std::int16_t>(time >> 11);
  entry.minute = static_cast<std::int16_t>((time >> 5) & 0x3F);
  entry.second = static_cast<std::int16_t>(time & 0x1F);
  entry.attribute = static_cast<std::int16_t>(byteAt(buffer, 21));
  // The high word is widened to unsigned before the shift; as a promoted int, 8000h or more would
  // shift into the sign bit.
  const std::uint32_t size = static_cast<std::uint32_t>(wordAt(buffer, 26)) |
                             static_cast<std::uint32_t>(wordAt(buffer, 28)) << 16;
  entry.size = static_cast<std::int32_t>(size);
}

std::string baseName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) return std::string(name.substr(0, dot));
  // An empty or all-blank name finds no last character and yields an empty string.
  const std::size_t end = name.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1));
}

}  // namespace raydeck
