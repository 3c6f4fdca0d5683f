// The four file pickers, driven through replay runs on folders the tests build: the pages and
// their labels, paging, choosing and cancelling, presses that must do nothing, padded names,
// the four masks, a long host name reached through its alias, and Debian's example scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "browser/file_picker.h"
#include "record/fixed_text.h"
#include "program/program.h"
#include "record/settings.h"
#include "platform/dos_world.h"
#include "platform/headless.h"
#include "support/workspace.h"
#include "toolkit/font.h"

namespace raydeck {
namespace {

namespace fs = std::filesystem;
using testing::ReplayRun;
using testing::Workspace;

// The function-local static runs the lambda on the first call only, so the font file is read and
// decoded once and later calls share the same object. Pixel checks call this for nearly every
// glyph pixel, so reloading it each time would be costly.
const GlyphFont& testFont() {
  static const GlyphFont font = [] {
    const fs::path file = testing::dataDir() / kFontFileName;
    std::vector<std::uint8_t> bytes;
    std::ifstream in(file, std::ios::binary);
    // The default-constructed iterator marks end of stream, so the whole file is copied. Binary
    // mode keeps the bytes free of line-end translation.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return decodeFont(bytes);
  }();
  return font;
}

// ---- What the screen shows --------------------------------------------------------------

// Colour of pixel (x, y) where `text` is drawn at (tx, ty) in `fg`, `bg` everywhere else;
// codes the font lacks show as blanks.
int expectedPixel(std::string_view text, int tx, int ty, int fg, int bg, int x, int y) {
  // This return must come before the division below: at x = tx - 1 the quotient -1 / 6 truncates
  // to 0, and the pixel left of the text would count as part of the first character.
  if (y < ty || y >= ty + 5 || x < tx) return bg;
  // Each character takes six columns, five for the glyph and one blank. With x = tx + 13 the cell
  // is 2 and the column is 1, the second column of the third character.
  const std::size_t cell = static_cast<std::size_t>((x - tx) / 6);
  const int column = (x - tx) % 6;
  if (cell >= text.size() || column == 5) return bg;
  // The cast to unsigned char keeps bytes above 127 from turning negative before the range test,
  // which then swaps any code outside the font for a blank.
  int code = static_cast<unsigned char>(text[cell]);
  if (code < kFirstGlyph || code > kLastGlyph) code = ' ';
  return testFont().ink(code, column, y - ty) ? fg : bg;
}

// "" when the fill area of the panel (x1, y1)-(x2, y2) shows exactly `text` in colour `fg`,
// centred between cx1 and cx2 at y = ty, on the panel fill 8; else the first differences.
std::string panelDiff(const ScreenImage& shot, int x1, int y1, int x2, int y2, std::string_view text, int cx1,
                      int cx2, int ty, int fg) {
  // The position comes from the program's own centring helper, so the length of `text` matters:
  // pass the name with its padding blanks when that is what should be on screen.
  const int tx = centreTextX(text, cx1, cx2);
  std::ostringstream out;
  int wrong = 0;
  // The outer two pixels on each side are left out, so the panel's edge is not checked. A list row
  // spans y 43 to 55 for r = 1, of which 45 to 53 is compared, with the text on 47 to 51.
  for (int y = y1 + 2; y <= y2 - 2; ++y)
    for (int x = x1 + 2; x <= x2 - 2; ++x) {
      const int want = expectedPixel(text, tx, ty, fg, 8, x, y);
      // The counter goes up only on a mismatch, because && skips the right side when the colours
      // agree. All mismatches are counted, but only the first three are written out, which keeps
      // failure messages short.
      if (shot.pixel(x, y) != want && wrong++ < 3)
        out << " (" << x << "," << y << ") is " << int(shot.pixel(x, y)) << " not " << want << ";";
    }
  if (!wrong) return "";
  return "\"" + std::string(text) + "\": " + std::to_string(wrong) + " pixels differ:" + out.str();
}

// Row r (1..10) of the picker at offset dx showing `name` ("" for an empty row).
std::string rowDiff(const ScreenImage& shot, int dx, int r, std::string_view name) {
  // Rows are 15 pixels apart and 13 high: row 1 covers y 43 to 55, row 2 covers 58 to 70, leaving
  // a two-pixel gap. The text is centred on the name box's span 5 to 110, which has the same
  // middle as the row's 15 to 100.
  return panelDiff(shot, 15 + dx, 15 * r + 28, 100 + dx, 15 * r + 40, name, 5 + dx, 110 + dx, 15 * r + 32, 10);
}

std::string nameBoxDiff(const ScreenImage& shot, int dx, std::string_view name) {
  return panelDiff(shot, 5 + dx, 21, 110 + dx, 36, name, 5 + dx, 110 + dx, 26, 10);
}

// Page `page` (from 1) of `names`, ten rows.
std::string pageDiff(const ScreenImage& shot, int dx, const std::vector<std::string>& names, int page) {
  for (int r = 1; r <= 10; ++r) {
    // The index counts from 1 across the whole list, so row 1 of page 2 is entry 11. Rows past the
    // last entry are expected to be empty, which also catches names left over from the previous
    // page.
    const std::size_t i = static_cast<std::size_t>(10 * (page - 1) + r);
    const std::string problem = rowDiff(shot, dx, r, i <= names.size() ? names[i - 1] : "");
    if (!problem.empty()) return "page " + std::to_string(page) + " row " + std::to_string(r) + ": " + problem;
  }
  return "";
}

// The four buttons: PGUP and PGDN labels in `pagingColour`, ACCEPT and CANCEL in 14.
std::string buttonsDiff(const ScreenImage& shot, int dx, int pagingColour) {
  struct Button {
    int x1, y1, x2, y2;
    const char* label;
    int colour;
  };
  // Unshifted coordinates, as for the first picker; dx is added in the loop. Labels sit five
  // pixels below each button's top edge, at y 200 and 220.
  const Button buttons[] = {{15, 195, 55, 210, "PGUP", pagingColour},
                            {60, 195, 100, 210, "PGDN", pagingColour},
                            {15, 215, 55, 230, "ACCEPT", 14},
                            {60, 215, 100, 230, "CANCEL", 14}};
  for (const auto& b : buttons) {
    const std::string problem = panelDiff(shot, b.x1 + dx, b.y1, b.x2 + dx, b.y2, b.label, b.x1 + dx, b.x2 + dx,
                                          b.y1 + 5, b.colour);
    if (!problem.empty()) return problem;
  }
  return "";
}

// Pixels that differ between two shots, outside the rectangle `except` when it is given.
int changedPixels(const ScreenImage& a, const ScreenImage& b, const Rect* except = nullptr) {
  int n = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      // Points inside the rectangle are skipped entirely, so a caller that excludes the name box
      // has to check its contents separately with nameBoxDiff.
      if (except && contains(*except, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)})) continue;
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    }
  return n;
}

