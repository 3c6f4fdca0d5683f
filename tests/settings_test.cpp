// raydeck.cfg: the byte layout, the number fields, short, long and damaged files, and the
// whole program's load and save through replay runs.
#include <gtest/gtest.h>

#include "record/settings.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::Workspace;

// A record with every field holding something distinct, as a user's file would.
Settings richSettings() {
  // Distinct values make a field read from the wrong offset show up as a mismatch. The flags mix
  // -1 and 0 for the same reason.
  Settings s;
  const char* paths[8] = {"C:\\SCENES", "C:\\INCLUDE", "C:\\DXF", "C:\\DOC", "C:\\IMAGES", "C:\\POVRAY", "C:\\RAYDECK", "EDIT"};
  for (int i = 0; i < 8; ++i) s.pathTable[static_cast<std::size_t>(i)] = paths[i];
  s.videoMode = "1H";
  s.traceQuality = "9";
  s.aaThreshold = ".30";
  s.customWidth = "320";
  s.customHeight = "240";
  s.antiAliasOn = -1;
  s.writeToFile = -1;
  s.resolutionIndex = 4;
  s.allowAbort = 0;
  s.allowContinue = -1;
  // Names shorter than eight characters on purpose: the file pads them with blanks, which the
  // tests on loading rely on.
  s.selectedFile = {"CHESS", "COLORS", "PART", "README"};
  s.displayWhileTracing = -1;
  for (int n = 0; n < kBatchButtonCount; ++n) {
    auto& b = s.batchButtons[static_cast<std::size_t>(n)];
    b.title = "BUTTON " + std::to_string(n + 1);
    // The number n * 10 + j is unique for each line: button 1 holds ECHO 0 to ECHO 9, button 2
    // starts at ECHO 10.
    for (int j = 0; j < kBatchLineCount; ++j) b.lines[static_cast<std::size_t>(j)] = "ECHO " + std::to_string(n * 10 + j);
  }
  // Includes 0, 0xFF and 0x80, so handling these bytes as text or as signed numbers would show.
  s.reservedBytes = {1, 2, 3, 0, 0xFF, 0x80, 7, 9};
  return s;
}

