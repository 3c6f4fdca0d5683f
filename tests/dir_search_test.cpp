// The platform's directory search (find first / find next) on host folders: what a mask
// finds, the bytes of the 43-byte record, the three statuses, the handle in the buffer's state
// bytes, and the real folders of Debian's POV-Ray examples.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "browser/dir_entry.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"
#include "platform/posix_files.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

namespace fs = std::filesystem;
using dosworld::PathUse;
using dosworld::resolveDosPath;

struct Found {
  std::vector<std::string> names;  // NAME.EXT of every entry, in order
  std::vector<DirEntry> entries;
  std::int16_t lastStatus = 0;      // of the step that ended the search
};

// Runs a whole search as the directory scan does: first, then next until a status is not 0.
template <typename Searcher>
Found searchAll(Searcher& searcher, std::string_view pattern) {
  Found found;
  SearchBuffer buffer;
  std::int16_t status = 0;
  searcher.searchFirst(pattern, buffer, status);
  while (status == 0) {
    DirEntry entry;
    unpackEntry(buffer, entry);
    found.names.push_back(entry.name.substr(0, entry.name.find_last_not_of(' ') + 1));
    found.entries.push_back(entry);
    searcher.searchNext(buffer, status);
  }
  found.lastStatus = status;
  return found;
}

// The search table against one folder, with the interface of the platform.
struct TableSearcher {
  dossearch::SearchTable table;
  fs::path folder;
  void searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status) {
    table.searchFirst(pattern, folder, buffer, status);
  }
  void searchNext(SearchBuffer& buffer, std::int16_t& status) { table.searchNext(buffer, status); }
};

// A folder with every kind of entry the search must show or hide.
void makeFixture(const testing::Workspace& ws) {
  for (const char* name : {"scene.pov", "Scene2.POV", "benchmark.pov", "my scene.pov", "a;b.pov", "$(rm -r x).pov",
                           "it's \"q\".pov", "README.TXT", "readme.txt", "notes.doc", "MANUAL.DOC", "noext"})
    ws.write(name, name);
  fs::create_directory(ws / "OLD.POV");
  ws.write(".hidden.pov", "");
  ASSERT_EQ(::mkfifo((ws / "pipe.pov").c_str(), 0644), 0);
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DirSearch, MasksFindDosNamesWithoutRegardToCase) {
  testing::Workspace ws(false);
  makeFixture(ws);
  PosixFileWorld files(ws.path());
  const std::vector<std::string> pov = {"AB~AK8W.POV", "BEN~ELTF.POV", "ITS~VFBS.POV", "MYS~BUZ9.POV",
                                        "OLD.POV",     "RM-~L9RS.POV", "SCENE.POV",    "SCENE2.POV"};
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.POV", pov},
      {"*.pov", pov},
      {"*.Pov", pov},
      {"*.DOC", {"MANUAL.DOC", "NOTES.DOC"}},
      {"*.doc", {"MANUAL.DOC", "NOTES.DOC"}},
      {"*.TXT", {"README.TXT", "REA~LBCO.TXT"}},
      {"*", {"NOEXT"}},  // no "." in the mask: names without extension
      {"*.*", {"AB~AK8W.POV", "BEN~ELTF.POV", "ITS~VFBS.POV", "MANUAL.DOC", "MYS~BUZ9.POV", "NOEXT", "NOTES.DOC",
               "OLD.POV", "README.TXT", "REA~LBCO.TXT", "RM-~L9RS.POV", "SCENE.POV", "SCENE2.POV"}},
      {"?????.POV", {"OLD.POV", "SCENE.POV"}},  // "?" also takes a missing character
      {"???~????.POV", {"BEN~ELTF.POV", "ITS~VFBS.POV", "MYS~BUZ9.POV", "RM-~L9RS.POV"}},
      {"S*.P?V", {"SCENE.POV", "SCENE2.POV"}},
      {"SCENE*X.POV", {"SCENE.POV", "SCENE2.POV"}},  // what follows "*" is ignored
      {"ben~eltf.pov", {"BEN~ELTF.POV"}},
      {"*.XYZ", {}},
  };
  for (const Case& c : cases) {
    const Found found = searchAll(files, c.pattern);
    EXPECT_EQ(sorted(found.names), c.names) << c.pattern;
    EXPECT_EQ(found.lastStatus, 1) << c.pattern;
  }
  // Upper- and lower-case masks give the same entries in the same order.
  EXPECT_EQ(searchAll(files, "*.DOC").names, searchAll(files, "*.doc").names);
}