// ---- Fixtures ---------------------------------------------------------------------------

// Where each picker's parts are, for kind 1..4.
struct At {
  // Horizontal shift in pixels from the first picker. The methods return "x y" strings to be
  // pasted straight after a click or poll command in a replay script; row(2) with dx 120 gives
  // "177 64".
  int dx;
  std::string bar() const { return std::to_string(50 + dx) + " 10"; }
  std::string row(int r) const { return std::to_string(57 + dx) + " " + std::to_string(15 * r + 34); }
  std::string accept() const { return std::to_string(35 + dx) + " 222"; }
  std::string cancel() const { return std::to_string(80 + dx) + " 222"; }
  std::string pgup() const { return std::to_string(35 + dx) + " 202"; }
  std::string pgdn() const { return std::to_string(80 + dx) + " 202"; }
};
// Neighbouring pickers lie 120 pixels apart, so kinds 1 to 4 give shifts of 0, 120, 240 and 360.
At pickerAt(int kind) { return At{120 * (kind - 1)}; }
// Ends a run by starting a render. Runs that finish with this click report Ended and leave the
// saved settings and ctrl.bat for the tests to read; scripts that just run out report Stopped.
constexpr const char* kRender = "click 550 400\n";

std::string upper(const fs::path& path) { return dosworld::upperCase(path.string()); }

