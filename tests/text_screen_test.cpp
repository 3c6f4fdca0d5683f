// The window's 80x25 text screen: what programs write (colours, cursor movement, scrolling,
// the progress line's carriage return, full-screen programs' alternate screen), RAYDECK's own
// coloured lines, the bytes keys send, the terminal's answers, and the pixels it draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/screenhost/console_font.h"
#include "platform/screenhost/sequence_guard.h"
#include "platform/screenhost/text_screen.h"

namespace raydeck::screenhost {
namespace {

TEST(TextScreen, StartsBlankWithTheCursorHome) {
  TextScreen screen;
  for (int row = 0; row < TextScreen::kRows; ++row) EXPECT_EQ(screen.rowText(row), "") << row;
  EXPECT_EQ(screen.cell(0, 0), (TextCell{U' ', 7, 0}));
  EXPECT_EQ(screen.cursorRow(), 0);
  EXPECT_EQ(screen.cursorColumn(), 0);
  EXPECT_TRUE(screen.cursorVisible());
  // Outside the screen: a blank, never a fault.
  EXPECT_EQ(screen.cell(-1, 0), TextCell{});
  EXPECT_EQ(screen.cell(0, 80), TextCell{});
  EXPECT_EQ(screen.cell(25, 0), TextCell{});
  EXPECT_EQ(screen.rowText(25), "");
}

TEST(TextScreen, ColoursAreThePcTextColours) {
  struct Case {
    const char* sgr;  // the parameters of ESC [ ... m
    int foreground, background;
  };
  const Case cases[] = {
      {"0", 7, 0},                 // the default: light grey on black
      {"31", 4, 0},                // ANSI red is PC 4
      {"34", 1, 0},                // ANSI blue is PC 1
      {"33", 6, 0},                // ANSI yellow is PC brown
      {"36", 3, 0},                // cyan
      {"91", 12, 0},               // bright red
      {"44", 7, 1},                // blue background
      {"43;30", 0, 6},             // black on brown
      {"1", 15, 0},                // bold makes the default white
      {"1;31", 12, 0},             // and a normal colour bright
      {"1;93", 14, 0},             // a bright colour stays bright
      {"7", 0, 7},                 // reverse video
      {"1;7;34", 0, 9},            // reverse after bold
      {"38;5;4", 1, 0},            // the first 16 of 256 are the named colours
      {"38;5;9", 12, 0},
      {"38;5;196", 4, 0},          // (255,0,0): nearest is red #AA0000
      {"38;5;226", 14, 0},         // (255,255,0): yellow
      {"38;5;240", 8, 0},          // grey 88: dark grey
      {"48;5;232", 7, 0},          // grey 8: black
      {"38;2;170;85;0", 6, 0},     // brown exactly
      {"38;2;250;250;250", 15, 0},
      {"38;2;0;0;90;48;2;0;160;0", 1, 2},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.write(std::string("\x1b[") + c.sgr + "mX");
    const TextCell cell = screen.cell(0, 0);
    EXPECT_EQ(cell.character, U'X') << c.sgr;
    EXPECT_EQ(cell.foreground, c.foreground) << c.sgr;
    EXPECT_EQ(cell.background, c.background) << c.sgr;
  }
}

TEST(TextScreen, NearestColourTakesTheClosestOfTheSixteen) {
  for (int colour = 0; colour < 16; ++colour) {
    const std::uint32_t argb = kPcTextColours[static_cast<std::size_t>(colour)];
    EXPECT_EQ(nearestPcColour(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF), colour);
  }
  EXPECT_EQ(kPcTextColours[6], 0xFFAA5500u);  // brown, not dark yellow
  EXPECT_EQ(nearestPcColour(20, 20, 20), 0);
  EXPECT_EQ(nearestPcColour(200, 200, 200), 7);
  EXPECT_EQ(nearestPcColour(0, 0, 255), 1);
  EXPECT_EQ(nearestPcColour(60, 60, 255), 9);
}

TEST(TextScreen, TheProgressLineUpdatesOneRowInPlace) {
  TextScreen screen;
  screen.write("Parsing\r\n");
  const std::uint64_t before = screen.generation();
  screen.write("Rendered 10 of 300 pixels (3%)\r");
  EXPECT_NE(screen.generation(), before);
  screen.write("Rendered 150 of 300 pixels (50%)\r");
  screen.write("Rendered 300 of 300 pixels (100%)\r");
  EXPECT_EQ(screen.rowText(0), "Parsing");
  EXPECT_EQ(screen.rowText(1), "Rendered 300 of 300 pixels (100%)");
  EXPECT_EQ(screen.rowText(2), "");
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 0);
  screen.write("\nDone\r\n");
  EXPECT_EQ(screen.rowText(2), "Done");
}

TEST(TextScreen, ScrollsAtTheBottomAndWrapsLongLines) {
  TextScreen screen;
  for (int line = 1; line <= 30; ++line) screen.write("line " + std::to_string(line) + "\r\n");
  EXPECT_EQ(screen.rowText(0), "line 7");
  EXPECT_EQ(screen.rowText(23), "line 30");
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.cursorRow(), 24);

