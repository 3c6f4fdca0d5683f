// The DOS names of host folders and the mapping of DOS paths back onto the host, on a small
// folder holding the awkward names real folders have: case twins, long names, blanks,
// shell characters, quotes, a fifo, a hidden file, a dangling link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/dos_world.h"
#include "platform/posix_files.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

namespace fs = std::filesystem;
using dosworld::PathUse;
using dosworld::resolveDosPath;

// Every visible entry of the fixture and the DOS name it must get.
const std::map<std::string, std::string> kExpectedNames = {
    {"$(rm -r x).pov", "RM-~L9RS.POV"},  {"OLD.POV", "OLD.POV"},
    {"README.TXT", "README.TXT"},        {"Readme.txt", "REA~BMMN.TXT"},
    {"Scene2.POV", "SCENE2.POV"},        {"a.b.c.pov", "ABC~PH99.POV"},
    {"a;b.pov", "AB~AK8W.POV"},          {"a_b-c.inc", "A_B-C.INC"},
    {"benchmark.pov", "BEN~ELTF.POV"},   {"benchmark_two.pov", "BEN~9U8F.POV"},
    {"benchmarking.pov", "BEN~FHER.POV"}, {"caf\xc3\xa9.pov", "CAF~HC8P.POV"},
    {"it's \"q\".pov", "ITS~VFBS.POV"},  {"link.pov", "LINK.POV"},
    {"my scene.pov", "MYS~BUZ9.POV"},    {"noext", "NOEXT"},
    {"readme.txt", "REA~LBCO.TXT"},      {"scene.pov", "SCENE.POV"},
    {"trailing.", "TRA~7W6R"},           {"~tilde.pov", "TIL~XOFI.POV"},
    {"\xc3\xa9t\xc3\xa9", "T~PB2V"},      {"\xc3\xa9.doc", "_~OT6I.DOC"},
};

// A folder last changed a minute ago, as a user's folders are: a spelling memo keeps it.
void makeSettled(const fs::path& folder) {
  fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::minutes(1));
}

// Builds the fixture in `folder`, its entries made in the given order.
void makeFixture(const fs::path& folder, bool reverse = false) {
  std::vector<std::string> names;
  for (const auto& [host, dos] : kExpectedNames) names.push_back(host);
  if (reverse) std::reverse(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name == "OLD.POV") {
      fs::create_directory(folder / name);
    } else if (name == "link.pov") {
      continue;  // made last, pointing at scene.pov
    } else {
      std::FILE* file = std::fopen((folder / name).c_str(), "wb");
      ASSERT_NE(file, nullptr) << name;
      std::fputs(name.c_str(), file);
      std::fclose(file);
    }
  }
  fs::create_symlink("scene.pov", folder / "link.pov");
  fs::create_symlink("nowhere.pov", folder / "dead.pov");
  ASSERT_EQ(::mkfifo((folder / "pipe.pov").c_str(), 0644), 0);
  std::FILE* hidden = std::fopen((folder / ".hidden.pov").c_str(), "wb");
  ASSERT_NE(hidden, nullptr);
  std::fclose(hidden);
}

std::map<std::string, std::string> namesOf(const fs::path& folder) {
  std::map<std::string, std::string> names;
  for (const auto& entry : dosworld::listFolder(folder)) names[entry.hostName] = entry.dosName;
  return names;
}

TEST(DosNames, EveryVisibleEntryGetsItsPlainNameOrAnAlias) {
  testing::Workspace ws(false);
  makeFixture(ws.path());
  EXPECT_EQ(namesOf(ws.path()), kExpectedNames);  // no fifo, hidden file or dangling link

  const auto entries = dosworld::listFolder(ws.path());
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.hostName < b.hostName; }));
  for (const auto& entry : entries) EXPECT_EQ(entry.isDirectory, entry.hostName == "OLD.POV") << entry.hostName;
  EXPECT_EQ(dosworld::dosNameOf(ws.path(), "benchmark.pov"), "BEN~ELTF.POV");
  EXPECT_EQ(dosworld::dosNameOf(ws.path(), "pipe.pov"), std::nullopt);
  EXPECT_TRUE(dosworld::listFolder(ws / "missing").empty());
  EXPECT_TRUE(dosworld::listFolder(ws / "scene.pov").empty());
}

TEST(DosNames, AreSafeUniqueAndTheSameWhateverOrderTheFolderWasMadeIn) {
  testing::Workspace forward(false), backward(false);
  makeFixture(forward.path());
  makeFixture(backward.path(), true);
  EXPECT_EQ(namesOf(forward.path()), namesOf(backward.path()));

  std::set<std::string> seen;
  for (const auto& [host, dos] : namesOf(forward.path())) {
    EXPECT_TRUE(seen.insert(dos).second) << dos << " twice";
    EXPECT_LE(dos.size(), 12u) << dos;
    EXPECT_LE(std::count(dos.begin(), dos.end(), '.'), 1) << dos;
    for (char c : dos)
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '~' || c == '.')
          << dos;
  }
}