// A workspace with a raydeck.cfg whose four file folders are `folder` as a user types it.
struct PickerWorkspace {
  Workspace ws;
  Settings settings;

  explicit PickerWorkspace(const std::string& folderName = "scenes") {
    fs::create_directories(ws / folderName);
    // All four kinds share one folder, so only the extension mask decides which names each picker
    // lists.
    for (int k = 1; k <= 4; ++k) settings.path(k) = upper(ws / folderName);
    settings.path(kTgaFiles) = "C:\\IMAGES";
    settings.path(kPovrayExe) = "C:\\POVRAY";
    // A different old name for each kind lets a test see which field an accepted choice changed
    // and that the other three stayed as they were.
    settings.selectedFile = {"OLD", "OLDINC", "OLDDXF", "OLDDOC"};
  }
  void files(const std::vector<std::string>& names, const std::string& folderName = "scenes") const {
    for (const auto& name : names) ws.write(folderName + "/" + name, "// scene\n");
  }
  ReplayRun replay(const std::string& script) {
    // The record is written here, not in the constructor, so a test may still change `settings` up
    // to this call. Changes made afterwards don't reach the run.
    ws.write(kSettingsFileName, encodeSettings(settings));
    return ws.replay(script);
  }
  // The scene line of the render script, and the selectedFile field of the saved record.
  std::string traceLine() const {
    const std::string script = ws.read("ctrl.bat");
    std::size_t start = 0;
    // Each pass moves just past one CRLF, so after two passes `start` is at the third line. The
    // return then cuts that line off before its own CRLF.
    for (int i = 0; i < 2; ++i) start = script.find("\r\n", start) + 2;
    return script.substr(start, script.find("\r\n", start) - start);
  }
  std::string savedSelection(int kind) const {
    // The four names are stored back to back in eight-byte fields, so kind 3 starts 16 bytes after
    // the first. The result keeps its padding blanks: compare it with "S02     ", not "S02".
    return ws.read(kSettingsFileName).substr(cfg::selectedFile + 8 * static_cast<std::size_t>(kind - 1), 8);
  }
};

// "S01".."Snn" as host names "s01.pov"... and as listed names.
std::vector<std::string> numberedFiles(int n, const char* extension = ".pov") {
  std::vector<std::string> names;
  // The leading zero makes text order match number order, as the picker lists names sorted:
  // without it "s10" would come before "s2". This holds up to 99 files.
  for (int i = 1; i <= n; ++i) names.push_back((i < 10 ? "s0" : "s") + std::to_string(i) + extension);
  return names;
}
std::vector<std::string> numberedNames(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back((i < 10 ? "S0" : "S") + std::to_string(i));
  return names;
}

// ---- Pages, labels and paging -----------------------------------------------------------