// The caller must keep offset + size within the vector, as nothing is checked here.
std::string slice(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// The offsets are written as plain numbers so that a change to the layout constants cannot move
// the expectations along with it. Fields lie end to end: eight paths of 48 bytes reach 384, and
// the four names of 8 bytes from 408 reach 440.
TEST(SettingsFile, EveryFieldLiesAtItsOffset) {
  const auto bytes = encodeSettings(richSettings());
  // ASSERT, not EXPECT: the slices below would read past the end of a shorter vector.
  ASSERT_EQ(bytes.size(), kSettingsFileSize);
  struct Field {
    std::size_t offset;
    std::string expected;
  };
  const Field fields[] = {
      {0, "C:\\SCENES" + std::string(39, ' ')},
      {48 * 7, "EDIT" + std::string(44, ' ')},
      {384, "1H"},
      {386, "9"},
      {387, ".30"},
      {390, "320 "},
      {394, "240 "},
      {398, "-1"},
      {400, "-1"},
      {402, " 4"},
      {404, " 0"},
      {406, "-1"},
      {408, "CHESS   COLORS  PART    README  "},
      {440, "\xFF\xFF"},
      {442, "ECHO 0" + std::string(74, ' ')},
      {442 + 10 * 80, "ECHO 10" + std::string(73, ' ')},  // button 2, line 1 at 1242
      {34042, "BUTTON 1" + std::string(42, ' ')},
      {34042 + 41 * 50, "BUTTON 42" + std::string(41, ' ')},  // title of button 42 at 36092
      {36142, std::string("\x01\x02\x03\x00\xFF\x80\x07\x09", 8)},
  };
  for (const auto& f : fields) EXPECT_EQ(slice(bytes, f.offset, f.expected.size()), f.expected) << "offset " << f.offset;
  // Ties the layout constants to the literal offsets: 442 + 800 = 1242 and 34042 + 2050 = 36092.
  EXPECT_EQ(1242u, cfg::batchLines + 10 * 80);
  EXPECT_EQ(36092u, cfg::batchTitles + 41 * 50);
}

TEST(SettingsFile, DecodeReproducesEveryByte) {
  auto bytes = encodeSettings(richSettings());
  Settings expected = richSettings();
  for (auto& name : expected.selectedFile) name = padTo(name, 8);  // names load with their blanks
  EXPECT_EQ(decodeSettings(bytes), expected);
  // Bytes the program never writes itself survive a load and a save too.
  bytes[5] = 0;
  // Byte 385 is the second character of the video mode, and 36145 below is the fourth reserved
  // byte.
  bytes[385] = '\x7f';
  bytes[36145] = 0x42;
  EXPECT_EQ(encodeSettings(decodeSettings(bytes)), bytes);
}

// A value that needs more than two characters is clamped to the range -9 to 99, so 123 gives "99"
// and -12 gives "-9". A third character would push the fields behind it out of place.
TEST(SettingsFile, NumberFieldsAreTwoCharactersAlways) {
  struct Case {
    std::int16_t value;
    const char* text;
  };
  // 10..99 can only come from a damaged file; written as two digits they read back the same.
  const Case cases[] = {{-1, "-1"}, {0, " 0"}, {7, " 7"}, {12, "12"}, {99, "99"}, {-9, "-9"}, {123, "99"}, {-12, "-9"}};
  for (const auto& c : cases) EXPECT_EQ(formatNumberField(c.value), c.text) << c.value;
}

// Reading skips a leading blank, takes a sign and stops at the first character that is no digit:
// "7x" gives 7, while "x1" and two zero bytes give 0.
TEST(SettingsFile, NumberFieldsAreReadAsDecimalText) {
  struct Case {
    std::string text;
    std::int16_t value;
  };
  const Case cases[] = {{"-1", -1}, {" 0", 0}, {" 7", 7}, {"12", 12}, {"+3", 3}, {"1 ", 1}, {"  ", 0},
                        {std::string(2, '\0'), 0}, {"x1", 0}, {"-x", 0}, {"7x", 7}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> field(c.text.begin(), c.text.end());
    EXPECT_EQ(parseNumberField(field), c.value) << "\"" << c.text << "\"";
  }
}

TEST(SettingsFile, ShortFileReadsZeroBytesForWhatIsMissing) {
  const auto full = encodeSettings(richSettings());
  // Cut in the middle of the video mode: its second byte and everything after read as zeros.
  const std::vector<std::uint8_t> cut(full.begin(), full.begin() + 385);
  const Settings s = decodeSettings(cut);
  EXPECT_EQ(s.path(kEditor).trimmed(), "EDIT");
  // The missing part is zero bytes, not blanks, so the strings compared here need explicit
  // lengths.
  EXPECT_EQ(s.videoMode.held(), std::string("1\0", 2));
  EXPECT_EQ(s.traceQuality.held(), std::string(1, '\0'));
  EXPECT_EQ(s.antiAliasOn, 0);
  EXPECT_EQ(s.selectedFile[0], std::string(8, '\0'));
  EXPECT_EQ(s.batchButtons[41].title.held(), std::string(50, '\0'));
  EXPECT_EQ(s.reservedBytes, (std::array<std::uint8_t, 8>{}));
}

// Loading does not trim: "SCENE" comes back as eight characters, so code that joins a name to a
// path has to trim it itself.
TEST(SettingsFile, LoadedNamesKeepTheirBlanks) {
  Settings s;
  s.selectedFile[0] = "SCENE";
  const Settings loaded = decodeSettings(encodeSettings(s));
  EXPECT_EQ(loaded.selectedFile[0], "SCENE   ");
}

// ---- The whole program ----------------------------------------------------------------------

TEST(SettingsFileReplay, NoFileIsCreatedEmptyAndHoldsTheRecordAfterAHandOff) {
  Workspace ws;
  // The input runs out without a hand-off or a quit, so the run counts as stopped. The file has
  // been created by then, but no record is written to it.
  const auto stopped = ws.replay("poll 0 0 0\n");
  EXPECT_EQ(stopped.outcome, ReplayOutcome::Stopped) << stopped.err;
  ASSERT_TRUE(ws.exists("raydeck.cfg"));
  EXPECT_EQ(ws.read("raydeck.cfg").size(), 0u);

  // The second run loads the empty file left by the first, and the hand-off then saves a full
  // record.
  const auto ended = ws.replay("click 500 400\n");
  EXPECT_EQ(ended.outcome, ReplayOutcome::Ended) << ended.err;
  const std::string cfgBytes = ws.read("raydeck.cfg");
  ASSERT_EQ(cfgBytes.size(), kSettingsFileSize);
  // A new file's record: zero bytes in the texts, 0 in the numbers.
  EXPECT_EQ(cfgBytes.substr(0, 398), std::string(398, '\0'));
  // Five number fields of two characters each, from 398 to 407. They are written as text, so zero
  // becomes a blank and "0".
  EXPECT_EQ(cfgBytes.substr(398, 10), " 0 0 0 0 0");
}

TEST(SettingsFileReplay, UnchangedRecordIsSavedByteForByte) {
  Workspace ws;
  auto bytes = encodeSettings(richSettings());
  bytes[402] = ' ';  // odd but valid forms survive: " 4" stays
  ws.write("raydeck.cfg", bytes);
  ASSERT_EQ(ws.replay("click 500 400\n").outcome, ReplayOutcome::Ended);
  EXPECT_EQ(ws.read("raydeck.cfg"), testing::stringOf(bytes));
}

TEST(SettingsFileReplay, LongerFileKeepsItsTail) {
  Workspace ws;
  auto bytes = encodeSettings(richSettings());
  // The explicit length of 17 keeps the zero byte inside the tail; without it the string would end
  // after "tail bytes".
  const std::string tail("tail bytes\0\x01 kept", 17);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  ws.write("raydeck.cfg", bytes);
  // Toggle WRITE TO FILE, then quit: the record changes, the tail does not.
  ASSERT_EQ(ws.replay("click 495 140\nclick 600 460\n").outcome, ReplayOutcome::Ended);
  const std::string saved = ws.read("raydeck.cfg");
  ASSERT_EQ(saved.size(), bytes.size());
  // The flag was -1 in the loaded record, so one click turns it to 0, saved as " 0".
  EXPECT_EQ(saved.substr(400, 2), " 0");
  EXPECT_EQ(saved.substr(kSettingsFileSize), tail);
}

// Values out of range are saved as they were read, neither corrected nor widened. The names still
// start at 408 and the reserved bytes at 36142.
TEST(SettingsFileReplay, DamagedNumbersNeverShiftLaterFields) {
  Workspace ws;
  auto bytes = encodeSettings(richSettings());
  bytes[398] = '1'; bytes[399] = '2';  // antiAliasOn 12
  bytes[402] = '4'; bytes[403] = '7';  // resolutionIndex 47
  ws.write("raydeck.cfg", bytes);
  ASSERT_EQ(ws.replay("click 600 460\n").outcome, ReplayOutcome::Ended);
  const std::string saved = ws.read("raydeck.cfg");
  ASSERT_EQ(saved.size(), kSettingsFileSize);
  EXPECT_EQ(saved.substr(398, 2), "12");
  EXPECT_EQ(saved.substr(402, 2), "47");
  EXPECT_EQ(saved.substr(408, 8), "CHESS   ");
  EXPECT_EQ(saved.substr(36142), testing::stringOf(bytes).substr(36142));
}

TEST(SettingsFileReplay, FileIsFoundWhateverItsLetterCase) {
  Workspace ws;
  ws.write("RAYDECK.CFG", encodeSettings(richSettings()));
  // The toggle makes the saved record differ from the loaded one, so the check below proves that
  // the upper-case file was rewritten and not just left alone.
  ASSERT_EQ(ws.replay("click 495 140\nclick 600 460\n").outcome, ReplayOutcome::Ended);
  EXPECT_FALSE(ws.exists("raydeck.cfg"));
  EXPECT_EQ(ws.read("RAYDECK.CFG").substr(400, 2), " 0");
}

// The click changes the flag in memory, but saving waits for a hand-off or a quit. Input that ends
// before either leaves the file as it was and writes no script.
TEST(SettingsFileReplay, StoppedRunSavesNothing) {
  Workspace ws;
  const auto bytes = encodeSettings(richSettings());
  ws.write("raydeck.cfg", bytes);
  const auto run = ws.replay("click 495 140\n");
  EXPECT_EQ(run.outcome, ReplayOutcome::Stopped);
  EXPECT_EQ(run.out, "stopped\n");
  EXPECT_EQ(ws.read("raydeck.cfg"), testing::stringOf(bytes));
  EXPECT_FALSE(ws.exists("ctrl.bat"));
}

}  // namespace
}  // namespace raydeck