// The DOS names of host names alone in a folder, without the host.
std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames) {
  std::vector<dosworld::DosEntry> entries;
  for (const std::string& name : hostNames) entries.push_back({name, "", false});
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.hostName < b.hostName; });
  dosworld::nameEntries(entries);
  std::vector<std::string> names;
  for (const std::string& name : hostNames)
    for (const auto& entry : entries)
      if (entry.hostName == name) names.push_back(entry.dosName);
  return names;
}

TEST(DosNames, AnAliasStaysWithItsFileWhateverComesAndGoesBesideIt) {
  testing::Workspace ws(false);
  makeFixture(ws.path());
  // Neighbours that start alike and sort before and after the fixture's long names.
  std::vector<std::string> neighbours = {"benchmark-old.pov", "Benchmark.pov", "a.pov", "my.pov",
                                         "benchmark.tga", "zz top.pov", "caf\xc3\xa9 2.pov"};
  for (int i = 0; i < 300; ++i) neighbours.push_back("benchmark " + std::to_string(i) + ".pov");
  for (const std::string& name : neighbours) ws.write(name, "");
  std::map<std::string, std::string> crowded = namesOf(ws.path());
  for (const auto& [host, dos] : kExpectedNames) EXPECT_EQ(crowded.at(host), dos) << host << " with neighbours";
  for (const std::string& name : neighbours) ws.remove(name);
  EXPECT_EQ(namesOf(ws.path()), kExpectedNames);
  // A scene and its image share the base of their aliases, in any folder.
  EXPECT_EQ(crowded.at("benchmark.tga"), "BEN~ELTF.TGA");
}

TEST(DosNames, OnACollisionTheFirstInByteOrderKeepsTheAliasAndTheOtherTakesAnother) {
  // Two long names whose first candidate alias is the same, found by trying names in turn.
  std::map<std::string, std::string> firstHolder;
  std::string early, late;
  for (int i = 0; early.empty(); ++i) {
    ASSERT_LT(i, 200000) << "no two names share an alias";
    const std::string name = "scene number " + std::to_string(i) + ".pov";
    const std::string alias = dosNamesOf({name}).at(0);
    if (const auto held = firstHolder.find(alias); held != firstHolder.end()) {
      early = std::min(held->second, name);
      late = std::max(held->second, name);
    }
    firstHolder.emplace(alias, name);
  }
  const std::string shared = dosNamesOf({early}).at(0);
  ASSERT_EQ(dosNamesOf({late}).at(0), shared);

  const std::vector<std::string> both = dosNamesOf({early, late});
  EXPECT_EQ(both[0], shared);
  EXPECT_NE(both[1], shared);
  EXPECT_EQ(both[1].substr(0, 4), "SCE~");
  EXPECT_EQ(both[1].substr(8), ".POV");
  // Only the newcomer that collides moves an alias: the later one keeps its second alias
  // whatever else comes, and takes its first back when the earlier one goes.
  EXPECT_EQ(dosNamesOf({early, late, "scene.pov", "scene number x.pov", "scenery.pov"})[1], both[1]);
  EXPECT_EQ(dosNamesOf({late})[0], shared);

  // Names that differ only in their extension's case share their first alias by design; the
  // later one in byte order takes another.
  const std::vector<std::string> twins = dosNamesOf({"benchmark.pov", "benchmark.POV"});
  EXPECT_EQ(twins[1], "BEN~ELTF.POV");
  EXPECT_NE(twins[0], twins[1]);
}

TEST(DosNames, ThousandsOfNamesThatStartAlikeGetDistinctAliasesOfOneShape) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 5000; ++i) hostNames.push_back("scene number " + std::to_string(i) + ".pov");
  const std::vector<std::string> names = dosNamesOf(hostNames);
  ASSERT_EQ(names.size(), hostNames.size());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) {
    EXPECT_EQ(name.substr(0, 4), "SCE~") << name;
    EXPECT_EQ(name.substr(8), ".POV") << name;
  }
}