TEST(FilePicker, ListsTenNamesAPageWithPagingLabelsLitOnlyForMoreThanOnePage) {
  const At at = pickerAt(1);
  // The counts sit on the edges of paging: an empty list, a single name, exactly one full page,
  // and 11, the smallest list that needs a second page.
  for (int n : {0, 1, 10, 11}) {
    SCOPED_TRACE(std::to_string(n) + " names");
    PickerWorkspace pw;
    pw.files(numberedFiles(n));
    // The same script serves every count. PGUP is tried first while page 1 is showing, then PGDN
    // and PGUP go forth and back, and CANCEL closes the picker.
    const ReplayRun run = pw.replay("shot before.png\nclick " + at.bar() + "\nshot open.png\nclick " + at.pgup() +
                                    "\nshot pgup.png\nclick " + at.pgdn() + "\nshot pgdn.png\nclick " + at.pgup() +
                                    "\nshot back.png\nclick " + at.cancel() + "\nshot closed.png\n");
    ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
    ASSERT_EQ(run.shots.size(), 6u);
    const auto names = numberedNames(n);
    const auto &before = run.shot(0), &open = run.shot(1), &pgup = run.shot(2), &pgdn = run.shot(3),
               &back = run.shot(4), &closed = run.shot(5);

    EXPECT_EQ(pageDiff(open, 0, names, 1), "");
    // Paging labels are expected in colour 14 when there is more than one page and in colour 0
    // otherwise. ACCEPT and CANCEL stay in 14 in both cases.
    EXPECT_EQ(buttonsDiff(open, 0, n > 10 ? 14 : 0), "");
    // Comparing generations is stricter than comparing pixels: it also catches a redraw that
    // paints the same picture again.
    EXPECT_EQ(pgup.generation, open.generation) << "PGUP on page 1 redrew something";
    if (n > 10) {
      EXPECT_EQ(pageDiff(pgdn, 0, names, 2), "");  // entry 11 in row 1, nine empty rows
      EXPECT_EQ(buttonsDiff(pgdn, 0, 14), "");
      EXPECT_EQ(pageDiff(back, 0, names, 1), "");
    } else {
      EXPECT_EQ(pgdn.generation, open.generation) << "PGDN on the only page redrew something";
      EXPECT_EQ(back.generation, open.generation);
    }
    // CANCEL repaints the name box with the unchanged selection; everything else is as before.
    EXPECT_EQ(changedPixels(before, closed), 0);
    // The name comes from the loaded record, so it still has its five trailing blanks, and they
    // count when the text is centred.
    EXPECT_EQ(nameBoxDiff(closed, 0, "OLD     "), "");
  }
}

