// Faults at the file services during a hand-off, injected through PosixFileWorld's fault hook
// into a whole run of the program: a write of CTRL.BAT or raydeck.cfg that fails at each step
// of its replacement (disk full, permission denied, read-only folder), and the process killed
// at each step. Whatever happens, each file holds exactly its old or its new content, no
// temporary file is left beside it by a failure, and a failure ends the run with the file and
// the reason named.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "record/settings.h"
#include "platform/dos_world.h"
#include "platform/headless.h"
#include "platform/posix_files.h"
#include "replay.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::Workspace;

constexpr ReplaceStep kSteps[] = {ReplaceStep::CreateTemporary, ReplaceStep::Write, ReplaceStep::Sync,
                                  ReplaceStep::Close, ReplaceStep::Rename, ReplaceStep::SyncFolder};

const char* stepName(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::CreateTemporary: return "create";
    case ReplaceStep::Write: return "write";
    case ReplaceStep::Sync: return "fsync";
    case ReplaceStep::Close: return "close";
    case ReplaceStep::Rename: return "rename";
    case ReplaceStep::SyncFolder: return "folder fsync";
  }
  return "?";
}

// Every hand-off writes CTRL.BAT and then saves raydeck.cfg. WRITE TO FILE is toggled first so
// that the new record differs from the old one.
struct HandOff {
  const char* name;
  std::string script;
};
const std::string kToggleWriteToFile = "click 497 142\n";
const HandOff kHandOffs[] = {
    {"render", kToggleWriteToFile + "click 550 400\n"},
    {"edit", kToggleWriteToFile + "click 15 25\n"},  // writes the name "CTRL.BAT" in upper case
    {"batch button", kToggleWriteToFile + "click 105 57\n"},
    {"quit", kToggleWriteToFile + "click 600 462\n"},
};

// The two files of a hand-off, as the hook meets their DOS names.
enum class Target { Script, Settings };
const char* targetName(Target target) { return target == Target::Script ? "CTRL.BAT" : "raydeck.cfg"; }
bool isTarget(std::string_view dosName, Target target) {
  return dosworld::upperCase(dosName) == dosworld::upperCase(targetName(target));
}

const std::string kOldScript = "@echo off\r\nREM the old script\r\nPOV\r\n";

std::vector<std::uint8_t> oldRecord() {
  Settings s;
  s.path(kPovFiles) = "C:\\SCENES";
  s.path(kIncFiles) = "C:\\INCLUDE";
  s.path(kTgaFiles) = "C:\\TGA";
  s.path(kPovrayExe) = "C:\\POVRAY";
  s.path(kRaydeckExe) = "C:\\RAYDECK";
  s.path(kEditor) = "EDIT";
  s.selectedFile = {"CHESS", "COLORS", "PART", "README"};
  s.batchButtons[0].title = "LIST";
  s.batchButtons[0].lines[0] = "DIR";
  return encodeSettings(s);
}

// A folder as the program finds it before the hand-off: the data files, the old record and
// the script of an earlier turn.
void prepare(const Workspace& ws) {
  ws.write("raydeck.cfg", oldRecord());
  ws.write("ctrl.bat", kOldScript);
}

std::set<std::string> entriesOf(const Workspace& ws) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ws.path())) names.insert(entry.path().filename());
  return names;
}
const std::set<std::string> kFilesAfterAHandOff = {"RAYDECK.fnt", "raydeck.hlp", "ctrl.bat", "raydeck.cfg"};

struct FaultedRun {
  ReplayOutcome outcome = ReplayOutcome::Failed;
  std::string err;
};

// One run of the whole program on a headless display whose file world has `hook`.
FaultedRun replayWithHook(const Workspace& ws, std::string_view script, ReplaceFaultHook hook) {
  std::ostringstream out, err;
  HeadlessPlatform platform(ws.path(), out);
  platform.files().setReplaceFaultHook(std::move(hook));
  for (auto& event : parseReplayScript(script)) platform.push(std::move(event));
  FaultedRun run;
  run.outcome = runReplay(platform, out, err);
  run.err = err.str();
  return run;
}

