// The directory scan on folders whose search results the test controls: the pattern, the two
// passes, the byte order of the sort, a folder that changes between the passes and a folder
// larger than the 16-bit count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "browser/dir_scan.h"
#include "program/program.h"
#include "platform/headless.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

// The directory search of a make-believe folder: each searchFirst takes the next listing
// (the last one repeats), so a test can change the folder between the two passes. The search
// position lives in the caller's buffer, as on DOS.
class FakeFolderPlatform : public HeadlessPlatform {
 public:
  explicit FakeFolderPlatform(const std::filesystem::path& folder) : HeadlessPlatform(folder, out_) {}

  std::vector<std::vector<std::string>> listings = {{}};
  std::vector<std::string> patterns;  // every searchFirst's pattern
  int nextSteps = 0;                  // searchNext calls

  void searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status) override {
    patterns.emplace_back(pattern);
    buffer.assign(kSearchBufferSize, ' ');
    const std::size_t listing = std::min(patterns.size(), listings.size()) - 1;
    buffer[0] = static_cast<std::uint8_t>(listing);
    setPosition(buffer, 0);
    step(buffer, status);
  }
  void searchNext(SearchBuffer& buffer, std::int16_t& status) override {
    if (buffer.size() != kSearchBufferSize) {
      status = 2;
      return;
    }
    ++nextSteps;
    step(buffer, status);
  }

 private:
  static std::size_t position(const SearchBuffer& b) { return b[1] | b[2] << 8 | b[3] << 16; }
  static void setPosition(SearchBuffer& b, std::size_t at) {
    b[1] = static_cast<std::uint8_t>(at);
    b[2] = static_cast<std::uint8_t>(at >> 8);
    b[3] = static_cast<std::uint8_t>(at >> 16);
  }
  // Status 1 leaves the buffer as it was, as DOS does.
  void step(SearchBuffer& buffer, std::int16_t& status) {
    const auto& names = listings[buffer[0]];
    const std::size_t at = position(buffer);
    if (at >= names.size()) {
      status = 1;
      return;
    }
    std::fill(buffer.begin() + 30, buffer.end(), 0);
    std::copy_n(names[at].begin(), std::min<std::size_t>(names[at].size(), 12), buffer.begin() + 30);
    setPosition(buffer, at + 1);
    status = 0;
  }

  std::ostringstream out_;
};

struct ScanFixture : ::testing::Test {
  testing::Workspace ws{false};
  FakeFolderPlatform platform{ws.path()};
  Program program{platform};
  ProgramState& state = program.state;
};

using DirScan = ScanFixture;

std::string padded(std::string_view folder) { return padTo(folder, 48); }

TEST_F(DirScan, PatternIsTheTrimmedFolderABackslashAndTheMask) {
  struct Case {
    std::string folder, mask, pattern;
  };
  const Case cases[] = {
      {padded("C:\\SCENES"), "*.pov", "C:\\SCENES\\*.pov"},
      {padded(""), "*.DOC", "\\*.DOC"},                        // blank entry: root of the drive
      {padded("C:\\"), "*.inc", "C:\\\\*.inc"},                // no test for a trailing "\"
      {padded("D:\\MY DIR"), "*.dxf", "D:\\MY DIR\\*.dxf"},     // inner blanks stay
      {std::string(48, '\0'), "*.pov", std::string(48, '\0') + "\\*.pov"},  // a fresh record
  };
  for (const auto& c : cases) {
    platform.patterns.clear();
    platform.listings = {{"A.POV"}};
    scanFolder(program, c.folder, c.mask);
    ASSERT_EQ(platform.patterns.size(), 2u);  // counting pass and filling pass
    EXPECT_EQ(platform.patterns[0], c.pattern);
    EXPECT_EQ(platform.patterns[1], c.pattern);
    EXPECT_EQ(scanPattern(c.folder, c.mask), c.pattern);
  }
}

TEST_F(DirScan, BaseNamesComeOutInAscendingUnsignedByteOrder) {
  platform.listings = {{"SCENE2.POV", "SCENE.POV", "\xC4RGER.POV", "SCENE10.POV", "A_B.POV", "ZOO.POV", "9LIVES.POV",
                        "OLD.POV", "A-B.POV"}};
  scanFolder(program, padded("C:\\S"), "*.pov");
  const std::vector<std::string> want = {"9LIVES", "A-B", "A_B", "OLD", "SCENE", "SCENE10", "SCENE2", "ZOO",
                                         "\xC4RGER"};
  EXPECT_EQ(state.fileCount, 9);
  EXPECT_EQ(state.fileNames, want);
}