TEST(FilePicker, AHeldPagingButtonTurnsOnePagePerPollAndStopsAtTheEnds) {
  const At at = pickerAt(1);
  PickerWorkspace pw;
  // Pages of 10, 10 and 1 entries, so there is a middle page that can be left in both directions.
  pw.files(numberedFiles(21));  // three pages
  std::string script = "click " + at.bar() + "\n";
  // Each poll reports the button as still down, with no release in between, so every turn after
  // the first comes from holding it.
  for (int i = 0; i < 3; ++i) script += "poll 1 " + at.pgdn() + "\nshot d.png\n";
  for (int i = 0; i < 3; ++i) script += "poll 1 " + at.pgup() + "\nshot u.png\n";
  const ReplayRun run = pw.replay(script + "poll 0 " + at.pgup() + "\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  ASSERT_EQ(run.shots.size(), 6u);
  const auto names = numberedNames(21);
  // Pages expected after each poll: from page 1, three polls on PGDN give 2, 3 and 3 again, then
  // three on PGUP give 2, 1 and 1 again.
  const int pages[] = {2, 3, 3, 2, 1, 1};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(pageDiff(run.shot(i), 0, names, pages[i]), "") << "poll " << i + 1;
  // Shots count from 0, so shot 2 follows the third PGDN poll, when page 3 was already showing.
  EXPECT_EQ(run.shot(2).generation, run.shot(1).generation) << "PGDN on the last page redrew something";
  EXPECT_EQ(run.shot(5).generation, run.shot(4).generation);
}

// ---- Choosing ---------------------------------------------------------------------------

TEST(FilePicker, OnlyAcceptStoresTheNamePickedFromTheList) {
  struct Case {
    const char* what;
    std::vector<int> rows;  // rows pressed, in order
    bool accept;
    std::string stored;     // selectedFile afterwards, as saved
    std::string box;        // what the name box shows after closing ("" for untouched)
  };
  const Case cases[] = {
      {"row then CANCEL", {2}, false, "OLD     ", "OLD     "},
      {"row then ACCEPT", {2}, true, "S02     ", "S02"},
      {"two rows then ACCEPT", {2, 3}, true, "S03     ", "S03"},
      {"ACCEPT alone", {}, true, "OLD     ", ""},
  };
  const At at = pickerAt(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PickerWorkspace pw;
    pw.files(numberedFiles(3));
    std::string script = "shot before.png\nclick " + at.bar() + "\n";
    for (int r : c.rows) script += "click " + at.row(r) + "\nshot picked.png\n";
    script += "click " + (c.accept ? at.accept() : at.cancel()) + "\nshot closed.png\n" + kRender;
    const ReplayRun run = pw.replay(script);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    // One shot before opening, one after each pressed row and one after closing; this is why the
    // loop below reads shot i + 1.
    ASSERT_EQ(run.shots.size(), c.rows.size() + 2);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(nameBoxDiff(run.shot(i + 1), 0, numberedNames(3)[static_cast<std::size_t>(c.rows[i] - 1)]), "");
    // The closing shot is taken before the render click, so it shows the main screen as the picker
    // left it.
    const ScreenImage& closed = run.shots.back();
    const Rect nameBox{5, 21, 110, 36};
    EXPECT_EQ(changedPixels(run.shot(0), closed, &nameBox), 0) << "the screen under the window is not restored";
    // An empty `box` asks for more, not less: the whole screen, name box included, must match the
    // shot from before the picker opened.
    if (c.box.empty()) EXPECT_EQ(changedPixels(run.shot(0), closed), 0);
    else EXPECT_EQ(nameBoxDiff(closed, 0, c.box), "");

    EXPECT_EQ(pw.savedSelection(1), c.stored);
    // The saved field is padded to eight characters, but the render line must not contain those
    // blanks: "S02     " has to appear as "\S02.POV" and "\S02.TGA".
    const std::string scene = trimBlanks(c.stored);
    EXPECT_EQ(pw.traceLine(), "C:\\POVRAY\\povray +i" + pw.settings.path(1).trimmed() + "\\" + scene +
                                  ".POV +oC:\\IMAGES\\" + scene + ".TGA");
  }
}

TEST(FilePicker, PressesBesideTheRowsAndButtonsDoNothingAndThePickerStaysOpen) {
  const At at = pickerAt(1);
  PickerWorkspace pw;
  pw.files(numberedFiles(3));
  // Several points lie one pixel outside a control. Row 1 spans x 15 to 100 and y 43 to 55, so 14,
  // 101 and 56 just miss it. The list also holds the bar that opens the picker and the render
  // click's position, neither of which may react while the window is open.
  const char* idle[] = {
      "57 56",  "57 57",   // the gap between rows 1 and 2
      "14 49",  "101 49",  // beside row 1
      "57 100",            // row 5, which holds no entry
      "57 192", "57 212",  // between the list and the buttons, between the button rows
      "57 40",  "8 120",  "106 236",  // the window's own margins
      "56 202", "57 222",  // between PGUP and PGDN, between ACCEPT and CANCEL
      "300 300", "550 400", "600 460", "50 10", "10 25", "500 127",  // the main screen under and beside it
  };
  std::string script = "click " + at.bar() + "\nshot open.png\n";
  for (const char* p : idle) script += std::string("click ") + p + "\n";
  // A right click on a filled row must be ignored as well, so the position is a valid target and
  // only the button differs.
  script += "rclick " + at.row(1) + "\nshot idle.png\n";
  // Row 2 covers y 58 to 70, so this point is its bottom right corner and shows that both edges
  // belong to the row. It also proves that the picker was still open after all the idle presses.
  script += "click 100 70\nshot edge.png\n";  // row 2's right edge still hits it
  script += "click " + at.accept() + "\n" + kRender;
  const ReplayRun run = pw.replay(script);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err << run.out;
  ASSERT_EQ(run.shots.size(), 3u);
  EXPECT_EQ(run.shot(1).generation, run.shot(0).generation) << "a press beside the controls drew something";
  EXPECT_EQ(nameBoxDiff(run.shot(2), 0, "S02"), "");
  EXPECT_EQ(pw.savedSelection(1), "S02     ");
}

TEST(FilePicker, ANameLoadedWithBlankPaddingIsReplacedByTheListedName) {
  const At at = pickerAt(1);
  PickerWorkspace pw;
  pw.files(numberedFiles(2));
  pw.settings.selectedFile[0] = "S01";  // saved as "S01     ", loaded with its blanks
  // Two polls in a row keep the button down on row 1, then one poll releases it. The first has to
  // replace the name; the second finds it already replaced.
  const ReplayRun run = pw.replay("click " + at.bar() + "\nshot open.png\npoll 1 " + at.row(1) +
                                  "\nshot first.png\npoll 1 " + at.row(1) + " 3\nshot held.png\npoll 0 " + at.row(1) +
                                  "\nclick " + at.accept() + "\n" + kRender);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  ASSERT_EQ(run.shots.size(), 3u);
  // The loaded "S01     " and the listed "S01" differ as strings, so the press has to redraw the
  // box even though the name reads the same.
  EXPECT_NE(run.shot(1).generation, run.shot(0).generation) << "the padded name counted as the same";
  EXPECT_EQ(nameBoxDiff(run.shot(1), 0, "S01"), "");
  EXPECT_EQ(run.shot(2).generation, run.shot(1).generation) << "a held row redraws the name box";
  // This holds with or without the replacement, since saving pads the name to eight characters
  // again. The generation and name box checks above are what show the change.
  EXPECT_EQ(pw.savedSelection(1), "S01     ");
  EXPECT_EQ(pw.traceLine(), "C:\\POVRAY\\povray +i" + pw.settings.path(1).trimmed() + "\\S01.POV +oC:\\IMAGES\\S01.TGA");
}

// ---- The four pickers -------------------------------------------------------------------

TEST(FilePicker, EachColumnListsItsOwnExtensionWhateverTheLetterCase) {
  struct Case {
    int kind;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {1, {"OLDER", "ONE"}},   // "older.pov" is a sub-folder: listed too
      {2, {"TWO"}},
      {3, {"THREE"}},
      {4, {"FIVE", "FOUR"}},   // the upper-case mask "*.DOC"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    PickerWorkspace pw;
    // Mixed letter case in names and extensions, plus two files that no picker may list:
    // "six.txt", and "seven.pov.bak", where ".pov" is not the last extension.
    pw.files({"one.pov", "TWO.INC", "Three.dxf", "four.doc", "five.DOC", "six.txt", "seven.pov.bak"});
    fs::create_directories(pw.ws / "scenes" / "older.pov");
    const At at = pickerAt(c.kind);
    // Row 1 is accepted for every kind. For kind 1 that is the sub-folder OLDER, so an entry that
    // is not a file can be chosen too.
    const ReplayRun run = pw.replay("shot before.png\nclick " + at.bar() + "\nshot open.png\nclick " + at.row(1) +
                                    "\nclick " + at.accept() + "\nshot closed.png\n" + kRender);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    ASSERT_EQ(run.shots.size(), 3u);
    EXPECT_EQ(pageDiff(run.shot(1), at.dx, c.names, 1), "");
    EXPECT_EQ(buttonsDiff(run.shot(1), at.dx, 0), "");
    // The casts are needed because brace initialisation doesn't allow an int computed at run time
    // to narrow to 16 bits.
    const Rect nameBox{static_cast<std::int16_t>(5 + at.dx), 21, static_cast<std::int16_t>(110 + at.dx), 36};
    EXPECT_EQ(changedPixels(run.shot(0), run.shot(2), &nameBox), 0);
    EXPECT_EQ(nameBoxDiff(run.shot(2), at.dx, c.names[0]), "");
    // Checks all four fields: the accepted kind holds the new name, and the other three keep their
    // old names, padded to eight.
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(pw.savedSelection(k), k == c.kind ? padTo(c.names[0], 8) : padTo(pw.settings.selectedFile[k - 1], 8));
  }
}

// Runs picker `kind` directly on a patterned screen: where the pointer ends and whether the
// screen under the window comes back exactly.
TEST(FilePicker, ClosingRestoresTheScreenAndPutsThePointerBelowTheNameBox) {
  for (int kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    PickerWorkspace pw;
    pw.files({"a.pov", "b.inc", "c.dxf", "d.doc"});
    std::ostringstream out;
    HeadlessPlatform platform(pw.ws.path(), out);
    Program program(platform);
    // runFilePicker is called directly here, without a replay run, so the test sets the font,
    // settings and button captions on the program itself.
    program.font = testFont();
    program.state.settings = pw.settings;
    program.state.acceptCaption = "ACCEPT";
    program.state.cancelCaption = "CANCEL";
    program.display.enterGraphicsMode();
    // Colours 0 to 15 in a pattern where direct neighbours always differ, by 7 or 8 along a row
    // and by 3 down a column (modulo 16). A restored area that is off by one pixel therefore shows
    // up, which a plain background would hide.
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) program.display.setPixel(x, y, (x * 7 + y * 3 + x / 5) % 16);
    program.display.pointerShow();
    const ScreenImage before = program.display.image();

    const At at = pickerAt(kind);
    // Events have to be queued before the call, because runFilePicker returns only once the picker
    // has closed. The first poll has the button up, the second presses ACCEPT with no row chosen.
    platform.pushPoll(0, 57 + at.dx, 100);
    platform.pushPoll(1, 35 + at.dx, 222);  // ACCEPT
    runFilePicker(program, kind);

    // The pointer ends two pixels below the name box, whose bottom edge is y 36, shifted sideways
    // with the picker: x is 55 for kind 1 and 415 for kind 4.
    EXPECT_EQ(platform.pointerX(), 55 + at.dx);
    EXPECT_EQ(platform.pointerY(), 38);
    // The pointer was shown once before the call, so a count of 0 afterwards means the picker's
    // own hides and shows cancelled out.
    EXPECT_EQ(program.display.pointerCounter(), 0);
    EXPECT_TRUE(platform.pointerVisible());
    EXPECT_EQ(changedPixels(before, program.display.image()), 0);
    // Both queued polls must have been used up, so the picker neither closed early nor left the
    // press for the next reader.
    EXPECT_EQ(platform.pendingEvents(), 0u);
  }
}