// What the hand-off writes when nothing fails.
struct Written {
  std::string script, record;
};
Written cleanRun(const HandOff& handOff) {
  Workspace ws;
  prepare(ws);
  const auto run = ws.replay(handOff.script);
  EXPECT_EQ(run.outcome, ReplayOutcome::Ended) << handOff.name << ": " << run.err;
  return {ws.read("ctrl.bat"), ws.read("raydeck.cfg")};
}

TEST(FileFaults, AFailedWriteLeavesEachFileOldOrNewAndNamesTheFile) {
  const int errors[] = {ENOSPC, EACCES, EROFS};
  const std::string oldCfg = testing::stringOf(oldRecord());
  int cases = 0;
  for (const HandOff& handOff : kHandOffs) {
    const Written fresh = cleanRun(handOff);
    ASSERT_NE(fresh.record, oldCfg) << handOff.name << ": the hand-off must change the record";
    ASSERT_NE(fresh.script, kOldScript);
    for (Target target : {Target::Script, Target::Settings}) {
      for (ReplaceStep step : kSteps) {
        for (int error : errors) {
          const std::string what = std::string(handOff.name) + ", " + targetName(target) + ", " + stepName(step) +
                                   ": " + std::strerror(error);
          Workspace ws;
          prepare(ws);
          int injected = 0;
          const auto run = replayWithHook(ws, handOff.script, [&](std::string_view name, ReplaceStep at) {
            if (at != step || !isTarget(name, target)) return 0;
            ++injected;
            return error;
          });
          ++cases;
          ASSERT_EQ(injected, 1) << what;
          EXPECT_EQ(entriesOf(ws), kFilesAfterAHandOff) << what << ": a temporary file is left";
          if (step == ReplaceStep::SyncFolder) {
            // The file already holds its new content: the folder's flush failing is no failure.
            EXPECT_EQ(run.outcome, ReplayOutcome::Ended) << what << ": " << run.err;
            EXPECT_EQ(ws.read("ctrl.bat"), fresh.script) << what;
            EXPECT_EQ(ws.read("raydeck.cfg"), fresh.record) << what;
            continue;
          }
          EXPECT_EQ(run.outcome, ReplayOutcome::Failed) << what;
          // The name as the program gave it, and the system's reason.
          const std::string dosName = target == Target::Settings           ? "raydeck.cfg"
                                      : std::string(handOff.name) == "edit" ? "CTRL.BAT"
                                                                            : "ctrl.bat";
          EXPECT_EQ(run.err, "raydeck: " + dosName + ": " + std::strerror(error) + "\n") << what;
          // A failed script stops the hand-off before the record is saved; a failed record
          // leaves the new script, which the launcher does not run after a failed program.
          EXPECT_EQ(ws.read("ctrl.bat"), target == Target::Script ? kOldScript : fresh.script) << what;
          EXPECT_EQ(ws.read("raydeck.cfg"), oldCfg) << what;
        }
      }
    }
  }
  EXPECT_EQ(cases, 4 * 2 * 6 * 3);
}