  TextScreen wrapping;
  wrapping.write(std::string(85, 'w'));
  EXPECT_EQ(wrapping.rowText(0), std::string(80, 'w'));
  EXPECT_EQ(wrapping.rowText(1), "wwwww");
  // Backspace and tab move the cursor as on any terminal.
  TextScreen moves;
  moves.write("abc\b\bX\tY");
  EXPECT_EQ(moves.rowText(0), "aXc     Y");
}

TEST(TextScreen, SequencesSplitAcrossWritesAreJoined) {
  TextScreen screen;
  screen.write("\xE2\x94");  // half of U+2500
  screen.write("\x80\x1b[3");
  screen.write("1mR");
  EXPECT_EQ(screen.cell(0, 0).character, U'\u2500');
  EXPECT_EQ(screen.cell(0, 1), (TextCell{U'R', 4, 0}));
  EXPECT_EQ(screen.rowText(0), "\u2500R");
}

// libvterm holds 16 parameters of a control sequence and overran its table with more (the
// fuzzer found a crash at the next key); the screen leaves out the ones past the 16th.
TEST(TextScreen, ASequenceWithTooManyParametersIsCutAndTheScreenGoesOn) {
  const std::string many = ";" + std::string(50, ';');
  for (const std::vector<std::string>& writes : {
           std::vector<std::string>{"\x1b[" + many + "mA"},
           std::vector<std::string>{"\x1b[38;" + many + "5;20mA"},
           std::vector<std::string>{"\x1b[" + many.substr(0, 20), many.substr(20) + "1;2;3mA"},
       }) {
    TextScreen screen;
    for (const std::string& bytes : writes) screen.write(bytes);
    EXPECT_EQ(screen.rowText(0), "A") << writes.front();
    EXPECT_EQ(screen.keyInput(TextKey::Backspace, false, true, false).empty(), false);
    screen.write("\x1b[31mR");  // the next sequence is read as ever
    EXPECT_EQ(screen.cell(0, 1), (TextCell{U'R', 4, 0}));
  }
}