// ---- Host names -------------------------------------------------------------------------

TEST(FilePicker, ALongHostNameIsChosenByItsAliasAndRenderedThroughIt) {
  const At at = pickerAt(1);
  PickerWorkspace pw;
  pw.files({"benchmark_scene.pov", "a.pov"});
  const fs::path folder = pw.ws / "scenes";
  // The alias is asked for, not written into the test, so the expectations below don't depend on
  // how it is formed.
  const std::optional<std::string> alias = dosworld::dosNameOf(folder, "benchmark_scene.pov");
  ASSERT_TRUE(alias.has_value());
  ASSERT_TRUE(alias->ends_with(".POV")) << *alias;
  // Drops the four characters of ".POV", which the check above has just confirmed are there.
  const std::string base = alias->substr(0, alias->size() - 4);
  ASSERT_LE(base.size(), 8u);
  // Cutting the long name to eight letters would give BENCHMAR. Ruling that out makes sure the run
  // really tests an alias.
  ASSERT_NE(base, "BENCHMAR");

  // The alias is in row 2 because "A" sorts before it.
  const ReplayRun run = pw.replay("click " + at.bar() + "\nshot open.png\nclick " + at.row(2) + "\nclick " +
                                  at.accept() + "\n" + kRender);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(pageDiff(run.shot(0), 0, {"A", base}, 1), "");
  EXPECT_EQ(pw.savedSelection(1), padTo(base, 8));
  const std::string povFolder = pw.settings.path(1).trimmed();
  EXPECT_EQ(pw.traceLine(), "C:\\POVRAY\\povray +i" + povFolder + "\\" + base + ".POV +oC:\\IMAGES\\" + base + ".TGA");
  // The name in the script leads back to the host file.
  const auto host = dosworld::resolveDosPath(povFolder + "\\" + base + ".POV", pw.ws.path(), dosworld::PathUse::Existing);
  ASSERT_TRUE(host.has_value());
  // Both sides are made canonical so that symbolic links or different spellings of the same folder
  // don't cause a mismatch.
  EXPECT_EQ(fs::canonical(*host), fs::canonical(folder / "benchmark_scene.pov"));
}

