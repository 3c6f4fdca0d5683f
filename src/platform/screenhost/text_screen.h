// The 80x25 colour text screen of the window, DOS style: what RAYDECK prints in text mode and
// what the programs on its pseudo-terminal write, as a PC's text screen would show it.
//
// Choices:
// - Terminal emulation is libvterm's (an xterm-like terminal: UTF-8, escape sequences, scrolling
//   regions, the alternate screen full-screen programs use). This module only reads its cells
//   back and turns them into PC text attributes.
// - Colours are the 16 PC text colours (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
//   6 brown, 7 light grey, 8 dark grey, 9..15 their bright forms). ANSI colours are mapped to
//   them (ANSI 1 red is PC 4, ANSI 4 blue is PC 1, ...); 256-colour and RGB colours become the
//   nearest of the 16 by distance in RGB. The default colours are light grey on black.
// - Bold makes a normal foreground bright and reverse video swaps the colours, as a PC
//   terminal shows them (reverse after bold). Blink, italic and underline are not shown.
// - The terminal answers a program's queries (cursor position, status, and its colours, light
//   grey on black, so vim picks its dark scheme) through takeAnswers(). A string sequence (a
//   title, a query) cut by the end of a write is held until its end arrives, at most 4 KB.
// - generation() counts every change to a cell or the cursor, so the window redraws only when
//   it moved; drawing is a pure function of the cells.
// - Not thread-safe: one thread feeds and reads it (the window's).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace raydeck::screenhost {

class ConsoleFont;

// The standard VGA text palette as ARGB8888, by PC colour (brown is #AA5500).
constexpr std::array<std::uint32_t, 16> kPcTextColours = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

// The PC colour nearest to an RGB colour (squared distance; ties to the lower index).
int nearestPcColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

struct TextCell {
  char32_t character = U' ';
  std::uint8_t foreground = 7, background = 0;
  bool operator==(const TextCell&) const = default;
};

// Keys the window turns into terminal input.
enum class TextKey {
  Enter, Backspace, Tab, Escape, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert,
  Delete, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12
};

class TextScreen {
 public:
  static constexpr int kColumns = 80, kRows = 25;
  static constexpr int kPixelWidth = kColumns * 8, kPixelHeight = kRows * 16;  // 640x400

  TextScreen();  // cleared, cursor at the top left
  ~TextScreen();
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  // Terminal output: UTF-8 text and escape sequences, CR, LF, BS, TAB, scrolling at the
  // bottom. A UTF-8 sequence or an escape sequence split across calls is joined.
  void write(std::string_view bytes);
  // Plain text in a PC colour (0..15), as RAYDECK's own text mode prints: setColour then
  // printLine. The colour holds for RAYDECK's lines until changed or clear(); a program's
  // output after a line starts in the default colours. A colour out of range is taken modulo
  // 16. The text is shown as it is: escape bytes in it are not obeyed.
  void setColour(int pcColour);
  void printLine(std::string_view text);  // the text and CR LF
  void clear();                           // blank screen, cursor home, colours default

  // Outside the screen: a blank cell in the default colours.
  TextCell cell(int row, int column) const;
  // The row's characters as UTF-8, trailing blanks cut (for tests and logs). "" outside.
  std::string rowText(int row) const;
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const;

  // Changes whenever a cell or the cursor changes: the window redraws only then.
  std::uint64_t generation() const;

  // The bytes a terminal sends for keys (to the program on the pseudo-terminal), following the
  // modes the program set (application cursor keys and the like).
  std::string textInput(std::string_view utf8) const;  // typed characters
  std::string keyInput(TextKey key, bool shift, bool ctrl, bool alt) const;

  // Bytes the terminal itself answers to the program (cursor position reports and the like);
  // the owner drains them to the program after each write().
  std::string takeAnswers();

  // Draws the screen as 640x400 palette indices 0..15 (8x16 cells), with the cursor as an
  // underline (the cell's two bottom rows in its foreground colour) when `cursorOn` and the
  // cursor is visible. Throws std::invalid_argument unless `pixels` has 640*400 entries.
  void draw(const ConsoleFont& font, std::span<std::uint8_t> pixels, bool cursorOn) const;

 private:
  struct Terminal;
  std::unique_ptr<Terminal> terminal_;
};

}  // namespace raydeck::screenhost