// The guard follows libvterm's parser: only the parameters of a control sequence past the 16th
// are left out, wherever the output is cut, and bytes outside a sequence's parameters pass.
TEST(SequenceGuard, LeavesOutOnlyTheParametersPastTheSixteenth) {
  const auto semis = [](int n) { return std::string(static_cast<std::size_t>(n), ';'); };
  std::string sixteen, twenty;
  for (int n = 1; n <= 20; ++n) (n <= 16 ? sixteen : twenty) += (n > 1 ? ";" : "") + std::to_string(n);
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"separators", {"\x1b[" + semis(20) + "m"}, "\x1b[" + semis(15) + "m"},
      {"numbers", {"\x1b[" + sixteen + twenty + "m"}, "\x1b[" + sixteen + "m"},
      {"colons count as separators", {"\x1b[" + semis(10) + "::::::::m"}, "\x1b[" + semis(10) + ":::::m"},
      {"a leader", {"\x1b[?" + semis(20) + "h"}, "\x1b[?" + semis(15) + "h"},
      {"cut after ESC", {"x\x1b", "[" + semis(20) + "m"}, "x\x1b[" + semis(15) + "m"},
      {"cut among parameters", {"\x1b[" + semis(9), semis(9) + "5m"}, "\x1b[" + semis(15) + "m"},
      {"a control obeyed inside", {"\x1b[" + semis(8) + "\x02" + semis(12) + "m"},
       "\x1b[" + semis(8) + "\x02" + semis(7) + "m"},
      {"ESC inside a string starts a sequence", {"\x1b]0;t\x1b[" + semis(20) + "m"},
       "\x1b]0;t\x1b[" + semis(15) + "m"},
      {"CAN cancels", {"\x1b[" + semis(10) + "\x18" + semis(10)}, "\x1b[" + semis(10) + "\x18" + semis(10)},
      {"a string's text", {"\x1b]0;" + semis(30) + "\x07"}, "\x1b]0;" + semis(30) + "\x07"},
      {"text after an intermediate", {"\x1b[" + semis(3) + " " + semis(20)}, "\x1b[" + semis(3) + " " + semis(20)},
      {"a second [ is a final byte", {"\x1b[[" + semis(20)}, "\x1b[[" + semis(20)},
      {"U+009B is no CSI in UTF-8", {"\xc2\x9b" + semis(20)}, "\xef\xbf\xbd" + semis(20)},
  };
  for (const Case& c : cases) {
    SequenceGuard guard;
    std::string kept;
    for (const std::string& piece : c.pieces)
      for (const SequenceGuard::Piece& guarded : guard.pass(piece)) kept += guarded.bytes;
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

// REP repeats the last character printed, up to the end of its row; libvterm's own REP never
// ended when nothing of a width had been printed, so the screen writes the copies itself.
TEST(TextScreen, RepeatWritesTheLastCharacterAgainUpToTheRowsEnd) {
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    std::string row0;
    int cursorColumn;
  };
  const std::vector<Case> cases = {
      {"three more", {"ab\x1b[3b"}, "abbbb", 5},
      {"none or 0 is one", {"a\x1b[b", "\x1b[0b"}, "aaa", 3},
      {"cut in the sequence", {"a\x1b[1", "2b"}, std::string(13, 'a'), 13},
      {"after a cursor move", {"x\x1b[5G\x1b[2b"}, "x   xx", 6},
      {"not past the row", {"\x1b[70Gy\x1b[999999999b"}, std::string(69, ' ') + std::string(11, 'y'), 79},
      {"a UTF-8 character", {"\xc3\xa9\x1b[2b"}, "\xc3\xa9\xc3\xa9\xc3\xa9", 3},
      {"a line-drawing character", {"\x1b(0q\x1b[3b\x1b(B"}, "\u2500\u2500\u2500\u2500", 4},
      {"nothing printed yet", {"\x1b[5b", "\x1b[5bz"}, "z", 1},
      {"only controls and a C1 byte", {"\x02\x1b\xff\xff[b\xc2\x9b\x1b[3bk"}, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdk", 5},
      {"with a leader it is no REP", {"q\x1b[?5b"}, "q", 1},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    for (const std::string& bytes : c.writes) screen.write(bytes);
    EXPECT_EQ(screen.rowText(0), c.row0) << c.what;
    EXPECT_EQ(screen.cursorRow(), 0) << c.what;
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn) << c.what;
  }
}