TEST(FilePicker, ListsEveryExampleSceneOfTheAdvancedFolderSortedAcrossItsPages) {
  const fs::path folder = "/usr/share/doc/povray/examples/advanced";
  if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not installed";
  std::vector<std::string> names;
  int povEntries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string host = entry.path().filename().string();
    // Builds the expected list separately from the picker: hidden entries are skipped and the
    // extension is matched in any letter case.
    if (host.starts_with('.') || dosworld::upperCase(entry.path().extension().string()) != ".POV") continue;
    ++povEntries;
    const auto dos = dosworld::dosNameOf(folder, host);
    ASSERT_TRUE(dos.has_value()) << host;
    names.push_back(dos->substr(0, dos->find('.')));
  }
  // More than ten scenes guarantees at least two pages, so the PGDN clicks below are really
  // exercised. It also rules out the empty list, which the page count does not allow for.
  ASSERT_GT(povEntries, 10);
  // Directory iteration has no fixed order. Sorting the DOS names, not the host names, matters
  // because an alias may sort differently from the long name it stands for.
  std::sort(names.begin(), names.end());
  // Rounds up to whole pages: 20 names give 19 / 10 + 1 = 2, and 21 give 3.
  const int pages = (static_cast<int>(names.size()) - 1) / 10 + 1;

  PickerWorkspace pw;
  // Only the first picker is pointed at the installed folder; the other three keep the workspace
  // folder.
  pw.settings.path(1) = upper(folder);
  const At at = pickerAt(1);
  std::string script = "click " + at.bar() + "\nshot p.png\n";
  // All shots share one file name, which does no harm because the checks read them by position in
  // run.shots: shot p - 1 is page p.
  for (int p = 2; p <= pages; ++p) script += "click " + at.pgdn() + "\nshot p.png\n";
  const ReplayRun run = pw.replay(script + "click " + at.cancel() + "\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  ASSERT_EQ(run.shots.size(), static_cast<std::size_t>(pages));
  EXPECT_EQ(buttonsDiff(run.shot(0), 0, pages > 1 ? 14 : 0), "");
  for (int p = 1; p <= pages; ++p) EXPECT_EQ(pageDiff(run.shot(static_cast<std::size_t>(p - 1)), 0, names, p), "");
  // Every listed name leads back to one of the folder's scenes.
  for (const auto& name : names) {
    // The root is "/" and not the workspace, because this folder lies outside it. The path is
    // given in upper case, so resolving it also has to find the folders' real letter case, which
    // the parent_path check confirms.
    const auto host = dosworld::resolveDosPath(upper(folder) + "\\" + name + ".POV", "/", dosworld::PathUse::Existing);
    ASSERT_TRUE(host.has_value()) << name;
    EXPECT_EQ(host->parent_path(), folder) << name;
  }
}

}  // namespace
}  // namespace raydeck
