// The text field: appending, Backspace, folding, the characters it refuses, Enter and Escape,
// what it leaves on the screen, and the pointer kept hidden while it owns the keyboard.
#include <gtest/gtest.h>

#include <sstream>

#include "program/program.h"
#include "support/screen_text.h"
#include "support/workspace.h"
#include "toolkit/text_field.h"

namespace raydeck {
namespace {

using testing::screenText;
using testing::Workspace;

constexpr int kX = 140, kY = 130;

// One field on an otherwise black graphics screen, fed with scripted keys.
class FieldHarness {
 public:
  // Enters graphics mode and shows the pointer before any edit, so a test can tell whether the
  // field hides it and brings it back.
  FieldHarness() : platform_(ws_.path(), out_), program_(platform_) {
    program_.font = testing::builtFont();
    program_.display.enterGraphicsMode();
    program_.display.pointerShow();
    // This replaces the platform's handler without calling it, so shots stay in memory and the
    // name given in shot() creates no file. Whether the pointer is hidden is noted at the same
    // moment, giving both lists the same indexes.
    platform_.onShot = [this](const TimelineShot&, const ScreenImage& screen) {
      shots_.push_back(screen);
      hiddenAtShot_.push_back(!platform_.pointerVisible());
    };
  }

  // Takes whole 16-bit codes, so tests can send values that no character holds, such as 0x4B00 or
  // -256.
  void keys(const std::vector<std::int16_t>& codes) {
    for (std::int16_t code : codes) platform_.push(TimelineKey{code});
  }
  void type(std::string_view text) { platform_.pushKeys(text); }
  void shot() { platform_.push(TimelineShot{"unused"}); }
  // Ink 10 on paper 8 are the colours the tests pass to screenText; other colours would read back
  // as '?'.
  bool edit(std::string& text, int maxLength) { return editField(program_, text, kX, kY, 10, 8, maxLength); }

  // This is the live image, read after edit returns; the shots are copies taken while the field
  // was still waiting.
  const ScreenImage& screen() const { return program_.display.image(); }
  const std::vector<ScreenImage>& shots() const { return shots_; }
  const std::vector<bool>& hiddenAtShot() const { return hiddenAtShot_; }
  bool pointerVisible() const { return platform_.pointerVisible(); }
  int pointerCounter() const { return program_.display.pointerCounter(); }
  std::size_t pending() const { return platform_.pendingEvents(); }