TEST(DosNames, OfCaseTwinsTheUsualSpellingsWinThePlainName) {
  struct Case {
    std::vector<std::string> hostNames;
    std::string plain;  // the host name that is reported as WORK
  } cases[] = {
      {{"WORK", "Work", "work"}, "WORK"},
      {{"Work", "work"}, "Work"},
      {{"WoRK", "Work"}, "Work"},  // "WoRK" sorts first but is no usual spelling
      {{"WoRK", "work"}, "work"},
      {{"WoRK", "wOrk"}, "WoRK"},  // neither is: the first in byte order
      {{"wORK"}, "wORK"},
  };
  for (const Case& c : cases) {
    testing::Workspace ws(false);
    for (const std::string& name : c.hostNames) fs::create_directory(ws / name);
    const auto names = namesOf(ws.path());
    EXPECT_EQ(names.at(c.plain), "WORK") << c.plain;
    // Every path spelling leads to the entry that holds the plain name.
    for (const char* dos : {"WORK", "C:WORK\\"})
      EXPECT_EQ(resolveDosPath(dos, ws.path(), PathUse::Existing), ws / c.plain) << c.plain << " " << dos;
    for (const auto& [host, dos] : names) {
      if (host != c.plain) {
        EXPECT_EQ(resolveDosPath(dos, ws.path(), PathUse::Existing), ws / host) << dos;
      }
    }
  }
}

TEST(DosNames, PlainNamesAreValidEightDotThreeNamesOfSafeCharacters) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"A", true},         {"ABCDEFGH.XYZ", true}, {"a_b-c.d", true}, {"-RF.POV", true},
               {"ABCDEFGHI", false}, {"A.XYZW", false},      {"A.", false},     {".A", false},
               {"A.B.C", false},     {"A B.C", false},      {"A~1.POV", false}, {"A$.POV", false},
               {"", false},          {"caf\xc3\xa9", false}};
  for (const Case& c : cases) EXPECT_EQ(dosworld::isPlainDosName(c.name), c.plain) << c.name;
}

TEST(DosPaths, EveryReportedNameLeadsBackToItsOwnEntryInAnyLetterCase) {
  testing::Workspace ws(false);
  makeFixture(ws.path());
  for (const auto& [host, dos] : namesOf(ws.path())) {
    EXPECT_EQ(resolveDosPath(dos, ws.path(), PathUse::Existing), ws / host) << dos;
    // Another letter case finds it too, unless that spelling is itself another host name.
    const std::string lower = dosworld::lowerCase(dos);
    EXPECT_EQ(resolveDosPath(lower, ws.path(), PathUse::Existing), ws / (kExpectedNames.contains(lower) ? lower : host))
        << dos;
    EXPECT_EQ(resolveDosPath(dos, ws.path(), PathUse::MayCreate), ws / host) << dos;
  }
}

TEST(DosPaths, MapOntoTheHost) {
  testing::Workspace ws(false);
  makeFixture(ws.path());
  ws.write("OLD.POV/Inner.Pov", "");
  // The workspace's own path written the DOS way: upper case, "\" and a drive.
  std::string dosFolder = dosworld::upperCase(ws.path().string());
  std::replace(dosFolder.begin(), dosFolder.end(), '/', '\\');

  struct Case {
    std::string path;
    PathUse use;
    std::optional<fs::path> host;
  } cases[] = {
      {"OLD.POV", PathUse::Existing, ws / "OLD.POV"},
      {"old.pov\\inner.pov", PathUse::Existing, ws / "OLD.POV/Inner.Pov"},
      {"OLD.POV/INNER.POV", PathUse::Existing, ws / "OLD.POV/Inner.Pov"},
      {"C:" + dosFolder + "\\OLD.POV\\INNER.POV", PathUse::Existing, ws / "OLD.POV/Inner.Pov"},
      {dosFolder + "\\\\BEN~9U8F.POV", PathUse::Existing, ws / "benchmark_two.pov"},
      {"C:SCENE.POV", PathUse::Existing, ws / "scene.pov"},  // a drive alone: the current folder
      {"BENCHMARK.POV", PathUse::Existing, ws / "benchmark.pov"},  // a long name typed in upper case
      {"MY SCENE.POV", PathUse::Existing, ws / "my scene.pov"},
      {"readme.txt", PathUse::Existing, ws / "readme.txt"},  // written as on the host
      {"Readme.txt", PathUse::Existing, ws / "Readme.txt"},
      {"README.TXT", PathUse::Existing, ws / "README.TXT"},
      {"REA~LBCO.TXT", PathUse::Existing, ws / "readme.txt"},
      {".hidden.pov", PathUse::Existing, ws / ".hidden.pov"},  // not shown, still found as written
      {"pipe.pov", PathUse::Existing, ws / "pipe.pov"},
      {"PIPE.POV", PathUse::Existing, std::nullopt},  // DOS does not see the fifo
      {"OLD.POV\\..\\SCENE.POV", PathUse::Existing, ws / "OLD.POV/../scene.pov"},
      {".\\SCENE.POV", PathUse::Existing, ws / "./scene.pov"},
      {"", PathUse::Existing, ws.path()},
      {"\\", PathUse::Existing, fs::path("/")},
      {"C:\\", PathUse::Existing, fs::path("/")},
      {"NEW.TXT", PathUse::Existing, std::nullopt},
      {"NEW.TXT", PathUse::MayCreate, ws / "new.txt"},
      {"Old.Pov\\New File.TXT", PathUse::MayCreate, ws / "OLD.POV/new file.txt"},
      {"MISSING\\NEW.TXT", PathUse::MayCreate, std::nullopt},
      {"SCENE.POV\\X", PathUse::MayCreate, std::nullopt},  // a file is no folder
      {std::string("SCENE.POV\0X", 11), PathUse::MayCreate, std::nullopt},
  };
  // The same with a spelling memo, as the file world keeps one: empty, then holding the answers.
  for (fs::path folder : {ws.path(), ws / "OLD.POV"}) makeSettled(folder);
  dosworld::SpellingMemo memo;
  for (int round = 0; round < 3; ++round)
    for (const Case& c : cases)
      EXPECT_EQ(resolveDosPath(c.path, ws.path(), c.use, round == 0 ? nullptr : &memo), c.host) << c.path << " " << round;
}

