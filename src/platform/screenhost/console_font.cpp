#include "platform/screenhost/console_font.h"

#include "platform/platform.h"

namespace raydeck::screenhost {

ConsoleFont ConsoleFont::load(const std::filesystem::path& file) {
  throw FileError(file.string(), "not built yet");
}

ConsoleFont ConsoleFont::parse(std::span<const std::uint8_t> bytes, const std::string& name) {
  throw FileError(name, "not built yet");
}

const ConsoleFont::Glyph* ConsoleFont::find(char32_t character) const { return nullptr; }

bool ConsoleFont::has(char32_t character) const { return find(character) != nullptr; }

std::span<const std::uint8_t, 16> ConsoleFont::glyph(char32_t character) const { return blank_; }

}  // namespace raydeck::screenhost
