/*
 * Keeps an 80x25 colour text screen by feeding bytes to a libvterm terminal and reading its cells
 * back as PC colours. Program output comes in through write, which holds back an unfinished
 * string, while printLine builds lines of its own; both go on through Terminal::feed and the
 * sequence guard. libvterm reports back through callbacks, which raise the generation counter and
 * collect reply bytes. Those bytes land in the answers, or in a local string while textInput or
 * keyInput runs. cell turns one libvterm cell into a character and two colours, and rowText and
 * draw are built on it.
 */
#include "platform/screenhost/text_screen.h"

#include <vterm.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/screenhost/console_font.h"
#include "platform/screenhost/sequence_guard.h"

namespace raydeck::screenhost {

namespace {

// ANSI colour n (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white) is PC
// colour kAnsiToPc[n]; the bright half adds 8 on both sides. The table is its own inverse.
constexpr std::array<std::uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// These match the defaults of TextCell and the colours onOsc reports to programs, so the three
// must change together.
constexpr std::uint8_t kDefaultForeground = 7, kDefaultBackground = 0;

// The xterm 256-colour palette above the 16 named colours: a 6x6x6 cube, then 24 greys.
void xtermRgb(int index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  // The greys run from 8 (index 232) to 238 (index 255) in steps of 10.
  if (index >= 232) {
    red = green = blue = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return;
  }
  constexpr std::uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  // The cube index is 36 * red + 6 * green + blue. Index 208 gives 192, so the levels are 5, 2 and
  // 0: red 255, green 135, blue 0. An index below 16 would go negative here; pcColourOf handles
  // those itself.
  const int cube = index - 16;
  red = kLevels[cube / 36];
  green = kLevels[cube / 6 % 6];
  blue = kLevels[cube % 6];
}

// The default flags are tested first, because a default colour in libvterm also carries an
// ordinary colour value that the later branches would take.
std::uint8_t pcColourOf(const VTermColor& colour, bool foreground) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return kDefaultForeground;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return kDefaultBackground;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    // The low three bits pick the colour and bit 3 the bright half: index 9, bright red, becomes 4
    // + 8 = 12.
    if (index < 16) return static_cast<std::uint8_t>(kAnsiToPc[index & 7] + (index & 8));
    std::uint8_t red = 0, green = 0, blue = 0;
    xtermRgb(index, red, green, blue);
    return static_cast<std::uint8_t>(nearestPcColour(red, green, blue));
  }
  return static_cast<std::uint8_t>(nearestPcColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue));
}

// The point is not checked here, so callers must pass at most U+10FFFF. U+00E9 takes the two-byte
// branch and becomes C3 A9.
void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | point >> 6));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | point >> 12));
    out.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | point >> 18));
    out.push_back(static_cast<char>(0x80 | (point >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// The code points of UTF-8 text; a malformed sequence is one U+FFFD per byte.
std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length; 0 marks a byte that cannot start a
    // character, such as a lone continuation byte.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // The length is checked against the end of the text before the loop reads any continuation
    // byte.
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      point = point << 6 | (next & 0x3F);
    }
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum for each length refuses overlong forms: C0 80 decodes to 0, which is below 0x80.
    valid = valid && point >= kSmallest[length] && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
    points.push_back(valid ? point : U'\uFFFD');
    // After a bad sequence only one byte is skipped, so a valid character right behind it is still
    // found. C0 80 therefore gives two U+FFFD.
    i += valid ? static_cast<std::size_t>(length) : 1;
  }
  return points;
}

// The flags are gathered in an int because C++ does not let |= work on a plain C enum.
VTermModifier modifiers(bool shift, bool ctrl, bool alt) {
  int mod = VTERM_MOD_NONE;
  if (shift) mod |= VTERM_MOD_SHIFT;
  if (ctrl) mod |= VTERM_MOD_CTRL;
  if (alt) mod |= VTERM_MOD_ALT;
  return static_cast<VTermModifier>(mod);
}

VTermKey vtermKeyOf(TextKey key) {
  switch (key) {
    case TextKey::Enter: return VTERM_KEY_ENTER;
    case TextKey::Backspace: return VTERM_KEY_BACKSPACE;
    case TextKey::Tab: return VTERM_KEY_TAB;
    case TextKey::Escape: return VTERM_KEY_ESCAPE;
    case TextKey::Up: return VTERM_KEY_UP;
    case TextKey::Down: return VTERM_KEY_DOWN;
    case TextKey::Left: return VTERM_KEY_LEFT;
    case TextKey::Right: return VTERM_KEY_RIGHT;
    case TextKey::Home: return VTERM_KEY_HOME;
    case TextKey::End: return VTERM_KEY_END;
    case TextKey::PageUp: return VTERM_KEY_PAGEUP;
    case TextKey::PageDown: return VTERM_KEY_PAGEDOWN;
    case TextKey::Insert: return VTERM_KEY_INS;
    case TextKey::Delete: return VTERM_KEY_DEL;
    default: break;
  }
  // This relies on F1 to F12 standing in order in TextKey: F5 gives 5. A value outside 1..12 falls
  // through to VTERM_KEY_NONE, for which keyInput sends nothing.
  const int function = static_cast<int>(key) - static_cast<int>(TextKey::F1) + 1;
  if (function >= 1 && function <= 12) return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function));
  return VTERM_KEY_NONE;
}

}  // namespace

int nearestPcColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  int best = 0;
  // A negative distance means no colour has been compared yet, so index 0 is always taken first.
  long bestDistance = -1;
  for (int index = 0; index < 16; ++index) {
    const std::uint32_t argb = kPcTextColours[static_cast<std::size_t>(index)];
    const long dr = static_cast<long>(argb >> 16 & 0xFF) - red;
    const long dg = static_cast<long>(argb >> 8 & 0xFF) - green;
    const long db = static_cast<long>(argb & 0xFF) - blue;
    const long distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lower index on a tie. For (255, 135, 0), brown (6) and light
    // red (12) are both at distance 9725, and 6 wins.
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

// The libvterm instance together with what its callbacks record. The callbacks receive this
// object's address as their user pointer, so it must stay where it was built; hence no copying.
struct TextScreen::Terminal {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  // Raised by the callbacks and by clear; a reader compares it with the value it saw last.
  std::uint64_t generation = 0;
  bool cursorVisible = true;
  bool reverseScreen = false;
  int printColour = -1;           // the colour of printLine, -1 the terminal's pen as it is
  std::string answers;            // the terminal's replies to the program
  std::string* keyBytes = nullptr;  // while set, output is key input, not an answer
  std::string heldString;           // an OSC or DCS string whose end has not come yet
  SequenceGuard guard;             // every byte fed to libvterm passes it, and only once

  Terminal() {
    vt = vterm_new(kRows, kColumns);
    if (!vt) throw std::runtime_error("text screen: no memory for the terminal");
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &Terminal::onOutput, this);
    screen = vterm_obtain_screen(vt);
    // Static, so the table outlives each Terminal that hands its address to libvterm.
    static const VTermScreenCallbacks callbacks = {
        .damage = &Terminal::onDamage,
        .moverect = &Terminal::onMoveRect,
        .movecursor = &Terminal::onMoveCursor,
        .settermprop = &Terminal::onTermProp,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    // libvterm calls these for sequences it does not handle itself; here that matters for the
    // colour queries.
    static const VTermParserCallbacks fallbacks = {
        .text = nullptr,
        .control = nullptr,
        .escape = nullptr,
        .csi = nullptr,
        .osc = &Terminal::onOsc,
        .dcs = nullptr,
        .resize = nullptr,
    };
    vterm_screen_set_unrecognised_fallbacks(screen, &fallbacks, this);
    vterm_screen_enable_altscreen(screen, 1);
    // libvterm needs a reset before the screen is first used. It comes last, when the callbacks
    // and the alternate screen are already set up.
    vterm_screen_reset(screen, 1);
  }
  ~Terminal() { vterm_free(vt); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Replies and key bytes leave libvterm by this same callback, so keyBytes decides where they go.
  static void onOutput(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<Terminal*>(user);
    (self->keyBytes ? *self->keyBytes : self->answers).append(bytes, length);
  }
  static int onDamage(VTermRect, void* user) {
    ++static_cast<Terminal*>(user)->generation;
    return 1;
  }
  static int onMoveRect(VTermRect, VTermRect, void* user) {
    ++static_cast<Terminal*>(user)->generation;
    return 0;  // libvterm then reports the moved cells as damage
  }
  static int onMoveCursor(VTermPos, VTermPos, int, void* user) {
    ++static_cast<Terminal*>(user)->generation;
    return 1;
  }
  static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->cursorVisible = value->boolean != 0;
      ++self->generation;
    } else if (prop == VTERM_PROP_REVERSE) {
      self->reverseScreen = value->boolean != 0;
      ++self->generation;
    }
    return 1;
  }

  // A program asking for the terminal's colours (OSC 10 and 11, as vim does to choose its
  // light or dark scheme) is told the text screen's: light grey on black.
  static int onOsc(const char* command, std::size_t length, void* user) {
    // The text holds both the command number and its argument, and it is compared whole. A request
    // to set a colour, such as "10;#ffffff", does not match and gets 0, meaning not handled.
    const std::string_view query(command, length);
    auto* self = static_cast<Terminal*>(user);
    if (query == "10;?") {
      // Each channel is written with 16 bits, so the AA of PC colour 7 becomes aaaa.
      self->answers += "\x1b]10;rgb:aaaa/aaaa/aaaa\x1b\\";
      return 1;
    }
    if (query == "11;?") {
      self->answers += "\x1b]11;rgb:0000/0000/0000\x1b\\";
      return 1;
    }
    return 0;
  }

  // Writes each piece from the guard, then its repetitions. The copies go straight to libvterm,
  // since passing them through the guard again would break its rule that bytes pass once.
  void feed(std::string_view bytes) {
    for (const SequenceGuard::Piece& piece : guard.pass(bytes)) {
      if (!piece.bytes.empty()) vterm_input_write(vt, piece.bytes.data(), piece.bytes.size());
      if (piece.repeats == 0) continue;
      // The cursor is read after the piece's bytes are written, because they may have moved it.
      VTermPos cursor{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
      std::string copies;
      // From column 78, a repeat of 5 writes 80 - 78 = 2 copies, so the run does not wrap onto the
      // next row.
      for (int n = std::min(piece.repeats, kColumns - cursor.col); n > 0; --n) copies += piece.character;
      if (!copies.empty()) vterm_input_write(vt, copies.data(), copies.size());
    }
  }
};

TextScreen::TextScreen() : terminal_(std::make_unique<Terminal>()) {}
TextScreen::~TextScreen() = default;

namespace {

// libvterm drops an OSC or DCS string (a title, a colour query) cut by the end of a write: the
// start of the last string that is not yet ended, or npos.
std::size_t unendedStringStart(std::string_view bytes) {
  // The scan runs backwards, so the first string opening it meets is the last one in the text.
  for (std::size_t i = bytes.size(); i-- > 0;) {
    // An ESC as the very last byte is passed over. When a write ends between the ESC and the
    // backslash that close a string, the scan goes on to the string's opening and the whole string
    // is held.
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) continue;
    if (std::string_view("]P_^X").find(bytes[i + 1]) == std::string_view::npos) continue;
    const std::string_view rest = bytes.substr(i + 2);
    const bool ended = rest.find('\a') != std::string_view::npos || rest.find("\x1b\\") != std::string_view::npos;
    return ended ? std::string_view::npos : i;
  }
  return std::string_view::npos;
}

constexpr std::size_t kLongestHeldString = 4096;  // past that it is no string a terminal keeps

}  // namespace