// Output cut inside a sequence, then RAYDECK's own line: the line's text cannot overrun the
// table either (found by the fuzzer as a crash at the next key, or when the screen was freed).
TEST(TextScreen, ALineAfterOutputCutInASequenceIsGuardedToo) {
  for (const std::string& before : {std::string("\x02\x1b"), std::string("\x1b[1;2")}) {
    auto screen = std::make_unique<TextScreen>();
    screen->write(before);
    screen->printLine("[" + std::string(19, ';') + ":;;;;mA");
    EXPECT_FALSE(screen->keyInput(TextKey::Up, false, false, false).empty());
    screen->write("\x1b[31mR");
    EXPECT_EQ(screen->cell(screen->cursorRow(), 0), (TextCell{U'R', 4, 0})) << before;
    screen.reset();
  }
}

TEST(TextScreen, DecLineDrawingBecomesBoxCharacters) {
  // What ncurses programs send for their frames without a UTF-8 locale.
  TextScreen screen;
  screen.write("\x1b(0lqk\r\nx x\r\nmqj\x1b(Bq");
  EXPECT_EQ(screen.rowText(0), "\u250C\u2500\u2510");
  EXPECT_EQ(screen.rowText(1), "\u2502 \u2502");
  EXPECT_EQ(screen.rowText(2), "\u2514\u2500\u2518q");  // back to ASCII after ESC ( B
}

TEST(TextScreen, CursorMovesAndHidesAsTheProgramSays) {
  TextScreen screen;
  screen.write("\x1b[5;10Hx");
  EXPECT_EQ(screen.cell(4, 9).character, U'x');
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 10);
  const std::uint64_t shown = screen.generation();
  screen.write("\x1b[?25l");
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_NE(screen.generation(), shown);
  screen.write("\x1b[?25h");
  EXPECT_TRUE(screen.cursorVisible());
  // Reading and writing nothing change nothing.
  const std::uint64_t still = screen.generation();
  screen.write("");
  (void)screen.cell(0, 0);
  (void)screen.rowText(3);
  EXPECT_EQ(screen.generation(), still);
  // Erasing to the end of the screen, as a full-screen program clears.
  screen.write("\x1b[H\x1b[2J");
  EXPECT_EQ(screen.rowText(4), "");
}

TEST(TextScreen, AFullScreenProgramLeavesTheScreenAsItFoundIt) {
  TextScreen screen;
  screen.write("C:\\SCENES> vim scene.pov\r\n");
  screen.write("\x1b[?1049h\x1b[H\x1b[2J~\r\n~\r\n\x1b[25;1H\"scene.pov\" 3L");
  EXPECT_EQ(screen.rowText(0), "~");
  EXPECT_EQ(screen.rowText(24), "\"scene.pov\" 3L");
  screen.write("\x1b[?1049l");
  EXPECT_EQ(screen.rowText(0), "C:\\SCENES> vim scene.pov");
  EXPECT_EQ(screen.rowText(24), "");
}

TEST(TextScreen, PrintLineShowsRaydecksOwnColouredText) {
  TextScreen screen;
  screen.setColour(14);
  screen.printLine("Rendering SCENE.POV");
  screen.printLine("second line");
  screen.setColour(1);
  screen.printLine("blue");
  screen.setColour(20);  // out of range: modulo 16
  screen.printLine("x");
  EXPECT_EQ(screen.rowText(0), "Rendering SCENE.POV");
  EXPECT_EQ(screen.cell(0, 0).foreground, 14);
  EXPECT_EQ(screen.cell(1, 0).foreground, 14);  // the colour holds until changed
  EXPECT_EQ(screen.cell(2, 0).foreground, 1);
  EXPECT_EQ(screen.cell(3, 0).foreground, 4);
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 0);
  // A program's output after the line is in its own colours, not RAYDECK's.
  screen.write("povray output\r\n");
  EXPECT_EQ(screen.cell(4, 0), (TextCell{U'p', 7, 0}));
  screen.printLine("again");
  EXPECT_EQ(screen.cell(5, 0).foreground, 4);

  // A line's bytes are shown, never obeyed: an escape in a file name cannot recolour or move.
  TextScreen plain;
  plain.printLine("a\x1b[31mb\rc");
  EXPECT_EQ(plain.rowText(0), "a\uFFFD[31mb\uFFFDc");
  EXPECT_EQ(plain.cell(0, 6).foreground, 7);
  EXPECT_EQ(plain.cursorRow(), 1);
}

