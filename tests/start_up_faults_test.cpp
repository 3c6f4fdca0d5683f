// The program's own files when they are not what they should be: a record that could be read
// but never saved (write-protected, in a read-only folder, something else at the save's
// temporary name), a FIFO, a device or a folder in the place of the record or the font. Each
// stops the program at start-up, before anything is drawn or written, with the file named;
// none waits. And a link planted at a save's temporary name never has its target written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "record/settings.h"
#include "platform/headless.h"
#include "platform/posix_files.h"
#include "replay.h"
#include "support/child_run.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::Workspace;
namespace fs = std::filesystem;

std::vector<std::uint8_t> someRecord() {
  Settings s;
  s.path(kPovFiles) = "SCENES";
  s.path(kTgaFiles) = "IMAGES";
  s.path(kPovrayExe) = "/USR/BIN";
  s.selectedFile = {"CHESS", "", "", ""};
  s.resolutionIndex = 2;
  return encodeSettings(s);
}

// Every entry of the folder (hidden ones too) with the size and a hash of each regular file's
// bytes: what a run that stops at start-up must leave exactly as it was.
std::map<std::string, std::string> snapshot(const Workspace& ws) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(ws.path())) {
    const std::string name = entry.path().filename();
    if (!entry.is_regular_file() || entry.is_symlink()) {
      entries[name] = "(not a file)";
      continue;
    }
    const std::string bytes = ws.read(name);
    entries[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return entries;
}

// The whole program on the headless display with the replay script; returns its error report.
std::string replayErrors(const Workspace& ws, std::string_view script, ReplayOutcome& outcome) {
  std::ostringstream out, err;
  HeadlessPlatform platform(ws.path(), out);
  for (auto& event : parseReplayScript(script)) platform.push(std::move(event));
  outcome = runReplay(platform, out, err);
  return err.str();
}

void makeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

TEST(StartUpFaults, AFileTheProgramCannotUseStopsItBeforeAnythingIsDrawnOrWritten) {
  struct Case {
    const char* name;
    std::function<void(const Workspace&)> prepare;
    bool unprivileged;  // the case is about permissions, which root passes
    const char* error;
  };
  const auto record = [](const Workspace& ws) { ws.write("raydeck.cfg", someRecord()); };
  const auto readOnlyFolder = [](const Workspace& ws) { fs::permissions(ws.path(), fs::perms(0555)); };
  const Case cases[] = {
      {"write-protected record",
       [&](const Workspace& ws) {
         record(ws);
         fs::permissions(ws / "raydeck.cfg", fs::perms(0444));
       },
       true, "raydeck.cfg: Permission denied"},
      // The save replaces the file, so the folder must take the temporary file beside it.
      {"record in a read-only folder",
       [&](const Workspace& ws) {
         record(ws);
         fs::permissions(ws / "raydeck.cfg", fs::perms(0666));
         readOnlyFolder(ws);
       },
       true, "raydeck.cfg: Permission denied"},
      {"no record in a read-only folder", readOnlyFolder, true, "raydeck.cfg: Permission denied"},
      {"a folder at the save's temporary name",
       [&](const Workspace& ws) {
         record(ws);
         fs::create_directory(ws / ".raydeck.cfg.new");
       },
       false, "raydeck.cfg: File exists"},
      {"FIFO as record", [](const Workspace& ws) { makeFifo(ws / "raydeck.cfg"); }, false,
       "raydeck.cfg: Not a regular file"},
      {"device as record", [](const Workspace& ws) { fs::create_symlink("/dev/zero", ws / "raydeck.cfg"); }, false,
       "raydeck.cfg: Not a regular file"},
      {"folder as record", [](const Workspace& ws) { fs::create_directory(ws / "raydeck.cfg"); }, false,
       "raydeck.cfg: Is a directory"},
      {"FIFO as font",
       [&](const Workspace& ws) {
         record(ws);
         ws.remove("RAYDECK.fnt");
         makeFifo(ws / "RAYDECK.fnt");
       },
       false, "RAYDECK.fnt: Not a regular file"},
      {"device as font",
       [&](const Workspace& ws) {
         record(ws);
         ws.remove("RAYDECK.fnt");
         fs::create_symlink("/dev/zero", ws / "RAYDECK.fnt");
       },
       false, "RAYDECK.fnt: Not a regular file"},
      {"folder as font",
       [&](const Workspace& ws) {
         ws.remove("RAYDECK.fnt");
         fs::create_directory(ws / "RAYDECK.fnt");
       },
       false, "RAYDECK.fnt: Not a regular file"},
  };
  // A shot before the first press, a change, then RENDER: none of it may happen.
  const std::string script = "shot first.png\nclick 497 142\nclick 550 400\n";
  for (const Case& c : cases) {
    Workspace ws;
    fs::permissions(ws.path(), fs::perms::all);  // the unprivileged child works in it too
    c.prepare(ws);
    const auto before = snapshot(ws);
    const testing::ChildRun run = testing::runInChild(
        [&] {
          ReplayOutcome outcome = ReplayOutcome::Ended;
          const std::string err = replayErrors(ws, script, outcome);
          return outcome == ReplayOutcome::Failed ? err : "not stopped: " + err;
        },
        c.unprivileged);
    fs::permissions(ws.path(), fs::perms::all);
    EXPECT_TRUE(run.finished) << c.name << ": " << run.report;
    EXPECT_EQ(run.report, "raydeck: " + std::string(c.error) + "\n") << c.name;
    EXPECT_EQ(snapshot(ws), before) << c.name << ": the folder changed (a shot, CTRL.BAT or the record)";
  }
}

// Every way of opening refuses at once what is not a regular file: a FIFO with no writer (which
// a plain open waits for), a FIFO whose writer never writes (which a plain read waits for), a
// device and a folder.
TEST(StartUpFaults, EveryOpenModeRefusesWhatIsNotARegularFileWithoutWaiting) {
  const FileOpen modes[] = {FileOpen::MustExist, FileOpen::CreateIfMissing, FileOpen::ReadCreatingIfMissing,
                            FileOpen::CreateForReplacing};
  Workspace ws(false);
  makeFifo(ws / "silent");
  makeFifo(ws / "held");
  fs::create_symlink("/dev/zero", ws / "zero");
  fs::create_directory(ws / "folder");
  const std::map<std::string, std::string> expected = {
      {"silent", "Not a regular file"}, {"held", "Not a regular file"}, {"zero", "Not a regular file"}};
  const testing::ChildRun run = testing::runInChild(
      [&] {
        // A writer that holds "held" open and never writes.
        const int writer = ::open((ws / "held").c_str(), O_RDWR);
        std::string report;
        for (const FileOpen mode : modes) {
          for (const char* name : {"silent", "held", "zero", "folder"}) {
            PosixFileWorld files(ws.path());
            try {
              files.readFile(name, mode, 0, 1000);
              report += std::string(name) + " was read; ";
            } catch (const FileError& error) {
              const std::string reason = error.reason();
              const bool folderRefused = std::string(name) == "folder" &&
                                         (reason == "Not a regular file" || reason == std::strerror(EISDIR));
              if (!folderRefused && reason != expected.at(name)) report += std::string(name) + ": " + reason + "; ";
            }
          }
        }
        ::close(writer);
        return report;
      },
      false, 10);
  EXPECT_TRUE(run.finished) << run.report;
  EXPECT_EQ(run.report, "");
  // Nothing was created beside them, not even the temporary the record's check makes.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(ws.path())) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"folder", "held", "silent", "zero"}));
}

TEST(StartUpFaults, ALinkPlantedAtASaveTemporaryNameIsReplacedNotWrittenThrough) {
  // A clean run gives the files the hand-off writes.
  const std::string script = "click 497 142\nclick 550 400\n";
  Workspace clean;
  clean.write("raydeck.cfg", someRecord());
  ASSERT_EQ(clean.replay(script).outcome, ReplayOutcome::Ended);

  Workspace ws;
  ws.write("raydeck.cfg", someRecord());
  ws.write("victim.txt", "the victim's bytes");
  // One link to an existing file, one to a name that does not exist yet.
  fs::create_symlink(ws / "victim.txt", ws / ".raydeck.cfg.new");
  fs::create_symlink(ws / "created-through-link", ws / ".ctrl.bat.new");
  const auto run = ws.replay(script);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(ws.read("victim.txt"), "the victim's bytes");
  EXPECT_FALSE(fs::exists(ws / "created-through-link"));
  EXPECT_EQ(ws.read("raydeck.cfg"), clean.read("raydeck.cfg"));
  EXPECT_EQ(ws.read("ctrl.bat"), clean.read("ctrl.bat"));
  EXPECT_FALSE(fs::is_symlink(ws / "raydeck.cfg"));
  for (const auto& entry : fs::directory_iterator(ws.path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path() << " is left";
}

}  // namespace
}  // namespace raydeck