TEST(DirSearch, EveryReportedNameLeadsBackToItsEntry) {
  testing::Workspace ws(false);
  makeFixture(ws);
  PosixFileWorld files(ws.path());
  const std::string folder = "C:" + dosworld::upperCase(ws.path().string());
  std::set<fs::path> reached;
  for (const std::string& name : searchAll(files, folder + "\\*.*").names) {
    const std::optional<fs::path> host = resolveDosPath(folder + "\\" + name, ws.path(), PathUse::Existing);
    ASSERT_TRUE(host) << name;
    EXPECT_EQ(dosworld::dosNameOf(ws.path(), host->filename().string()), name);
    reached.insert(*host);
  }
  EXPECT_EQ(reached.size(), 13u);  // every visible entry, each once
  EXPECT_FALSE(reached.contains(ws / "pipe.pov"));
  EXPECT_FALSE(reached.contains(ws / ".hidden.pov"));
}

TEST(DirSearch, PatternsNameTheirFolderTheDosWay) {
  testing::Workspace ws(false);
  makeFixture(ws);
  ws.write("OLD.POV/Inner.pov", "");
  PosixFileWorld files(ws.path());
  const std::string dosFolder = dosworld::upperCase(ws.path().string());
  std::string backslashed = dosFolder;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const std::string& pattern : {std::string("OLD.POV\\*.POV"), std::string("old.pov/*.pov"),
                                     dosFolder + "/OLD.POV\\*.POV", "C:" + backslashed + "\\OLD.POV\\*.POV"})
    EXPECT_EQ(searchAll(files, pattern).names, std::vector<std::string>{"INNER.POV"}) << pattern;
  EXPECT_EQ(searchAll(files, "C:*.DOC").names.size(), 2u);  // a drive alone: the current folder

  // An empty folder entry gives "\" and the mask: the root of the host.
  const Found root = searchAll(files, "\\*.*");
  const auto usr = std::find(root.names.begin(), root.names.end(), "USR");
  ASSERT_NE(usr, root.names.end());
  EXPECT_EQ(root.entries[static_cast<std::size_t>(usr - root.names.begin())].attribute, 0x10);
}

TEST(DirSearch, FailuresGiveStatusOneAndABlankBuffer) {
  testing::Workspace ws(false);
  makeFixture(ws);
  PosixFileWorld files(ws.path());
  const std::string patterns[] = {
      "MISSING\\*.POV", "SCENE.POV\\*.*", "PIPE.POV\\*.*", "", "OLD.POV\\", "A.B.C", "*.POVX", "TOOLONGNAME.POV",
      ".POV", "A;B.*", "*.P\"V", std::string("*.POV\0\\..\\*.*", 13), "*.XYZ", "OLD.POV\\*.*",
  };
  for (const std::string& pattern : patterns) {
    SearchBuffer buffer(7, 0);
    std::int16_t status = 0;
    files.searchFirst(pattern, buffer, status);
    EXPECT_EQ(status, 1) << pattern;
    EXPECT_EQ(buffer, SearchBuffer(43, ' ')) << pattern;
    files.searchNext(buffer, status);  // a failed first step leaves nothing to go on with
    EXPECT_EQ(status, 1) << pattern;
  }
  // A folder that cannot be read. Root reads every folder, so this holds only for other users.
  if (::geteuid() != 0) {
    fs::create_directory(ws / "locked");
    ws.write("locked/a.pov", "");
    fs::permissions(ws / "locked", fs::perms::none);
    EXPECT_EQ(searchAll(files, "LOCKED\\*.*").lastStatus, 1);
    fs::permissions(ws / "locked", fs::perms::owner_all);
  }
}