TEST(TextScreen, ClearBlanksTheScreenAndResetsColoursAndCursor) {
  TextScreen screen;
  screen.setColour(12);
  screen.printLine("error");
  screen.write("\x1b[44m\x1b[?25l\x1b[10;10Hmore");
  const std::uint64_t before = screen.generation();
  screen.clear();
  EXPECT_NE(screen.generation(), before);
  EXPECT_EQ(screen.rowText(0), "");
  EXPECT_EQ(screen.rowText(9), "");
  EXPECT_EQ(screen.cursorRow(), 0);
  EXPECT_EQ(screen.cursorColumn(), 0);
  EXPECT_TRUE(screen.cursorVisible());
  screen.printLine("after");
  screen.write("z");
  EXPECT_EQ(screen.cell(0, 0), (TextCell{U'a', 7, 0}));
  EXPECT_EQ(screen.cell(1, 0), (TextCell{U'z', 7, 0}));
}

TEST(TextScreen, KeysSendTheBytesAnXtermSends) {
  struct Case {
    TextKey key;
    bool shift, ctrl, alt;
    const char* bytes;
  };
  const Case cases[] = {
      {TextKey::Enter, false, false, false, "\r"},
      {TextKey::Backspace, false, false, false, "\x7f"},
      {TextKey::Tab, false, false, false, "\t"},
      {TextKey::Tab, true, false, false, "\x1b[Z"},
      {TextKey::Escape, false, false, false, "\x1b"},
      {TextKey::Up, false, false, false, "\x1b[A"},
      {TextKey::Left, false, false, false, "\x1b[D"},
      {TextKey::Up, false, true, false, "\x1b[1;5A"},
      {TextKey::Home, false, false, false, "\x1b[H"},
      {TextKey::End, false, false, false, "\x1b[F"},
      {TextKey::PageUp, false, false, false, "\x1b[5~"},
      {TextKey::PageDown, false, false, false, "\x1b[6~"},
      {TextKey::Insert, false, false, false, "\x1b[2~"},
      {TextKey::Delete, false, false, false, "\x1b[3~"},
      {TextKey::F1, false, false, false, "\x1bOP"},
      {TextKey::F4, false, false, false, "\x1bOS"},
      {TextKey::F5, false, false, false, "\x1b[15~"},
      {TextKey::F10, false, false, false, "\x1b[21~"},
      {TextKey::F12, false, false, false, "\x1b[24~"},
  };
  TextScreen screen;
  for (const Case& c : cases)
    EXPECT_EQ(screen.keyInput(c.key, c.shift, c.ctrl, c.alt), c.bytes) << static_cast<int>(c.key) << c.shift << c.ctrl;
  // A program that asks for application cursor keys (vim, less) gets them.
  screen.write("\x1b[?1h");
  EXPECT_EQ(screen.keyInput(TextKey::Up, false, false, false), "\x1bOA");

  EXPECT_EQ(screen.textInput("ls -l"), "ls -l");
  EXPECT_EQ(screen.textInput("\u00e9\u2500"), "\u00e9\u2500");
  EXPECT_EQ(screen.textInput("\x03"), "\x03");  // Ctrl+C typed as its character
  EXPECT_EQ(screen.textInput("a\xff"), "a\uFFFD");  // a broken byte is sent as U+FFFD
  // Key bytes are the caller's, never the terminal's answers.
  EXPECT_EQ(screen.takeAnswers(), "");
}