// The hand-off in a child process that is killed at one step of one file's replacement.
// Returns how the child ended.
int runKilledAt(const Workspace& ws, const HandOff& handOff, Target target, ReplaceStep step) {
  const pid_t child = ::fork();
  if (child == 0) {
    replayWithHook(ws, handOff.script, [&](std::string_view name, ReplaceStep at) {
      if (at == step && isTarget(name, target)) ::kill(::getpid(), SIGKILL);
      return 0;
    });
    ::_exit(0);  // the step was never reached
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(FileFaults, AProcessKilledAtAnyStepLeavesEachFileOldOrNew) {
  const std::string oldCfg = testing::stringOf(oldRecord());
  for (const HandOff& handOff : kHandOffs) {
    const Written fresh = cleanRun(handOff);
    for (Target target : {Target::Script, Target::Settings}) {
      for (ReplaceStep step : kSteps) {
        const std::string what = std::string(handOff.name) + ", " + targetName(target) + ", killed before " +
                                 stepName(step);
        Workspace ws;
        prepare(ws);
        const int status = runKilledAt(ws, handOff, target, step);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what << ": status " << status;
        // Only the rename makes the new content the file's.
        const bool renamed = step == ReplaceStep::SyncFolder;
        const bool scriptNew = target == Target::Settings || renamed;
        EXPECT_EQ(ws.read("ctrl.bat"), scriptNew ? fresh.script : kOldScript) << what;
        EXPECT_EQ(ws.read("raydeck.cfg"), target == Target::Settings && renamed ? fresh.record : oldCfg) << what;
        // A kill leaves at most the hidden half-written file, which DOS never sees and the
        // next save of that file replaces.
        std::set<std::string> extra;
        for (const auto& name : entriesOf(ws))
          if (!kFilesAfterAHandOff.contains(name)) extra.insert(name);
        EXPECT_LE(extra.size(), 1u) << what;
        for (const auto& name : extra) EXPECT_EQ(name.front(), '.') << what << ": " << name;
        for (const auto& entry : dosworld::listFolder(ws.path()))
          EXPECT_NE(entry.hostName.front(), '.') << what;
        const std::string left = ws.read("raydeck.cfg");
        const auto again = ws.replay("click 600 462\n");
        EXPECT_EQ(again.outcome, ReplayOutcome::Ended) << what << ": " << again.err;
        EXPECT_EQ(ws.read("ctrl.bat"), "@echo on\r\n") << what << ", run again";
        EXPECT_EQ(ws.read("raydeck.cfg"), left) << what << ", run again";
        // The next save takes over what the killed one left: nothing piles up.
        for (const auto& name : entriesOf(ws)) EXPECT_TRUE(kFilesAfterAHandOff.contains(name)) << what << ": " << name;
      }
    }
  }
}

// Without a hook, and with one that lets every step go on, replaceFile does exactly the same.
TEST(FileFaults, AHookThatLetsEveryStepGoOnChangesNothing) {
  for (const HandOff& handOff : kHandOffs) {
    const Written fresh = cleanRun(handOff);
    Workspace ws;
    prepare(ws);
    std::vector<ReplaceStep> seen;
    const auto run = replayWithHook(ws, handOff.script, [&](std::string_view, ReplaceStep at) {
      seen.push_back(at);
      return 0;
    });
    EXPECT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(ws.read("ctrl.bat"), fresh.script);
    EXPECT_EQ(ws.read("raydeck.cfg"), fresh.record);
    EXPECT_EQ(entriesOf(ws), kFilesAfterAHandOff);
    // Each file once through every step, in order (one write call each).
    std::vector<ReplaceStep> expected(std::begin(kSteps), std::end(kSteps));
    expected.insert(expected.end(), std::begin(kSteps), std::end(kSteps));
    EXPECT_EQ(seen, expected) << handOff.name;
  }
}

// A write-protected raydeck.cfg or CTRL.BAT is not replaced behind its protection: the save
// fails with the file's name and the reason, and the file keeps its bytes. Root may write any
// file, so as root the check runs in a child that has given up root.
TEST(FileFaults, AWriteProtectedFileIsNotReplaced) {
  for (const char* name : {"raydeck.cfg", "ctrl.bat"}) {
    Workspace ws;
    ws.write(name, std::string("old bytes"));
    std::filesystem::permissions(ws / name, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
    std::filesystem::permissions(ws.path(), std::filesystem::perms::all);
    const auto attempt = [&] {
      PosixFileWorld world(ws.path());
      const std::vector<std::uint8_t> bytes(36150, 'x');
      try {
        world.replaceFile(name, bytes);
      } catch (const FileError& error) {
        return error.file() == name && error.reason() == std::strerror(EACCES);
      }
      return false;
    };
    if (::geteuid() == 0) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const bool refused = ::setgid(65534) == 0 && ::setuid(65534) == 0 && attempt();
        ::_exit(refused ? 0 : 1);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": the save was not refused";
    } else {
      EXPECT_TRUE(attempt()) << name << ": the save was not refused";
    }
    EXPECT_EQ(ws.read(name), "old bytes") << name;
  }
}

}  // namespace
}  // namespace raydeck
