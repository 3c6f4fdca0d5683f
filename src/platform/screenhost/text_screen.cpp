#include "platform/screenhost/text_screen.h"

#include "platform/screenhost/console_font.h"

namespace raydeck::screenhost {

struct TextScreen::Terminal {};

int nearestPcColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return 7; }

TextScreen::TextScreen() : terminal_(std::make_unique<Terminal>()) {}
TextScreen::~TextScreen() = default;
void TextScreen::write(std::string_view bytes) {}
void TextScreen::setColour(int pcColour) {}
void TextScreen::printLine(std::string_view text) {}
void TextScreen::clear() {}
TextCell TextScreen::cell(int row, int column) const { return {}; }
std::string TextScreen::rowText(int row) const { return {}; }
int TextScreen::cursorRow() const { return 0; }
int TextScreen::cursorColumn() const { return 0; }
bool TextScreen::cursorVisible() const { return true; }
std::uint64_t TextScreen::generation() const { return 0; }
std::string TextScreen::textInput(std::string_view utf8) const { return std::string(utf8); }
std::string TextScreen::keyInput(TextKey key, bool shift, bool ctrl, bool alt) const { return {}; }
std::string TextScreen::takeAnswers() { return {}; }
void TextScreen::draw(const ConsoleFont& font, std::span<std::uint8_t> pixels, bool cursorOn) const {}

}  // namespace raydeck::screenhost