// Joins what the last call held with the new bytes, holds back a string still open at the end, and
// feeds the rest.
void TextScreen::write(std::string_view bytes) {
  // Declared out here because bytes becomes a view into it and is used until the end of the
  // function.
  std::string joined;
  if (!terminal_->heldString.empty()) {
    joined = std::exchange(terminal_->heldString, {});
    joined.append(bytes);
    bytes = joined;
  }
  const std::size_t held = unendedStringStart(bytes);
  // The length counts from the opening ESC. A longer string is fed as it stands, so the held text
  // cannot grow without limit.
  if (held != std::string_view::npos && bytes.size() - held <= kLongestHeldString) {
    terminal_->heldString.assign(bytes.substr(held));
    bytes = bytes.substr(0, held);
  }
  terminal_->feed(bytes);
}

void TextScreen::setColour(int pcColour) {
  // The second modulo is needed because % keeps the sign in C++: -1 becomes -1 + 16 = 15.
  pcColour = ((pcColour % 16) + 16) % 16;
  terminal_->printColour = pcColour;
}

void TextScreen::printLine(std::string_view text) {
  std::string line;
  if (terminal_->printColour >= 0) {
    const int colour = terminal_->printColour;
    // The table is used in reverse here, from PC to ANSI. PC colour 12 has low bits 4, which is
    // ANSI 1, and its bright bit selects 90, so the sequence is ESC[91m.
    const int ansi = kAnsiToPc[static_cast<std::size_t>(colour & 7)];
    line = "\x1b[" + std::to_string((colour & 8 ? 90 : 30) + ansi) + "m";
  }
  // The text is shown, never obeyed: control characters (C0, DEL, C1) become U+FFFD.
  for (const char32_t point : decodeUtf8(text)) {
    const bool control = point < 0x20 || (point >= 0x7F && point < 0xA0);
    appendUtf8(line, control ? U'\uFFFD' : point);
  }
  // The colour is the line's own: what a program prints next starts in the default colours.
  if (terminal_->printColour >= 0) line += "\x1b[m";
  line += "\r\n";
  // Goes to feed and not to write, so a program's held string is neither joined with this line nor
  // lost.
  terminal_->feed(line);
}

void TextScreen::clear() {
  vterm_screen_reset(terminal_->screen, 1);
  // Otherwise the start of a string from before the clear would be joined to the next write.
  terminal_->heldString.clear();
  terminal_->printColour = -1;
  terminal_->cursorVisible = true;
  terminal_->reverseScreen = false;
  ++terminal_->generation;
}