TEST(TextScreen, AnswersQueriesForTheProgram) {
  TextScreen screen;
  screen.write("\x1b[3;4H\x1b[6n\x1b[H");
  EXPECT_EQ(screen.takeAnswers(), "\x1b[3;4R");
  EXPECT_EQ(screen.takeAnswers(), "");  // taken once
  screen.write("\x1b[5n");                // status: ok
  EXPECT_EQ(screen.takeAnswers(), "\x1b[0n");
  // The colours, which vim asks for to pick its dark scheme, split across writes too.
  screen.write("\x1b]11;?\a\x1b]1");
  screen.write("0;?\x1b\\");
  EXPECT_EQ(screen.takeAnswers(), "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b]10;rgb:aaaa/aaaa/aaaa\x1b\\");
  screen.write("\x1b]10;?\x1b");  // cut inside its terminator
  screen.write("\\x");
  EXPECT_EQ(screen.takeAnswers(), "\x1b]10;rgb:aaaa/aaaa/aaaa\x1b\\");
  EXPECT_EQ(screen.cell(0, 0).character, U'x');  // the text after it is not held back
  screen.write("\x1b]12;?\a");  // other queries: no answer, no fault
  EXPECT_EQ(screen.takeAnswers(), "");
}

class TextScreenDrawing : public ::testing::Test {
 protected:
  const ConsoleFont font = ConsoleFont::load(std::filesystem::path(RAYDECK_DATA_DIR) / "RAYDECK-VGA.fnt");
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 400, 99);

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * 640 + x)]; }
  // Whether the 8x16 cell at (row, column) shows `character` in `foreground` on `background`,
  // with the two bottom rows in `foreground` when `underline`.
  void expectCell(int row, int column, char32_t character, int foreground, int background, bool underline) const {
    const auto glyph = font.glyph(character);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool ink = (underline && y >= 14) || (glyph[static_cast<std::size_t>(y)] & (0x80 >> x));
        ASSERT_EQ(at(column * 8 + x, row * 16 + y), ink ? foreground : background)
            << "cell " << row << "," << column << " pixel " << x << "," << y;
      }
  }
};

TEST_F(TextScreenDrawing, EachCellIsItsGlyphInItsColours) {
  TextScreen screen;
  screen.write("\x1b[2;3H\x1b[31;44mA\x1b[0m\u2588");
  screen.draw(font, pixels, false);
  expectCell(1, 2, U'A', 4, 1, false);
  expectCell(1, 3, U'\u2588', 7, 0, false);
  expectCell(0, 0, U' ', 7, 0, false);
  expectCell(24, 79, U' ', 7, 0, false);
  for (std::uint8_t value : pixels) ASSERT_LT(value, 16);  // every pixel written, a palette index
}

TEST_F(TextScreenDrawing, TheCursorIsAnUnderlineWhenOnAndVisible) {
  TextScreen screen;
  screen.write("\x1b[32mok\x1b[D");  // the cursor stands on the green "k"
  screen.draw(font, pixels, true);
  expectCell(0, 1, U'k', 2, 0, true);
  expectCell(0, 0, U'o', 2, 0, false);
  screen.draw(font, pixels, false);
  expectCell(0, 1, U'k', 2, 0, false);
  screen.write("\x1b[?25l");
  screen.draw(font, pixels, true);
  expectCell(0, 1, U'k', 2, 0, false);
  // On a blank cell the underline takes the cell's colour.
  screen.write("\x1b[?25h\x1b[5;5H");
  screen.draw(font, pixels, true);
  expectCell(4, 4, U' ', 7, 0, true);

  std::vector<std::uint8_t> small(640 * 480);
  EXPECT_THROW(screen.draw(font, small, true), std::invalid_argument);
}

}  // namespace
}  // namespace raydeck::screenhost