// The memo only saves look-ups: whatever comes, goes or is renamed beside a remembered folder,
// a path finds what it would find without one, also when the clock does not show the change.
TEST(DosPaths, ASpellingMemoNeverChangesWhatAPathFinds) {
  testing::Workspace ws(false);
  ws.write("Work/Scenes/x.pov", "");
  for (fs::path folder : {ws.path(), ws / "Work", ws / "Work/Scenes"}) makeSettled(folder);
  dosworld::SpellingMemo memo;
  const auto find = [&] { return resolveDosPath("WORK\\SCENES\\X.POV", ws.path(), PathUse::Existing, &memo); };
  EXPECT_EQ(find(), ws / "Work/Scenes/x.pov");
  EXPECT_EQ(find(), ws / "Work/Scenes/x.pov");

  ws.write("Work/SCENES/X.POV", "");  // the upper-case twin wins the name
  EXPECT_EQ(find(), ws / "Work/SCENES/X.POV");
  fs::remove_all(ws / "Work/SCENES");
  EXPECT_EQ(find(), ws / "Work/Scenes/x.pov");
  fs::rename(ws / "Work/Scenes", ws / "Work/scenes");
  EXPECT_EQ(find(), ws / "Work/scenes/x.pov");
  fs::rename(ws / "Work/scenes", ws / "Work/Scenes");

  // A folder changed a moment ago is not remembered: a change in the same step of a coarse
  // clock (here the time set back as it was) still shows.
  const auto changed = fs::last_write_time(ws / "Work");
  EXPECT_EQ(find(), ws / "Work/Scenes/x.pov");
  ws.write("Work/SCENES/X.POV", "");
  fs::last_write_time(ws / "Work", changed);
  EXPECT_EQ(find(), ws / "Work/SCENES/X.POV");

  // Folder and file gone: nothing found, memo or not.
  fs::remove_all(ws / "Work");
  EXPECT_EQ(find(), std::nullopt);
}

TEST(DosPaths, ABareNameFindsTheProgramsFilesAndCreatesNewOnesInLowerCase) {
  testing::Workspace ws(false);
  ws.write("RAYDECK.CFG", "upper");
  ws.write("benchmark.pov", "long");
  ws.write("readme", "plain");
  PosixFileWorld files(ws.path());

  EXPECT_EQ(testing::stringOf(files.readFile("raydeck.cfg", FileOpen::MustExist, 0, 100)), "upper");
  EXPECT_EQ(testing::stringOf(files.readFile("BEN~ELTF.POV", FileOpen::MustExist, 0, 100)), "long");
  EXPECT_EQ(testing::stringOf(files.readFile("README", FileOpen::MustExist, 0, 100)), "plain");

  const std::vector<std::uint8_t> bytes = testing::bytesOf("new");
  files.replaceFile("BEN~ELTF.POV", bytes);  // the alias replaces the file it stands for
  EXPECT_EQ(ws.read("benchmark.pov"), "new");
  files.replaceFile("CTRL.BAT", bytes);
  EXPECT_EQ(ws.read("ctrl.bat"), "new");
  EXPECT_FALSE(ws.exists("CTRL.BAT"));
  files.readFile("NEW.CFG", FileOpen::CreateIfMissing, 0, 1);
  EXPECT_TRUE(ws.exists("new.cfg"));

  EXPECT_THROW(files.readFile("NONE.CFG", FileOpen::MustExist, 0, 1), FileError);
  try {
    files.replaceFile("NOWHERE\\CTRL.BAT", bytes);
    ADD_FAILURE() << "a missing folder was accepted";
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "Path not found");
  }
  EXPECT_FALSE(ws.exists("nowhere\\ctrl.bat"));
}

}  // namespace
}  // namespace raydeck