TEST_F(DirScan, OneAndTenMatchesListExactlyThoseNames) {
  platform.listings = {{"ONLY.POV"}};
  scanFolder(program, padded("C:\\S"), "*.pov");
  EXPECT_EQ(state.fileCount, 1);
  EXPECT_EQ(state.fileNames, std::vector<std::string>{"ONLY"});

  std::vector<std::string> ten, sorted;
  for (int i = 9; i >= 0; --i) ten.push_back("N" + std::to_string(i) + ".POV");
  for (int i = 0; i <= 9; ++i) sorted.push_back("N" + std::to_string(i));
  platform.listings = {ten};
  platform.patterns.clear();
  scanFolder(program, padded("C:\\S"), "*.pov");
  EXPECT_EQ(state.fileCount, 10);
  EXPECT_EQ(state.fileNames, sorted);
}

TEST_F(DirScan, AFolderWithoutMatchesGivesZeroAndReadsNoEntry) {
  platform.listings = {{"A.POV", "B.POV", "C.POV"}};
  scanFolder(program, padded("C:\\S"), "*.pov");
  ASSERT_EQ(state.fileCount, 3);

  platform.listings = {{}};
  platform.patterns.clear();
  scanFolder(program, padded("C:\\EMPTY"), "*.pov");
  EXPECT_EQ(state.fileCount, 0);
  EXPECT_EQ(platform.patterns.size(), 1u);  // no filling pass
  EXPECT_EQ(state.fileNames.size(), 3u);    // left alone, and unread with fileCount 0
}

TEST_F(DirScan, AFolderThatChangesBetweenThePassesListsOnlyWhatTheSecondPassFound) {
  struct Case {
    const char* what;
    std::vector<std::string> counted, filled, want;
  };
  const Case cases[] = {
      {"entries removed", {"A.POV", "B.POV", "C.POV", "D.POV", "E.POV"}, {"E.POV", "B.POV", "D.POV"}, {"B", "D", "E"}},
      {"folder emptied", {"A.POV", "B.POV"}, {}, {}},
      {"entries added", {"C.POV", "A.POV"}, {"C.POV", "A.POV", "B.POV"}, {"A", "C"}},
      {"entry replaced", {"A.POV", "B.POV"}, {"A.POV", "Z.POV"}, {"A", "Z"}},
  };
  for (const auto& c : cases) {
    platform.patterns.clear();
    platform.listings = {c.counted, c.filled};
    scanFolder(program, padded("C:\\S"), "*.pov");
    EXPECT_EQ(state.fileCount, static_cast<std::int16_t>(c.want.size())) << c.what;
    EXPECT_EQ(state.fileNames, c.want) << c.what;
  }
}

TEST_F(DirScan, AFolderBeyondTheSixteenBitCountIsListedUpToTheLimit) {
  struct Case {
    int entries;
    std::int16_t count;
  };
  for (const Case c : {Case{16384, 16384}, Case{32767, 32767}, Case{32768, 32767}, Case{40000, 32767}}) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(c.entries));
    for (int i = c.entries - 1; i >= 0; --i) {  // reported in descending order
      char name[16];
      std::snprintf(name, sizeof name, "S%06d.POV", i);
      names.emplace_back(name);
    }
    platform.listings = {names};
    platform.patterns.clear();
    platform.nextSteps = 0;
    scanFolder(program, padded("C:\\BIG"), "*.pov");
    ASSERT_EQ(state.fileCount, c.count) << c.entries;
    ASSERT_EQ(state.fileNames.size(), static_cast<std::size_t>(c.count));
    EXPECT_TRUE(std::is_sorted(state.fileNames.begin(), state.fileNames.end())) << c.entries;
    EXPECT_EQ(std::adjacent_find(state.fileNames.begin(), state.fileNames.end()), state.fileNames.end());
    // Both passes stop at the limit: the search is never stepped past the last listed entry
    // (the counting pass steps once more when the folder ends before the limit).
    const int passSteps = c.count - 1 + (c.count < kMaxFileCount ? 1 : 0);
    EXPECT_EQ(platform.nextSteps, passSteps + c.count - 1) << c.entries;
  }
}

}  // namespace
}  // namespace raydeck