TEST(DirSearch, NextRefusesABufferOfTheWrongLengthAndKeepsTheLastEntryAtTheEnd) {
  testing::Workspace ws(false);
  ws.write("only.pov", "x");
  PosixFileWorld files(ws.path());
  SearchBuffer buffer;
  std::int16_t status = -1;
  files.searchFirst("*.POV", buffer, status);
  ASSERT_EQ(status, 0);
  const SearchBuffer last = buffer;
  for (int i = 0; i < 3; ++i) {
    files.searchNext(buffer, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(buffer, last);  // nothing more: the entry found last stays
  }
  for (std::size_t length : {0u, 42u, 44u, 100u}) {
    SearchBuffer wrong(length, 'x');
    files.searchNext(wrong, status);
    EXPECT_EQ(status, 2) << length;
    EXPECT_EQ(wrong, SearchBuffer(length, 'x'));
  }
  SearchBuffer blanks(43, ' ');
  files.searchNext(blanks, status);
  EXPECT_EQ(status, 1);
}

// Sets a file's modification time to a local date and time.
void touchLocal(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(DirSearch, TheRecordHoldsAttributeTimeDateSizeAndName) {
  testing::Workspace ws(false);
  ws.write("scene.pov", std::string(70000, 'x'));
  ws.write("locked.pov", "abc");
  fs::create_directory(ws / "OLD.POV");
  fs::permissions(ws / "locked.pov", fs::perms::owner_read | fs::perms::group_read);
  touchLocal(ws / "scene.pov", 2001, 2, 3, 4, 5, 7);
  touchLocal(ws / "OLD.POV", 2107, 12, 31, 23, 59, 59);
  PosixFileWorld files(ws.path());

  SearchBuffer buffer;
  std::int16_t status = -1;
  files.searchFirst("SCENE.POV", buffer, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(buffer.size(), 43u);
  EXPECT_EQ(buffer[21], 0x20);
  EXPECT_EQ(buffer[22] | buffer[23] << 8, 4 << 11 | 5 << 5 | 3);
  EXPECT_EQ(buffer[24] | buffer[25] << 8, 21 << 9 | 2 << 5 | 3);
  EXPECT_EQ(SearchBuffer(buffer.begin() + 26, buffer.begin() + 30), (SearchBuffer{0x70, 0x11, 0x01, 0x00}));
  EXPECT_EQ(std::string(buffer.begin() + 30, buffer.end()), std::string("SCENE.POV\0\0\0\0", 13));
  DirEntry entry;
  unpackEntry(buffer, entry);
  EXPECT_EQ(entry.name, "SCENE.POV   ");
  EXPECT_EQ(std::vector<int>({entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second}),
            std::vector<int>({2001, 2, 3, 4, 5, 3}));
  EXPECT_EQ(entry.attribute, 0x20);
  EXPECT_EQ(entry.size, 70000);

  files.searchFirst("LOCKED.POV", buffer, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(buffer[21], 0x21);  // read-only and archive
  files.searchFirst("OLD.*", buffer, status);
  ASSERT_EQ(status, 0);
  unpackEntry(buffer, entry);
  EXPECT_EQ(entry.attribute, 0x10);
  EXPECT_EQ(entry.size, 0);
  EXPECT_EQ(std::vector<int>({entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second}),
            std::vector<int>({2107, 12, 31, 23, 59, 29}));
}

TEST(DirSearch, SizesAndTimesBeyondTheRecordAreClamped) {
  testing::Workspace ws(false);
  ws.write("huge.dat", "");
  ws.write("old.dat", "");
  ws.write("future.dat", "");
  fs::resize_file(ws / "huge.dat", 5ull << 30);  // sparse: takes no disk
  const timespec epoch[2] = {{0, 0}, {0, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (ws / "old.dat").c_str(), epoch, 0), 0);
  touchLocal(ws / "future.dat", 2200, 6, 1, 12, 0, 0);
  PosixFileWorld files(ws.path());
  std::map<std::string, DirEntry> entries;
  const Found found = searchAll(files, "*.DAT");
  for (std::size_t i = 0; i < found.names.size(); ++i) entries[found.names[i]] = found.entries[i];
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(static_cast<std::uint32_t>(entries["HUGE.DAT"].size), 0xFFFFFFFFu);
  const DirEntry& old = entries["OLD.DAT"];
  EXPECT_EQ(std::vector<int>({old.year, old.month, old.day, old.hour, old.minute, old.second}),
            std::vector<int>({1980, 1, 1, 0, 0, 0}));
  const DirEntry& future = entries["FUTURE.DAT"];
  EXPECT_EQ(std::vector<int>({future.year, future.month, future.day, future.hour, future.minute, future.second}),
            std::vector<int>({2107, 12, 31, 23, 59, 29}));

  EXPECT_EQ(dossearch::dosSizeOf(0xFFFFFFFFull), 0xFFFFFFFFu);
  EXPECT_EQ(dossearch::dosSizeOf(0x100000000ull), 0xFFFFFFFFu);
  EXPECT_EQ(dossearch::dosStampOf(-1'000'000'000).date, 1 << 5 | 1);
}

TEST(DirSearch, TwoSearchesOfOneFolderAtOnceAreIndependent) {
  testing::Workspace ws(false);
  for (int i = 0; i < 30; ++i) ws.write("scene" + std::to_string(i) + ".pov", "");
  PosixFileWorld files(ws.path());
  const std::vector<std::string> all = searchAll(files, "*.POV").names;
  ASSERT_EQ(all.size(), 30u);

  SearchBuffer a, b;
  std::int16_t statusA = 0, statusB = 0;
  std::vector<std::string> namesA, namesB;
  DirEntry entry;
  files.searchFirst("*.POV", a, statusA);
  files.searchFirst("*.pov", b, statusB);
  while (statusA == 0 || statusB == 0) {
    if (statusA == 0) {
      unpackEntry(a, entry);
      namesA.push_back(baseName(entry.name) + ".POV");
      files.searchNext(a, statusA);
    }
    for (int twice = 0; twice < 2 && statusB == 0; ++twice) {  // B runs ahead
      unpackEntry(b, entry);
      namesB.push_back(baseName(entry.name) + ".POV");
      files.searchNext(b, statusB);
    }
  }
  EXPECT_EQ(namesA, all);
  EXPECT_EQ(namesB, all);
  EXPECT_EQ(statusA, 1);
  EXPECT_EQ(statusB, 1);
}

TEST(DirSearch, FinishedSearchesFreeTheirSlotsAndAbandonedOnesAreBounded) {
  testing::Workspace ws(false);
  for (int i = 0; i < 5; ++i) ws.write("s" + std::to_string(i) + ".pov", "");
  TableSearcher searcher{{}, ws.path()};

  searchAll(searcher, "*.POV");
  EXPECT_EQ(searcher.table.liveSearches(), 0u);
  // The filling pass takes exactly as many steps as there are entries: its last entry ends it.
  SearchBuffer buffer;
  std::int16_t status = 0;
  searcher.searchFirst("*.POV", buffer, status);
  for (int i = 1; i < 5; ++i) searcher.searchNext(buffer, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(searcher.table.liveSearches(), 0u);
  searcher.searchFirst("S0.POV", buffer, status);  // one match: done at once
  EXPECT_EQ(status, 0);
  EXPECT_EQ(searcher.table.liveSearches(), 0u);

  // Abandoned after one step, a thousand times: the table keeps its size, the newest searches
  // go on, the oldest were given up and now find nothing, without a fault.
  std::vector<SearchBuffer> abandoned(1000);
  for (SearchBuffer& each : abandoned) searcher.searchFirst("*.POV", each, status);
  EXPECT_EQ(searcher.table.liveSearches(), dossearch::SearchTable::kSlots);
  searcher.searchNext(abandoned.front(), status);
  EXPECT_EQ(status, 1);
  searcher.searchNext(abandoned.back(), status);
  EXPECT_EQ(status, 0);
}

TEST(DirSearch, AForgedOrStaleStateFindsNothing) {
  testing::Workspace ws(false);
  for (int i = 0; i < 4; ++i) ws.write("s" + std::to_string(i) + ".pov", "");
  PosixFileWorld files(ws.path());
  SearchBuffer live;
  std::int16_t status = 0;
  files.searchFirst("*.POV", live, status);
  ASSERT_EQ(status, 0);

  // Any change to the handle bytes is refused, whichever byte and bit it is.
  for (std::size_t at = 0; at < 15; ++at)
    for (int bit = 0; bit < 8; ++bit) {
      SearchBuffer forged = live;
      forged[at] ^= static_cast<std::uint8_t>(1 << bit);
      files.searchNext(forged, status);
      EXPECT_EQ(status, 1) << at << " " << bit;
    }
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    SearchBuffer noise(43);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    if (i % 2) std::copy_n("RD", 2, noise.begin());
    files.searchNext(noise, status);
    EXPECT_EQ(status, 1);
  }

  // A copy of a finished search's buffer is stale.
  SearchBuffer copy = live;
  do files.searchNext(live, status);
  while (status == 0);
  files.searchNext(copy, status);
  EXPECT_EQ(status, 1);
}

TEST(DirSearch, AnEntryRemovedDuringTheSearchIsSkipped) {
  testing::Workspace ws(false);
  for (const char* name : {"a.pov", "b.pov", "c.pov"}) ws.write(name, "");
  PosixFileWorld files(ws.path());
  SearchBuffer buffer;
  std::int16_t status = 0;
  files.searchFirst("*.POV", buffer, status);
  ASSERT_EQ(status, 0);
  ws.remove("b.pov");
  files.searchNext(buffer, status);
  DirEntry entry;
  unpackEntry(buffer, entry);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(entry.name, "C.POV       ");
}

// The picker's second pass takes over the first one's entries only while the folder is
// unchanged: every change made right after a search, even in the same clock tick as the
// folder's last change, is seen by the next one.
TEST(DirSearch, AFolderChangedRightAfterASearchIsSeenByTheNextWhetherItHadSettledOrNot) {
  struct Case {
    const char* what;
    void (*change)(const fs::path& folder);
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, {"A.POV", "B.POV", "C.POV"}},
      {"entry removed", [](const fs::path& f) { fs::remove(f / "b.pov"); }, {"A.POV", "C.POV"}},
      {"entry added", [](const fs::path& f) { std::ofstream(f / "d.pov") << "d.pov"; }, {"A.POV", "B.POV", "C.POV", "D.POV"}},
      {"entry renamed", [](const fs::path& f) { fs::rename(f / "c.pov", f / "e.pov"); }, {"A.POV", "B.POV", "E.POV"}},
      {"entry made a fifo",
       [](const fs::path& f) {
         fs::remove(f / "c.pov");
         ::mkfifo((f / "c.pov").c_str(), 0644);
       },
       {"A.POV", "B.POV"}},
      {"folder replaced",
       [](const fs::path& f) {
         fs::rename(f, f.string() + "-old");
         fs::create_directory(f);
         std::ofstream(f / "z.pov") << "z.pov";
       },
       {"Z.POV"}},
  };
  const dossearch::SearchTiming timing{std::chrono::milliseconds(100), std::chrono::seconds(60)};
  for (const bool settled : {false, true}) {
    for (const Case& c : cases) {
      testing::Workspace ws(false);
      const fs::path folder = ws / "f";
      fs::create_directory(folder);
      for (const char* name : {"a.pov", "b.pov", "c.pov"}) std::ofstream(folder / name) << name;
      if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(150));
      TableSearcher searcher{dossearch::SearchTable(timing), ws.path()};
      const Found first = searchAll(searcher, "F\\*.POV");
      ASSERT_EQ(first.names, (std::vector<std::string>{"A.POV", "B.POV", "C.POV"})) << c.what;
      c.change(folder);
      const Found second = searchAll(searcher, "F\\*.POV");
      EXPECT_EQ(second.names, c.after) << c.what << (settled ? ", settled" : "");
      for (std::size_t i = 0; i < second.entries.size(); ++i)
        EXPECT_EQ(second.entries[i].size, 5) << c.what << " " << second.names[i];
    }
  }
}

TEST(DirEntry, UnpackReadsTheRecordAndNeverReadsOutsideIt) {
  SearchBuffer buffer(43, ' ');
  buffer[21] = 0x10;
  buffer[22] = 0xFF;  // time FFFFh: 31 hours, 63 minutes, 31 two-second units
  buffer[23] = 0xFF;
  buffer[24] = 0xFF;  // date FFFFh: 1980 + 127, month 15, day 31
  buffer[25] = 0xFF;
  std::fill(buffer.begin() + 26, buffer.begin() + 30, 0xFF);
  std::fill(buffer.begin() + 30, buffer.end(), 'N');  // no zero byte: twelve characters at most
  DirEntry entry;
  unpackEntry(buffer, entry);
  EXPECT_EQ(entry.name, "NNNNNNNNNNNN");
  EXPECT_EQ(std::vector<int>({entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second}),
            std::vector<int>({2107, 15, 31, 31, 63, 31}));
  EXPECT_EQ(entry.attribute, 0x10);
  EXPECT_EQ(entry.size, -1);

  SearchBuffer blanks(43, ' ');  // what a failed first step leaves
  unpackEntry(blanks, entry);
  EXPECT_EQ(entry.name, "            ");
  EXPECT_EQ(entry.size, 0x20202020);

  SearchBuffer shortBuffer(33, 0);
  std::copy_n("AB", 2, shortBuffer.begin() + 30);
  shortBuffer[32] = 'C';
  unpackEntry(shortBuffer, entry);
  EXPECT_EQ(entry.name, "ABC         ");
  unpackEntry(SearchBuffer(), entry);
  EXPECT_EQ(entry.name, "            ");
  EXPECT_EQ(entry.year, 1980);
}

TEST(DirEntry, BaseNameCutsAtTheFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"SCENE.POV   ", "SCENE"}, {"OLD.POV", "OLD"}, {"A.B.C", "A"}, {".POV", ""},
      {"NOEXT       ", "NOEXT"}, {"", ""},          {"    ", ""},
  };
  for (const auto& [name, base] : cases) EXPECT_EQ(baseName(name), base) << name;
}

// Debian's povray-examples: every scene is listed once in its folder under a name that leads
// back to it, the long names among them under aliases.
TEST(DirSearch, FindsEveryPovRayExampleSceneOnceUnderANameThatLeadsBackToIt) {
  const fs::path examples = "/usr/share/doc/povray/examples";
  if (!fs::is_directory(examples)) GTEST_SKIP() << "povray-examples is not installed";
  std::map<fs::path, std::set<std::string>> scenes;  // folder -> host names of its .pov files
  std::size_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(examples)) {
    const std::string name = item.path().filename().string();
    if (item.is_regular_file() && name.size() > 4 && dosworld::lowerCase(name.substr(name.size() - 4)) == ".pov" &&
        name[0] != '.') {
      scenes[item.path().parent_path()].insert(name);
      ++total;
    }
  }
  ASSERT_GT(total, 300u);

  PosixFileWorld files("/");
  std::size_t aliased = 0;
  for (const auto& [folder, names] : scenes) {
    // The folder written as DOS shows it: "C:\USR\SHARE\DOC\POVRAY\EXAMPLES\..." with aliases.
    std::string dosFolder = "C:";
    fs::path host = "/";
    for (const fs::path& component : folder.relative_path()) {
      const std::optional<std::string> dos = dosworld::dosNameOf(host, component.string());
      ASSERT_TRUE(dos) << host / component;
      dosFolder += "\\" + *dos;
      host /= component;
    }
    std::map<std::string, int> reported;
    for (const std::string& name : searchAll(files, dosFolder + "\\*.POV").names) {
      const std::optional<fs::path> back = resolveDosPath(dosFolder + "\\" + name, "/", PathUse::Existing);
      ASSERT_TRUE(back) << dosFolder << "\\" << name;
      EXPECT_EQ(back->parent_path(), folder);
      ++reported[back->filename().string()];
      if (name.find('~') != std::string::npos) ++aliased;
    }
    for (const std::string& name : names) EXPECT_EQ(reported[name], 1) << folder / name;
    EXPECT_EQ(reported.size(), names.size()) << folder;
  }
  EXPECT_GE(aliased, 121u);  // the long names, at the least
}

}  // namespace
}  // namespace raydeck