// Reads libvterm's cell afresh on each call; nothing is cached, so the result follows the latest
// feed.
TextCell TextScreen::cell(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  VTermScreenCell raw{};
  if (!vterm_screen_get_cell(terminal_->screen, VTermPos{row, column}, &raw)) return {};
  TextCell result;
  // A cell can hold a base character and combining marks; only the first code point is shown.
  const std::uint32_t first = raw.chars[0];
  // 0 is an empty cell; (uint32_t)-1 the right half of a wide character.
  result.character = first == 0 || first == 0xFFFFFFFFu || first > 0x10FFFF ? U' ' : static_cast<char32_t>(first);
  std::uint8_t foreground = pcColourOf(raw.fg, true);
  std::uint8_t background = pcColourOf(raw.bg, false);
  // Done before the swap below, so the brightness moves with the colour: bold red on black, once
  // swapped, is black (0) on light red (12).
  if (raw.attrs.bold && foreground < 8) foreground = static_cast<std::uint8_t>(foreground + 8);
  if (raw.attrs.reverse != terminal_->reverseScreen) std::swap(foreground, background);
  result.foreground = foreground;
  result.background = background;
  return result;
}

std::string TextScreen::rowText(int row) const {
  std::string text;
  // Counted in bytes, not columns, since a character may take several: a row holding just U+00E9
  // keeps 2 bytes.
  std::size_t kept = 0;
  for (int column = 0; column < kColumns; ++column) {
    const char32_t character = cell(row, column).character;
    appendUtf8(text, character);
    if (character != U' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

int TextScreen::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &position);
  return position.row;
}

int TextScreen::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &position);
  return position.col;
}

bool TextScreen::cursorVisible() const { return terminal_->cursorVisible; }

std::uint64_t TextScreen::generation() const { return terminal_->generation; }

// libvterm encodes each character and hands the bytes to onOutput during the call, which appends
// them to the local string.
std::string TextScreen::textInput(std::string_view utf8) const {
  std::string bytes;
  terminal_->keyBytes = &bytes;
  for (const char32_t point : decodeUtf8(utf8)) vterm_keyboard_unichar(terminal_->vt, point, VTERM_MOD_NONE);
  // Must be cleared before returning, or later replies would be appended to a string that no
  // longer exists.
  terminal_->keyBytes = nullptr;
  return bytes;
}

std::string TextScreen::keyInput(TextKey key, bool shift, bool ctrl, bool alt) const {
  const VTermKey vtermKey = vtermKeyOf(key);
  if (vtermKey == VTERM_KEY_NONE) return {};
  std::string bytes;
  terminal_->keyBytes = &bytes;
  vterm_keyboard_key(terminal_->vt, vtermKey, modifiers(shift, ctrl, alt));
  terminal_->keyBytes = nullptr;
  return bytes;
}

// Leaves the store empty, so each answer is handed out once.
std::string TextScreen::takeAnswers() { return std::exchange(terminal_->answers, {}); }

void TextScreen::draw(const ConsoleFont& font, std::span<std::uint8_t> pixels, bool cursorOn) const {
  // Checked before anything is drawn, because the loops below write through raw pointers over the
  // full 640x400 area.
  if (pixels.size() != static_cast<std::size_t>(kPixelWidth) * kPixelHeight)
    throw std::invalid_argument("text screen: draw needs 640x400 pixels, got " + std::to_string(pixels.size()));
  const bool showCursor = cursorOn && cursorVisible();
  // The column is held to the last one so that the cursor stays visible at the right edge.
  const int cursorAtRow = cursorRow(), cursorAtColumn = std::min(cursorColumn(), kColumns - 1);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const TextCell here = cell(row, column);
      const auto glyph = font.glyph(here.character);
      const bool cursorHere = showCursor && row == cursorAtRow && column == cursorAtColumn;
      for (int y = 0; y < ConsoleFont::kHeight; ++y) {
        std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        // The rows are filled in the bits of the glyph, so the cursor takes the cell's own
        // foreground colour.
        if (cursorHere && y >= ConsoleFont::kHeight - 2) bits = 0xFF;
        std::uint8_t* out = &pixels[static_cast<std::size_t>((row * ConsoleFont::kHeight + y) * kPixelWidth + column * ConsoleFont::kWidth)];
        // The highest bit is the leftmost pixel. Background pixels are written too, so the buffer
        // needs no clearing beforehand.
        for (int x = 0; x < ConsoleFont::kWidth; ++x) out[x] = (bits & (0x80 >> x)) ? here.foreground : here.background;
      }
    }
  }
}

}  // namespace raydeck::screenhost