 private:
  // Declaration order matters: the platform is built from the folder and the stream, and the
  // program from the platform, so each must exist before the next.
  Workspace ws_;
  std::ostringstream out_;
  HeadlessPlatform platform_;
  Program program_;
  std::vector<ScreenImage> shots_;
  std::vector<bool> hiddenAtShot_;
};

constexpr std::int16_t kEnter = 13, kEscape = 27, kBackspace = 8;

TEST(TextField, FolderGrowsByABackslashAndFoldedLettersAndEnterStoresIt) {
  FieldHarness field;
  // The 6 characters and 42 blanks fill all 48 places. The typed letters fit only because the
  // field drops trailing blanks before it appends.
  std::string text = "C:\\POV" + std::string(42, ' ');
  field.type("\\scenes");
  field.shot();
  field.keys({kEnter});
  EXPECT_TRUE(field.edit(text, 48));
  EXPECT_EQ(text, "C:\\POV\\SCENES");
  ASSERT_EQ(field.shots().size(), 1u);
  EXPECT_EQ(screenText(field.shots()[0], kX, kY, 15, 10, 8), "C:\\POV\\SCENES_ ");
  // The accepted text and two blanks over the cursor.
  EXPECT_EQ(screenText(field.screen(), kX, kY, 15, 10, 8), "C:\\POV\\SCENES  ");
  // Paper is 0 here, the black background, so a cell the field had painted in colour 8 would read
  // as '?' and fail.
  EXPECT_EQ(screenText(field.screen(), kX + 6 * 15, kY, 1, 10, 0), " ") << "drew past the two blanks";
}

TEST(TextField, KeysAreAppendedFoldedOrIgnored) {
  struct Case {
    const char* name;
    std::string start;
    int maxLength;
    std::vector<std::int16_t> keys;  // Enter is added
    std::string stored;
  };
  // Two cases traced: "ABCD" with limit 4 refuses E, Backspace gives "ABC", F makes "ABCF" and G
  // is refused. "ABCDEF" with the same limit refuses X, drops to five letters, refuses Y, drops to
  // "ABC", takes Z and refuses W.
  const std::vector<Case> cases = {
      {"backquote kept, braces bar tilde refused", "", 48, {'`', '{', '|', '}', '~', 'a'}, "`A"},
      {"blank to underscore as typed", "", 48, {' ', '0', '9', ':', '@', 'Z', '[', '\\', ']', '^', '_'}, " 09:@Z[\\]^_"},
      {"control codes, 127 and above, extended keys refused", "AB", 48,
       {1, 7, 9, 10, 12, 14, 26, 28, 31, 127, 200, 255, 0x4B00, 0x4D00, 0x5300, 0x3B00, -256, 0}, "AB"},
      {"Backspace on an empty field does nothing", "", 48, {kBackspace, kBackspace, 'x'}, "X"},
      {"Backspace removes from the end only", "ABC", 48, {kBackspace, 'z', kBackspace, kBackspace, 'y'}, "AY"},
      {"a full field refuses more", "ABCD", 4, {'E', kBackspace, 'F', 'G'}, "ABCF"},
      {"a text longer than the limit waits for Backspace", "ABCDEF", 4,
       {'X', kBackspace, 'Y', kBackspace, kBackspace, 'Z', 'W'}, "ABCZ"},
      {"Enter on an unchanged field keeps the trimmed text", "C:\\POV" + std::string(42, ' '), 48, {}, "C:\\POV"},
      {"only trailing blanks are trimmed", "  A B  ", 48, {'c'}, "  A BC"},
      {"zero bytes of a new file are empty room", std::string(4, '\0'), 4, {'1', '2', '3', '4'}, "1234"},
  };
  for (const Case& c : cases) {
    // A new harness for each case keeps keys, pixels and pointer state from carrying over.
    FieldHarness field;
    std::string text = c.start;
    field.keys(c.keys);
    field.keys({kEnter});
    EXPECT_TRUE(field.edit(text, c.maxLength)) << c.name;
    EXPECT_EQ(text, c.stored) << c.name;
    // The two extra cells must be blank, which proves that the cursor was erased after Enter.
    EXPECT_EQ(screenText(field.screen(), kX, kY, static_cast<int>(c.stored.size()) + 2, 10, 8), c.stored + "  ")
        << c.name;
  }
}

TEST(TextField, LongTextIsShownWholeWithItsCursor) {
  FieldHarness field;
  std::string text = "ABCDEF";
  field.type("X");
  field.shot();
  field.keys({kBackspace});
  field.shot();
  field.keys({kEnter});
  field.edit(text, 4);
  ASSERT_EQ(field.shots().size(), 2u);
  EXPECT_EQ(screenText(field.shots()[0], kX, kY, 8, 10, 8), "ABCDEF_ ");
  // The blank behind the cursor paints over the cell the deleted character held.
  EXPECT_EQ(screenText(field.shots()[1], kX, kY, 8, 10, 8), "ABCDE_  ");
  // Five letters are still over the limit of 4, yet Enter stores them uncut: the limit stops
  // typing but does not shorten a text.
  EXPECT_EQ(text, "ABCDE");
}

TEST(TextField, EscapeKeepsAndRedrawsTheCallersTextWithItsBlanks) {
  FieldHarness field;
  // The two trailing blanks separate the outcomes: typing starts right after "C:\POV", while
  // Escape must hand back all 8 characters.
  const std::string start = "C:\\POV  ";
  std::string text = start;
  field.type("xyz");
  field.shot();
  field.keys({kEscape});
  EXPECT_FALSE(field.edit(text, 48));
  EXPECT_EQ(text, start);
  EXPECT_EQ(screenText(field.shots().at(0), kX, kY, 11, 10, 8), "C:\\POVXYZ_ ");
  // The text as passed (two blanks) and two more: the typed letters and the cursor are gone.
  EXPECT_EQ(screenText(field.screen(), kX, kY, 11, 10, 8), "C:\\POV     ");
}

TEST(TextField, PointerStaysHiddenWhileTheFieldWaitsAndIsShownAfter) {
  FieldHarness field;
  std::string text;
  field.shot();
  field.type("a");
  field.shot();
  field.keys({kEnter});
  // Checked first, because the last visibility check would mean little if the pointer had been
  // hidden from the start.
  ASSERT_TRUE(field.pointerVisible());
  field.edit(text, 10);
  ASSERT_EQ(field.hiddenAtShot().size(), 2u);
  EXPECT_TRUE(field.hiddenAtShot()[0]);
  EXPECT_TRUE(field.hiddenAtShot()[1]);
  EXPECT_TRUE(field.pointerVisible());
  // The counter shows that hides and shows balance, which visibility alone would not prove.
  EXPECT_EQ(field.pointerCounter(), 0);
}

TEST(TextField, MouseInputWhileTypingIsNotActedOn) {
  // Presses on the timeline between keys only move the pointer; the field keeps reading keys
  // and returns at Enter with nothing left over.
  Workspace ws;
  std::ostringstream out;
  // Built without the harness, which has no way to queue a mouse poll.
  HeadlessPlatform platform(ws.path(), out);
  Program program(platform);
  program.font = testing::builtFont();
  program.display.enterGraphicsMode();
  platform.pushKeys("a");
  platform.pushPoll(1, 10, 10, 3);
  // The \r is code 13, the Enter that ends the edit.
  platform.pushKeys("b\r");
  std::string text;
  editField(program, text, kX, kY, 10, 8, 10);
  EXPECT_EQ(text, "AB");
  // Zero means the poll between the letters was consumed as well, not left for whatever reads
  // input next.
  EXPECT_EQ(platform.pendingEvents(), 0u);
}

}  // namespace
}  // namespace raydeck
