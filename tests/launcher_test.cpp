// The launcher's batch interpreter (lines, SET, CD, ECHO, REM, %NAME%, the POV line), the
// translation of host commands for /bin/sh with POV-Ray 3.7's switches, and the starter workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "record/settings.h"
#include "launcher/batch_command.h"
#include "launcher/batch_interpreter.h"
#include "launcher/batch_script.h"
#include "launcher/starter_workspace.h"
#include "support/workspace.h"

namespace raydeck::launcher {
namespace {

namespace fs = std::filesystem;

// Checks how a DOS-style batch script is split and run, how a command line becomes one line for
// /bin/sh, and how a new workspace is filled. The small parsing steps are tested on plain strings
// first; runBatch then runs whole scripts against a RecordingHost, which logs what it is asked
// instead of doing it. The translation tests give translateCommand a CommandWorld built from
// in-memory maps, so paths and programs resolve without touching the disk and nothing is started.
// The workspace tests do work on real folders. Most tests walk a table of cases and stream the
// input into the failure message, so a failing row names itself.
TEST(BatchLines, EndAtCrLfOrALoneLfAndStopAtCtrlZ) {
  EXPECT_EQ(splitBatchLines("@echo off\r\nPOV\r\n"), (std::vector<std::string>{"@echo off", "POV"}));
  EXPECT_EQ(splitBatchLines("a\nb\r\nc"), (std::vector<std::string>{"a", "b", "c"}));
  // A blank line inside the script is kept as an empty string, but the CR LF that ends the last
  // line does not start another one: three line ends here give three lines, not four.
  EXPECT_EQ(splitBatchLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(splitBatchLines("a\rb\r\n"), (std::vector<std::string>{"a\rb"}));  // a lone CR is no line end
  // The literal is written in two pieces because a hex escape takes every hex digit that follows:
  // "\x1Ab" would be read as one number. Text after Ctrl-Z is dropped even though a complete line
  // follows.
  EXPECT_EQ(splitBatchLines("a\r\n\x1A" "b\r\n"), (std::vector<std::string>{"a"}));
  // The length of 9 is given because a string built from the bare literal would end at the NUL,
  // after "ED". The NUL itself is expected to come out as a blank.
  EXPECT_EQ(splitBatchLines(std::string("ED\0IT X\r\n", 9)), (std::vector<std::string>{"ED IT X"}));
  EXPECT_TRUE(splitBatchLines("").empty());
}

TEST(BatchExpansion, ReplacesVariablesWhateverTheirCase) {
  // The entries mix upper and lower case on purpose: "home" has to be found by %HOME%, and
  // %povfile% has to find POVFILE.
  BatchEnvironment env = BatchEnvironment::fromEntries({"POVFILE=CHESS", "home=/home/anna", "EMPTY="});
  struct Case {
    const char* line;
    const char* expanded;
  };
  // The line is read once from left to right and the result is not expanded again. In
  // "%%POVFILE%%" the first pair gives "%", POVFILE is then plain text, and the last pair gives
  // "%", so the name survives instead of turning into CHESS. A digit after "%" is swallowed
  // together with it, which leaves two blanks in "ECHO  AND X".
  const Case cases[] = {
      {"COPY %POVFILE%.POV A:", "COPY CHESS.POV A:"},
      {"%povfile%%PovFile%", "CHESSCHESS"},
      {"CD %HOME%", "CD /home/anna"},
      {"ECHO [%MISSING%]", "ECHO []"},
      {"ECHO 100%% DONE", "ECHO 100% DONE"},
      {"ECHO %%POVFILE%%", "ECHO %POVFILE%"},
      {"ECHO 50%", "ECHO 50"},           // a lone % is dropped
      {"ECHO %1 AND %9X", "ECHO  AND X"},  // no batch parameters
      {"ECHO %EMPTY%.", "ECHO ."},
  };
  for (const auto& c : cases) EXPECT_EQ(expandVariables(c.line, env), c.expanded) << c.line;
}

TEST(BatchEnvironmentTest, SetStoresUpperCaseNamesAndAnEmptyValueRemoves) {
  BatchEnvironment env = BatchEnvironment::fromEntries({"Path=/bin", "X=1"});
  env.set("path", "/usr/bin");
  env.set("povrayopt", "+ft");
  // Setting an empty value is how a script unsets a variable, so X must vanish from entries() and
  // get() must return no value rather than an empty string.
  env.set("X", "");
  EXPECT_EQ(env.entries(), (std::vector<std::string>{"PATH=/usr/bin", "POVRAYOPT=+ft"}));
  EXPECT_EQ(env.get("PovRayOpt"), "+ft");
  EXPECT_FALSE(env.get("X"));
}

TEST(BatchStatements, AreRecognisedAsDosReadsThem) {
  struct Case {
    const char* line;
    StatementKind kind;
    bool quiet;
    const char* text;
    const char* value;
  };
  using K = StatementKind;
  // Keywords match as whole words: REMARK and CDPLAYER are commands, and "echo off the record"
  // prints text because more follows "off". "CD.." and "ECHO." need no blank. SET splits at the
  // first "=" and trims the name but not the value, so "set a = b=c" gives "a" and " b=c". An ECHO
  // with a redirection is handed on whole as a command. POV counts as the ending line when it
  // stands alone, so "POVRAY +iX.POV" remains a command.
  const Case cases[] = {
      {"@echo off", K::EchoOff, true, "", ""},
      {"ECHO ON", K::EchoOn, false, "", ""},
      {"echo", K::EchoState, false, "", ""},
      {"ECHO Hello  there", K::Echo, false, "Hello  there", ""},
      {"ECHO.", K::Echo, false, "", ""},
      {"echo off the record", K::Echo, false, "off the record", ""},
      {"ECHO %X% > C:\\LAST.TXT", K::Command, false, "ECHO %X% > C:\\LAST.TXT", ""},
      {"REM anything %& | >", K::Rem, false, "", ""},
      {"REMARK", K::Command, false, "REMARK", ""},
      {":LOOP", K::Label, false, "", ""},
      {"SET POVFILE=CHESS", K::Set, false, "POVFILE", "CHESS"},
      {"set a = b=c", K::Set, false, "a", " b=c"},
      {"SET POVFILE=", K::Set, false, "POVFILE", ""},
      {"SET", K::SetList, false, "", ""},
      {"SET POV", K::SetShow, false, "POV", ""},
      {"cd C:\\RAYDECK", K::Cd, false, "C:\\RAYDECK", ""},
      {"CD..", K::Cd, false, "..", ""},
      {"CHDIR \\", K::Cd, false, "\\", ""},
      {"CD", K::CdShow, false, "", ""},
      {"CDPLAYER", K::Command, false, "CDPLAYER", ""},
      {"POV", K::Pov, false, "", ""},
      {"  @pov  ", K::Pov, true, "", ""},
      {"POVRAY +iX.POV", K::Command, false, "POVRAY +iX.POV", ""},
      {"PAUSE", K::Pause, false, "", ""},
      {"  @  NANO X.POV  ", K::Command, true, "NANO X.POV", ""},
      {"   ", K::Empty, false, "", ""},
  };
  // All four fields are compared for each row, so a kind that carries no text or value must leave
  // them empty. The lines are parsed as written: %X% is still unexpanded in the result.
  for (const auto& c : cases) {
    const Statement s = parseStatement(c.line);
    EXPECT_EQ(s.kind, c.kind) << c.line;
    EXPECT_EQ(s.quiet, c.quiet) << c.line;
    EXPECT_EQ(s.text, c.text) << c.line;
    EXPECT_EQ(s.value, c.value) << c.line;
  }
}

// A host that records what the interpreter asked of it.
class RecordingHost : public BatchHost {
 public:
  // Echoed lines, ECHO output and messages land here together in the order they were printed, so a
  // test can check how they interleave.
  std::vector<std::string> printed;
  std::vector<std::string> commands;  // each with the value of POVFILE it saw
  std::string folder = "C:\\";
  // The folders that changeFolder accepts. They are compared exactly, so a script has to spell
  // them in upper case as here.
  std::vector<std::string> folders{"C:\\", "C:\\RAYDECK"};
  int pauses = 0;

  // Builds a string of its own from the view, since the text behind the view need not outlive the
  // call.
  void print(std::string_view line) override { printed.emplace_back(line); }
  std::string prompt() override { return folder + ">"; }
  // Returns false and leaves the current folder as it was when the name is not in the list; the
  // interpreter is expected to report that and go on.
  bool changeFolder(std::string_view dos) override {
    for (const auto& f : folders)
      if (f == dos) {
        folder = f;
        return true;
      }
    return false;
  }
  std::string currentFolderName() override { return folder; }
  // Counts and returns at once, so a script with PAUSE does not wait for a key during the test.
  void pause() override { ++pauses; }
  // Reads POVFILE at the moment of the call, which shows whether earlier SET lines had taken
  // effect by then. "-" stands for a variable that is not set, and that includes one emptied by
  // "SET POVFILE=".
  void runCommand(std::string_view line, const BatchEnvironment& env) override {
    commands.push_back(std::string(line) + " [" + env.get("POVFILE").value_or("-") + "]");
  }
};

TEST(BatchRun, TheRenderScriptSetsTheOptionsRunsPovRayAndComesBack) {
  RecordingHost host;
  BatchEnvironment env;
  const auto end = runBatch(
      "@echo off\r\nSET POVRAYOPT=+ft -c +x +v -d +q9 -a +w80 +h50 +lC:\\INCLUDE\r\n"
      "C:\\POVRAY\\povray +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\CHESS.TGA\r\nPOV\r\n",
      env, host);
  EXPECT_EQ(end, BatchEnd::PovLine);
  // The SET and POV lines must not appear among the commands: the interpreter deals with them
  // itself. The POV-Ray line arrives as written, because its translation for the shell is a
  // separate step, tested with translateCommand.
  EXPECT_EQ(host.commands, (std::vector<std::string>{"C:\\POVRAY\\povray +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\CHESS.TGA [-]"}));
  // The caller's environment is changed in place, so the options outlive the script and can be
  // read by whoever translates the command.
  EXPECT_EQ(env.get("POVRAYOPT"), "+ft -c +x +v -d +q9 -a +w80 +h50 +lC:\\INCLUDE");
  // front() on an empty vector would be undefined, but the streamed text is evaluated when the
  // check fails, and then there is at least one line.
  EXPECT_TRUE(host.printed.empty()) << host.printed.front();
}

TEST(BatchRun, NothingAfterThePovLineRuns) {
  RecordingHost host;
  BatchEnvironment env;
  // The lower-case "pov" must stop the script too. SECOND would show up among the commands and
  // LATE in the environment if the lines after it were still read.
  EXPECT_EQ(runBatch("@echo off\r\nFIRST\r\npov\r\nSECOND\r\nSET LATE=1\r\n", env, host), BatchEnd::PovLine);
  EXPECT_EQ(host.commands, (std::vector<std::string>{"FIRST [-]"}));
  EXPECT_FALSE(env.get("LATE"));
}

TEST(BatchRun, AScriptWithoutAPovLineEndsTheCycle) {
  RecordingHost host;
  BatchEnvironment env;
  EXPECT_EQ(runBatch("@echo on\r\n", env, host), BatchEnd::EndOfScript);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(host.printed.empty());
  // The last line has no line end and must run all the same. The return value tells the two
  // endings apart: PovLine for a script that reached its POV line, EndOfScript for one that ran
  // out.
  EXPECT_EQ(runBatch("@echo off\r\nA\r\nB", env, host), BatchEnd::EndOfScript);
  EXPECT_EQ(host.commands, (std::vector<std::string>{"A [-]", "B [-]"}));
}

TEST(BatchRun, TheBatchButtonScriptPassesItsVariablesToLaterLines) {
  RecordingHost host;
  BatchEnvironment env = BatchEnvironment::fromEntries({"POVFILE=OLD"});
  // Each line is expanded when its turn comes, not all in advance: COPY sees CHESS and not the OLD
  // of the start, and SHOW sees nothing once POVFILE is emptied. %incfile% is unset and leaves
  // just the "X". The blank left behind SHOW is trimmed, hence "SHOW [-]".
  runBatch("@echo off\r\nSET POVFILE=CHESS\r\nSET INCFILE=\r\nCOPY %POVFILE%.POV %incfile%X\r\n"
           "set povfile=\r\nSHOW %POVFILE%\r\ncd C:\\RAYDECK\r\nPOV\r\n",
           env, host);
  EXPECT_EQ(host.commands, (std::vector<std::string>{"COPY CHESS.POV X [CHESS]", "SHOW [-]"}));
  EXPECT_EQ(host.folder, "C:\\RAYDECK");
}

TEST(BatchRun, EchoFollowsTheScriptAndAtSignsSilenceOneLine) {
  RecordingHost host;
  BatchEnvironment env = BatchEnvironment::fromEntries({"NAME=ANNA"});
  // Echoing is on at the start and shows the prompt with the line already expanded. "ECHO OFF" is
  // still shown, since it takes effect after its own line, and RUN then is not. "@echo on" hides
  // itself, so the next line to be shown is the bare ECHO, followed by its answer "ECHO is on".
  runBatch("ECHO Hello %NAME%\r\n@ECHO quiet\r\nREM note\r\nECHO OFF\r\nECHO\r\nRUN\r\nECHO.\r\n@echo on\r\nECHO\r\n", env, host);
  EXPECT_EQ(host.printed, (std::vector<std::string>{"C:\\>ECHO Hello ANNA", "Hello ANNA", "quiet", "C:\\>REM note",
                                                     "C:\\>ECHO OFF", "ECHO is off", "", "C:\\>ECHO", "ECHO is on"}));
}

TEST(BatchRun, CdToAMissingFolderSaysSoAndGoesOn) {
  RecordingHost host;
  BatchEnvironment env;
  runBatch("@echo off\r\ncd C:\\NOWHERE\r\nA\r\nCD C:\\RAYDECK\r\nCD\r\nSET\r\nPAUSE\r\n", env, host);
  // The failed CD is followed by A, so it does not end the script. SET prints nothing because the
  // environment is empty, and CD without a folder prints the one that the second CD changed to.
  EXPECT_EQ(host.printed, (std::vector<std::string>{"Invalid directory", "C:\\RAYDECK", "Press any key to continue . . ."}));
  EXPECT_EQ(host.commands, (std::vector<std::string>{"A [-]"}));
  EXPECT_EQ(host.pauses, 1);
}

TEST(BatchRun, ALineTooLongOnceExpandedIsReportedAndTheScriptGoesOn) {
  // A variable doubled thirty times: it grows while its SET line fits, then every further
  // doubling is refused, and the lines after them still run.
  {
    RecordingHost host;
    BatchEnvironment env;
    std::string script = "@echo off\r\nSET A=x\r\n";
    for (int i = 0; i < 30; ++i) script += "SET A=%A%%A%\r\n";
    script += "RUN AFTER\r\nPOV\r\n";
    EXPECT_EQ(runBatch(script, env, host), BatchEnd::PovLine);
    EXPECT_EQ(env.get("A").value_or("").size(), 4096u);  // "SET A=" and 8192 bytes would not fit
    // A starts at 1 byte and doubles with each line that fits: 12 doublings give 4096. The
    // remaining 30 - 12 = 18 lines are refused, each with its own message, and a refused SET
    // leaves A at its last value.
    EXPECT_EQ(host.printed, std::vector<std::string>(18, "Line too long"));
    EXPECT_EQ(host.commands, (std::vector<std::string>{"RUN AFTER [-]"}));
  }
  struct Case {
    const char* name;
    std::string line;
    std::size_t big;  // the length of the variable BIG
    bool runs;
  };
  // The limit counts the line after expansion. "ECHO " takes 5 bytes, so a BIG of kMaxLineBytes -
  // 5 fills the line exactly and one byte more is refused. The last row is written twice as long
  // as the limit, but each "%%" shrinks to one "%", which brings it down to the limit, and it
  // runs.
  const Case cases[] = {
      {"a written line at the limit", std::string(kMaxLineBytes, 'x'), 0, true},
      {"a written line past it", std::string(kMaxLineBytes + 1, 'x'), 0, false},
      {"a variable that fills the line", "ECHO %BIG%", kMaxLineBytes - 5, true},
      {"a variable one byte too long", "ECHO %BIG%", kMaxLineBytes - 4, false},
      {"a host variable longer than any line", "ECHO [%BIG%]", 100000, false},
      {"a long written line that expands short", std::string(2 * kMaxLineBytes, '%'), 0, true},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    // A length of 0 gives the entry "BIG=", which does no harm to the rows that don't use the
    // variable.
    BatchEnvironment env = BatchEnvironment::fromEntries({"BIG=" + std::string(c.big, 'b')});
    runBatch("@echo off\r\n" + c.line + "\r\nNEXT\r\n", env, host);
    const bool refused = std::find(host.printed.begin(), host.printed.end(), "Line too long") != host.printed.end();
    EXPECT_EQ(refused, !c.runs) << c.name;
    // A command, or ECHO's one printed line, when it runs; only the message when it does not.
    EXPECT_EQ(host.commands.size() + host.printed.size(), 2u) << c.name;
    // An ASSERT and not an EXPECT, because back() below must not be called on an empty vector.
    ASSERT_FALSE(host.commands.empty()) << c.name;
    EXPECT_EQ(host.commands.back(), "NEXT [-]") << c.name;
  }
}

// A host of a few folders and programs, as the DOS world and PATH would give them.
CommandWorld tableWorld(std::map<std::string, std::string> paths, std::map<std::string, std::string> programs) {
  // Both maps are captured by value: the functions live on inside the returned world after the
  // parameters are gone, and kWorld keeps them for the whole run.
  CommandWorld world;
  // With mayCreate the plain key is tried first and then the "!" key, so a caller that accepts a
  // new name also gets an existing one. Without it the "!" key alone can match. Thus
  // "C:\IMAGES\CHESS.TGA" resolves with mayCreate and gives nothing without it, while "C:\INCLUDE"
  // resolves either way.
  world.resolvePath = [paths](std::string_view dos, bool mayCreate) -> std::optional<fs::path> {
    const auto found = paths.find(std::string(dos) + (mayCreate ? "" : "!"));
    if (found != paths.end()) return fs::path(found->second);
    const auto existing = paths.find(std::string(dos) + "!");
    if (existing != paths.end()) return fs::path(existing->second);
    return std::nullopt;
  };
  // Names are compared with their case, so a table must hold the program as the command line
  // spells it: "povray" and "POVRAY" are two different keys.
  world.findProgram = [programs](std::string_view name) -> std::optional<fs::path> {
    const auto found = programs.find(std::string(name));
    if (found == programs.end()) return std::nullopt;
    return fs::path(found->second);
  };
  return world;
}

// Keys ending in "!" name existing paths; others are new names in existing folders.
const CommandWorld kWorld = tableWorld(
    {
        {"C:\\POVRAY\\povray!", "/usr/bin/povray"},
        {"C:\\SCENES\\CHESS.POV!", "/home/anna/scenes/chess.pov"},
        {"C:\\SCENES\\BEN~ELTF.POV!", "/home/anna/scenes/benchmark.pov"},
        {"C:\\IMAGES\\CHESS.TGA", "/home/anna/images/chess.tga"},
        {"C:\\IMAGES\\OLD.TGA!", "/home/anna/images/OLD.TGA"},
        {"C:\\IMAGES\\BEN~ELTF.TGA", "/home/anna/images/ben~eltf.tga"},
        {"C:\\INCLUDE!", "/home/anna/include"},
        {"C:\\DXF\\PART.DXF!", "/home/anna/dxf/part.dxf"},
        {"C:\\ODD\\X.POV!", "/home/anna/it's $(odd)/x y.pov"},
        {"IMAGES!", "/home/anna/images"},
        {"INCLUDE!", "/home/anna/include"},
        {"t!", "/home/anna/t"},      // a file named "t": "+ft" must stay a switch
        {"9!", "/home/anna/9"},
    },
    {{"povray", "/usr/bin/povray"}, {"NANO", "/usr/bin/nano"}, {"LS", "/bin/ls"}, {"GREP", "/bin/grep"}});

TEST(HostCommands, TheRenderLineGetsPovRayOptFirstInThe37FormsAndMappedPaths) {
  const BatchEnvironment env =
      BatchEnvironment::fromEntries({"POVRAYOPT=+ft -c +x -v +d1H +q9 +a.30 +w640 +h480 +lC:\\INCLUDE"});
  // The words come out in a fixed order: the program, "-d", the switches from POVRAYOPT, then
  // those written on the line. POV-Ray lets a later switch override an earlier one, so "-d" is a
  // default that "+d1H" can still undo, and the line itself has the last word. Switches from the
  // variable are quoted whole; where a path was mapped, the quotes start after the switch letters.
  const HostCommand command =
      translateCommand("C:\\POVRAY\\povray +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\CHESS.TGA", env, kWorld);
  EXPECT_EQ(command.shellLine,
            "'/usr/bin/povray' -d '+ft' '-c' '+x' '-v' '+d1H' '+q9' '+a0.30' '+w640' '+h480' +l'/home/anna/include' "
            "+i'/home/anna/scenes/chess.pov' +o'/home/anna/images/chess.tga'");
  EXPECT_TRUE(command.renames.empty());
}

TEST(HostCommands, PovRayGetsAPathHoldingABlankOrItsValueStopsInDoubleQuotes) {
  // POV-Ray 3.7 splits "+i/home/anna/My Scene.pov" at the blank even as one argument, and stops
  // a value at ";", "=", "#" or "'"; in double quotes it takes the path whole.
  const CommandWorld world = tableWorld(
      {
          {"C:\\SCENES\\MYS~OIN8.POV!", "/home/anna/scenes/My Scene.pov"},
          {"C:\\SCENES\\ABC~T4LQ.POV!", "/home/anna/scenes/a;b=c#d'e.pov"},
          {"C:\\SCENES\\SAY~SGPH.POV!", "/home/anna/scenes/say \"hi\".pov"},
          {"C:\\IMAGES\\MYS~OIN8.TGA", "/home/anna/my images/mys~oin8.tga"},
          {"MYINC!", "/home/anna/my inc"},
          {"C:\\DOC\\MYS~OIN8.DOC!", "/home/anna/doc/My Scene.doc"},
      },
      {{"povray", "/usr/bin/povray"}, {"NANO", "/usr/bin/nano"}});
  const BatchEnvironment env = BatchEnvironment::fromEntries({"POVRAYOPT=+ft +lMYINC"});
  struct Case {
    const char* line;
    const char* shell;
  };
  // Two layers of quotes are expected: the inner double quotes are for POV-Ray, the outer single
  // ones are taken off by the shell. An apostrophe inside the path has to close the single quotes,
  // stand escaped and open them again, so d'e becomes d'\''e. In the first row the image also
  // takes the name "My Scene" from the scene, which shares its alias.
  const Case cases[] = {
      {"povray +iC:\\SCENES\\MYS~OIN8.POV +oC:\\IMAGES\\MYS~OIN8.TGA",
       "'/usr/bin/povray' -d '+ft' +l'\"/home/anna/my inc\"' +i'\"/home/anna/scenes/My Scene.pov\"' "
       "+o'\"/home/anna/my images/My Scene.tga\"'"},
      {"povray +iC:\\SCENES\\ABC~T4LQ.POV",
       "'/usr/bin/povray' -d '+ft' +l'\"/home/anna/my inc\"' +i'\"/home/anna/scenes/a;b=c#d'\\''e.pov\"'"},
      // A double quote cannot be written for POV-Ray: the path goes as it is.
      {"povray +iC:\\SCENES\\SAY~SGPH.POV",
       "'/usr/bin/povray' -d '+ft' +l'\"/home/anna/my inc\"' +i'/home/anna/scenes/say \"hi\".pov'"},
      // Other programs take their arguments from the shell, one word each.
      {"NANO C:\\DOC\\MYS~OIN8.DOC", "'/usr/bin/nano' '/home/anna/doc/My Scene.doc'"},
  };
  for (const auto& c : cases) EXPECT_EQ(translateCommand(c.line, env, world).shellLine, c.shell) << c.line;
}

TEST(HostCommands, ARelativeLibraryFolderIsMappedOnlyForPovRay) {
  // A workspace whose folders are named relative to it: "+lINCLUDE" names the include folder.
  const BatchEnvironment env = BatchEnvironment::fromEntries({"POVRAYOPT=-f +lINCLUDE"});
  EXPECT_EQ(translateCommand("povray +iC:\\SCENES\\CHESS.POV", env, kWorld).shellLine,
            "'/usr/bin/povray' -d '-f' +l'/home/anna/include' +i'/home/anna/scenes/chess.pov'");
  // With no environment at all the library switch on the line itself is mapped in the same way,
  // and its sign is kept: "-l" does not turn into "+l".
  EXPECT_EQ(translateCommand("povray -lINCLUDE", {}, kWorld).shellLine, "'/usr/bin/povray' -d -l'/home/anna/include'");
  // Another program's switch stays as written, whatever the folder holds.
  EXPECT_EQ(translateCommand("GREP -lINCLUDE", {}, kWorld).shellLine, "'/bin/grep' -lINCLUDE");
}

TEST(HostCommands, ABarePovRayWithoutOptionsStillRendersHeadless) {
  // An empty environment still yields "-d", so no display is needed. The image resolves to
  // ben~eltf.tga, but the scene named before it by the same alias is benchmark.pov, so the result
  // is written as benchmark.tga.
  const HostCommand command = translateCommand("povray +a1.0 +iC:\\SCENES\\BEN~ELTF.POV +oC:\\IMAGES\\BEN~ELTF.TGA", {}, kWorld);
  EXPECT_EQ(command.shellLine,
            "'/usr/bin/povray' -d +a01.0 +i'/home/anna/scenes/benchmark.pov' +o'/home/anna/images/benchmark.tga'");
}

TEST(HostCommands, ANewNameThroughAnAliasTakesTheHostNameOfTheEntryNamedBeforeItByThatAlias) {
  // The image folders hold files of their own under the aliases of the scenes: another scene's
  // image that collided, and an alias spelt as a host name by an older run.
  const CommandWorld world = tableWorld(
      {
          {"C:\\SCENES\\BEN~9URH.POV!", "/s/benchmark-a.pov"},
          {"C:\\SCENES\\COL~O8DC.POV!", "/s/colonnade_at_dusk.pov"},
          {"C:\\SCENES\\ABC~PH99.POV!", "/s/a.b.c.pov"},
          {"C:\\SCENES\\CHESS.POV!", "/s/chess.pov"},
          {"C:\\IMAGES\\BEN~9URH.TGA!", "/i/benchmark-b.tga"},
          {"C:\\IMAGES\\COL~O8DC.TGA", "/i/col~o8dc.tga"},
          {"C:\\IMAGES\\ABC~PH99.TGA", "/i/abc~ph99.tga"},
          {"C:\\IMAGES\\BEN~9URH.LOG", "/i/ben~9urh.log"},
          {"C:\\IMAGES\\OTHER~12.TGA", "/i/other~12.tga"},
          {"C:\\IMAGES\\CHESS.TGA!", "/i/CHESS.TGA"},
          {"C:\\BACKUP\\BEN~9URH.POV!", "/b/benchmark-z.pov"},
          {"C:\\BACKUP\\BEN~9URH", "/b/ben~9urh"},
      },
      {{"povray", "/usr/bin/povray"}, {"CP", "/bin/cp"}, {"LS", "/bin/ls"}});
  struct Case {
    const char* line;
    const char* shell;
  };
  // An alias takes its base name from the earlier word and keeps the folder and extension of its
  // own mapping: /i/ben~9urh.log becomes /i/benchmark-a.log. The base runs to the last dot, so
  // a.b.c.pov gives a.b.c.tga. CHESS is a plain name and no alias, so /i/CHESS.TGA keeps its
  // spelling although chess.pov came before it. The order of the words matters: the copy from
  // BACKUP has nothing before it and stays benchmark-z.pov.
  const Case cases[] = {
      // The render line: the image is named after the scene, never the image folder's own entry.
      {"povray +iC:\\SCENES\\BEN~9URH.POV +oC:\\IMAGES\\BEN~9URH.TGA",
       "'/usr/bin/povray' -d +i'/s/benchmark-a.pov' +o'/i/benchmark-a.tga'"},
      {"povray +iC:\\SCENES\\COL~O8DC.POV +oC:\\IMAGES\\COL~O8DC.TGA",
       "'/usr/bin/povray' -d +i'/s/colonnade_at_dusk.pov' +o'/i/colonnade_at_dusk.tga'"},
      {"povray +iC:\\SCENES\\ABC~PH99.POV +oC:\\IMAGES\\ABC~PH99.TGA",
       "'/usr/bin/povray' -d +i'/s/a.b.c.pov' +o'/i/a.b.c.tga'"},
      // Any command: a copy keeps the long name, a log beside the image takes it too.
      {"CP C:\\SCENES\\BEN~9URH.POV C:\\BACKUP\\BEN~9URH.POV", "'/bin/cp' '/s/benchmark-a.pov' '/b/benchmark-a.pov'"},
      {"CP C:\\SCENES\\BEN~9URH.POV C:\\BACKUP\\BEN~9URH", "'/bin/cp' '/s/benchmark-a.pov' '/b/benchmark-a'"},
      {"LS C:\\SCENES\\BEN~9URH.POV >C:\\IMAGES\\BEN~9URH.LOG", "'/bin/ls' '/s/benchmark-a.pov' >'/i/benchmark-a.log'"},
      // Without an earlier alias of that base, names map as they always did.
      {"povray +iC:\\SCENES\\BEN~9URH.POV +oC:\\IMAGES\\OTHER~12.TGA",
       "'/usr/bin/povray' -d +i'/s/benchmark-a.pov' +o'/i/other~12.tga'"},
      {"LS >C:\\IMAGES\\BEN~9URH.LOG", "'/bin/ls' >'/i/ben~9urh.log'"},
      {"CP C:\\BACKUP\\BEN~9URH.POV C:\\SCENES\\CHESS.POV", "'/bin/cp' '/b/benchmark-z.pov' '/s/chess.pov'"},
      {"povray +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\CHESS.TGA", "'/usr/bin/povray' -d +i'/s/chess.pov' +o'/i/CHESS.TGA'"},
  };
  for (const auto& c : cases) EXPECT_EQ(translateCommand(c.line, {}, world).shellLine, c.shell) << c.line;
}

TEST(HostCommands, AnExistingImageWithAnUpperCaseExtensionIsRenamedBack) {
  const BatchEnvironment env = BatchEnvironment::fromEntries({"POVRAYOPT=+ft"});
  // The table holds the program as POVRAY because the lookup minds the case. It does not hold the
  // scene, so just the image resolves and a single rename is expected.
  const HostCommand command = translateCommand("POVRAY +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\OLD.TGA", env,
                                               tableWorld({{"C:\\IMAGES\\OLD.TGA!", "/i/OLD.TGA"}}, {{"POVRAY", "/usr/bin/povray"}}));
  ASSERT_EQ(command.renames.size(), 1u);
  // POV-Ray is expected to add its own ".tga" behind the upper-case extension. The pair says which
  // file will appear and which name it has to get, so that the existing image is the one replaced.
  EXPECT_EQ(command.renames[0].written, "/i/OLD.TGA.tga");
  EXPECT_EQ(command.renames[0].wanted, "/i/OLD.TGA");
  // Without an image ("-f" last) nothing is renamed.
  const HostCommand none = translateCommand("POVRAY -f +oC:\\IMAGES\\OLD.TGA", env,
                                            tableWorld({{"C:\\IMAGES\\OLD.TGA!", "/i/OLD.TGA"}}, {{"POVRAY", "/usr/bin/povray"}}));
  EXPECT_TRUE(none.renames.empty());
}

TEST(HostCommands, OtherCommandsGetTheirProgramAndPathsMappedAndTheRestAsWritten) {
  struct Case {
    const char* line;
    const char* shell;
  };
  // A name that resolves to nothing is left exactly as written, down to the double blanks:
  // LIST.TXT is not in the table, nor is NOSUCH. The word after a pipe or "&&" is looked up as a
  // program again. A path is also found behind "=" in "--dir=", yet "+ft" and "+q9" stay switches
  // although files named "t" and "9" exist.
  const Case cases[] = {
      {"NANO C:\\DXF\\PART.DXF", "'/usr/bin/nano' '/home/anna/dxf/part.dxf'"},
      {"LS IMAGES | GREP TGA > C:\\IMAGES\\LIST.TXT", "'/bin/ls' '/home/anna/images' | '/bin/grep' TGA > C:\\IMAGES\\LIST.TXT"},
      {"LS >IMAGES", "'/bin/ls' >'/home/anna/images'"},
      {"NANO C:\\ODD\\X.POV", "'/usr/bin/nano' '/home/anna/it'\\''s $(odd)/x y.pov'"},
      {"NOSUCH  +ft +q9  t 'it''s' \"$HOME\"", "NOSUCH  +ft +q9  '/home/anna/t' 'it''s' \"$HOME\""},
      {"cd C:\\INCLUDE && LS", "cd '/home/anna/include' && '/bin/ls'"},
      {"LS --dir=C:\\INCLUDE", "'/bin/ls' --dir='/home/anna/include'"},
  };
  for (const auto& c : cases) EXPECT_EQ(translateCommand(c.line, {}, kWorld).shellLine, c.shell) << c.line;
}

TEST(HostCommands, AWordThatNamesAnExistingPathIsThatPathWhateverItsHostNameHolds) {
  // Folders whose host names hold shell characters; keys ending in "!" exist.
  const CommandWorld world = tableWorld(
      {
          {"x$(touch${IFS}PWNED)\\MARBLES.POV!", "/w/x$(touch${IFS}PWNED)/marbles.pov"},
          {"x$(touch${IFS}PWNED)\\MARBLES.TGA", "/w/x$(touch${IFS}PWNED)/marbles.tga"},
          {"sc(1)\\MARBLES.POV!", "/w/sc(1)/marbles.pov"},
          {"sc(1)\\TOOL!", "/w/sc(1)/tool"},
          {"it's!", "/w/it's"},
          {"it's\\MARBLES.POV!", "/w/it's/marbles.pov"},
          {"it's\\$(whoami).TXT", "/w/it's/$(whoami).txt"},  // would be a new file
          {"`id`!", "/w/`id`"},
      },
      {{"povray", "/usr/bin/povray"}, {"NANO", "/usr/bin/nano"}, {"LS", "/bin/ls"}});
  struct Case {
    const char* line;
    const char* shell;
  };
  // The whole word is looked up before its characters are given any shell meaning. If it names
  // something, the host path goes out in single quotes, where "$(" and backquotes are plain
  // characters. That is why `id` is mapped, as an entry of that name exists, while $(date) is left
  // for the shell to run. For a name yet to be created, the folder may hold such characters but
  // the new name itself may not.
  const Case cases[] = {
      // The render line: the scene, and the new image in an existing folder.
      {"povray +ix$(touch${IFS}PWNED)\\MARBLES.POV +ox$(touch${IFS}PWNED)\\MARBLES.TGA",
       "'/usr/bin/povray' -d +i'\"/w/x$(touch${IFS}PWNED)/marbles.pov\"' +o'\"/w/x$(touch${IFS}PWNED)/marbles.tga\"'"},
      {"povray +isc(1)\\MARBLES.POV", "'/usr/bin/povray' -d +i'\"/w/sc(1)/marbles.pov\"'"},
      {"NANO it's\\MARBLES.POV", "'/usr/bin/nano' '/w/it'\\''s/marbles.pov'"},
      {"LS it's `id`", "'/bin/ls' '/w/it'\\''s' '/w/`id`'"},
      {"sc(1)\\TOOL >it's\\MARBLES.POV", "'/w/sc(1)/tool' >'/w/it'\\''s/marbles.pov'"},
      // Words that name nothing keep the meaning the user wrote; so does a new name that holds
      // shell characters, even in an existing folder.
      {"LS it's\\$(whoami).TXT", "'/bin/ls' it's\\$(whoami).TXT"},
      {"ECHO $(date) `id` > OUT.TXT", "ECHO $(date) '/w/`id`' > OUT.TXT"},
      {"LS \"$HOME\" 'it''s'", "'/bin/ls' \"$HOME\" 'it''s'"},
  };
  for (const auto& c : cases) EXPECT_EQ(translateCommand(c.line, {}, world).shellLine, c.shell) << c.line;
}

TEST(HostCommands, AProgramPathThatNamesNothingIsABadCommand) {
  EXPECT_EQ(translateCommand("C:\\NOWHERE\\povray +iX.POV", {}, kWorld).missingProgram, "C:\\NOWHERE\\povray");
  // The second program of a pipe is checked as well, not just the first word of the line. The name
  // is reported in the spelling of the script, which is what the user will recognise.
  EXPECT_EQ(translateCommand("LS | C:\\NOWHERE\\MORE", {}, kWorld).missingProgram, "C:\\NOWHERE\\MORE");
  // A bare name not on PATH may be the shell's own command: the shell decides.
  EXPECT_FALSE(translateCommand("exit 3", {}, kWorld).missingProgram);
  // A path that leads nowhere is an error in the place of a program, not as an argument: NANO may
  // well be asked to open a file that does not exist.
  EXPECT_FALSE(translateCommand("NANO C:\\NOWHERE\\X", {}, kWorld).missingProgram);
}

TEST(HostCommands, DosMasksBecomeTheMatchingHostNames) {
  // A copy, so that adding expandPattern does not alter the shared table.
  CommandWorld world = kWorld;
  world.expandPattern = [](std::string_view pattern) -> std::vector<fs::path> {
    if (pattern == "C:\\IMAGES\\*.TGA") return {"/i/a b.tga", "/i/CHESS.tga"};
    return {};
  };
  // Each match becomes a word of its own with its own quotes, so the blank in "a b.tga" does not
  // split it.
  EXPECT_EQ(translateCommand("LS C:\\IMAGES\\*.TGA", {}, world).shellLine, "'/bin/ls' '/i/a b.tga' '/i/CHESS.tga'");
  // A mask without a match stays as written instead of vanishing, which would turn the command
  // into a plain LS of the current folder.
  EXPECT_EQ(translateCommand("LS C:\\IMAGES\\*.XYZ", {}, world).shellLine, "'/bin/ls' C:\\IMAGES\\*.XYZ");
  // A redirection takes one file, so the mask behind ">" is left alone although two names match
  // it.
  EXPECT_EQ(translateCommand("LS >C:\\IMAGES\\*.TGA +a*", {}, world).shellLine, "'/bin/ls' >C:\\IMAGES\\*.TGA +a*");
}

TEST(HostCommands, ThresholdSwitchesKeepTheirValueIn37) {
  struct Case {
    const char* dos;
    const char* v37;
  };
  const Case cases[] = {{"+a.30", "+a0.30"}, {"+a1.0", "+a01.0"}, {"+a0.30", "+a00.30"}, {"+a0", "+a00"},
                        {"-a.30", "-a0.30"}, {"+A.5", "+A0.5"},   {"+a", "+a"},         {"-a", "-a"},
                        {"+am2", "+am2"},    {"+aj0.5", "+aj0.5"}, {"+w640", "+w640"}};
  // A "0" is slipped in behind the letter when a digit or a point follows, which leaves the
  // number's value alone: ".30" becomes "0.30" and "1.0" becomes "01.0". A bare "+a" has no value
  // to keep, and "+am2" and "+aj0.5" are other switches that start with the same letter.
  for (const auto& c : cases) EXPECT_EQ(povray37Switch(c.dos), c.v37) << c.dos;
  EXPECT_TRUE(isPovray("/usr/bin/povray"));
  EXPECT_TRUE(isPovray("C:\\POVRAY\\POVRAY.EXE") || isPovray("POVRAY.EXE"));
  // The whole file name has to match; a name that merely begins with "povray" must not get
  // POV-Ray's switches.
  EXPECT_FALSE(isPovray("/usr/bin/povray-wrapper"));
  EXPECT_EQ(shellQuote("a'b"), "'a'\\''b'");
}

TEST(StarterWorkspace, EditorComesFromVisualThenEditorThenTheDefault) {
  // Stands in for the process environment. The inner function keeps its own copy of the map,
  // because the parameter is gone once from() has returned.
  auto from = [](std::map<std::string, std::string> vars) {
    return [vars](std::string_view name) -> std::optional<std::string> {
      const auto found = vars.find(std::string(name));
      if (found == vars.end()) return std::nullopt;
      return found->second;
    };
  };
  EXPECT_EQ(starterEditor(from({{"VISUAL", "vim"}, {"EDITOR", "nano"}}), "editor"), "VIM");
  // A variable that is set but empty counts as not set, so EDITOR gets its turn.
  EXPECT_EQ(starterEditor(from({{"VISUAL", ""}, {"EDITOR", "/usr/bin/mcedit"}}), "editor"), "/USR/BIN/MCEDIT");
  // Just the program word is put in upper case. Its arguments keep their case, since "-nw" and
  // "-NW" are different switches to a host program.
  EXPECT_EQ(starterEditor(from({{"EDITOR", "emacs -nw"}}), "editor"), "EMACS -nw");
  EXPECT_EQ(starterEditor(from({}), "editor"), "EDITOR");
  EXPECT_EQ(defaultWorkspace(from({{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}})), fs::path("/d/raydeck"));
  // A relative XDG_DATA_HOME is ignored and the default below HOME is taken; otherwise the
  // workspace would depend on the folder the program was started from.
  EXPECT_EQ(defaultWorkspace(from({{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}})), fs::path("/h/.local/share/raydeck"));
}

TEST(StarterWorkspace, AFolderWhosePathACommandLineWouldSplitIsNamedRelative) {
  // The settings' folders go into CTRL.BAT as parts of words ("+i" + folder + "\" + name): a
  // blank would split the word, "%" starts a variable, quotes and "$" are the shell's.
  testing::Workspace ws(false);
  struct Case {
    const char* folder;
    bool byHostPath;
  };
  const Case cases[] = {{"plain", true},  {"with-dash_1.2", true}, {"My Work", false}, {"tab\there", false},
                        {"100%", false},  {"it's", false},        {"a$b", false},     {"a(b)", false}};
  for (const Case& c : cases) {
    const fs::path folder = ws / c.folder;
    fs::create_directories(folder);
    std::string upper = fs::weakly_canonical(folder).string();
    // The cast to unsigned char is needed because toupper is undefined for a negative char, which
    // a byte above 127 in the path can be.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Guards the test itself: a host path longer than 48 bytes would not fit the setting, and the
    // "plain" row would then get "REL" for its length and not for its characters.
    ASSERT_LE(upper.size(), 48u) << upper;
    EXPECT_EQ(dosFolderName(folder, "REL"), c.byHostPath ? upper : "REL") << c.folder;
  }
}

TEST(StarterWorkspace, IsFilledOnceAndNeverOverwritten) {
  testing::Workspace data(true);
  data.write("starter/scenes/long_scene_name.pov", "// long\n");
  data.write("starter/scenes/marbles.pov", "// marbles\n");
  data.write("starter/include/starter.inc", "// inc\n");
  testing::Workspace ws(false);
  // Neither "deep" nor "raydeck" exists yet, so the parent folders have to be made too.
  const fs::path folder = ws / "deep" / "raydeck";
  // Knows just EDITOR and PATH, which makes the editor in the record NANO whatever the machine
  // running the test has set.
  auto env = [](std::string_view name) -> std::optional<std::string> {
    if (name == "EDITOR") return "nano";
    if (name == "PATH") return "/usr/bin:/bin";
    return std::nullopt;
  };
  const auto problems = prepareWorkspace(folder, data.path(), env);
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const char* name : {"RAYDECK.fnt", "raydeck.hlp", "scenes/marbles.pov", "scenes/long_scene_name.pov",
                           "include/starter.inc", "dxf", "doc", "images"})
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  std::ifstream in(folder / "raydeck.cfg", std::ios::binary);
  const std::vector<std::uint8_t> record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Checked before decoding, so that a record cut short fails here with its size rather than
  // further down in a field.
  ASSERT_EQ(record.size(), kSettingsFileSize);
  const Settings s = decodeSettings(record);
  const std::string upperFolder = [&] {
    std::string text = fs::weakly_canonical(folder).string();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }();
  // The folders by their upper-case host paths where they fit, else relative to the workspace.
  auto named = [&](const std::string& sub) { return upperFolder.size() + 1 + sub.size() <= 48 ? upperFolder + "/" + sub : sub; };
  // The expected name depends on where the temporary folder lies. With a workspace path of 41
  // bytes, "/SCENES" brings it to 48 and fits, while "/INCLUDE" makes 49, and that folder is named
  // relative.
  EXPECT_EQ(s.path(kPovFiles).trimmed(), named("SCENES"));
  EXPECT_EQ(s.path(kIncFiles).trimmed(), named("INCLUDE"));
  EXPECT_EQ(s.path(kTgaFiles).trimmed(), named("IMAGES"));
  EXPECT_EQ(s.path(kRaydeckExe).trimmed(), upperFolder.size() <= 48 ? upperFolder : ".");
  EXPECT_EQ(s.path(kEditor).trimmed(), "NANO");
  // The field is padded with blanks to eight characters. long_scene_name.pov comes first in the
  // alphabet but is too long for an 8.3 name, so it has to be passed over.
  EXPECT_EQ(s.selectedFile[0], "MARBLES ");  // the first plain 8.3 name
  EXPECT_EQ(s.resolutionIndex, 2);
  EXPECT_EQ(s.writeToFile, kFlagOn);
  EXPECT_EQ(s.aaThreshold.held(), ".30");
  EXPECT_EQ(s.batchButtons[1].title.trimmed(), "LIST THE IMAGES");
  EXPECT_EQ(s.batchButtons[41].lines[9].held(), std::string(80, ' '));  // unused buttons are blank

  // A second run keeps the user's record and files.
  {
    std::ofstream mine(folder / "raydeck.cfg", std::ios::binary | std::ios::trunc);
    mine << "mine";
  }
  // With the sample deleted, the second run shows whether files are put back one by one. The four
  // bytes "mine" are no valid record either, so the file must be left alone without regard to what
  // it holds.
  fs::remove(folder / "scenes" / "marbles.pov");
  EXPECT_TRUE(prepareWorkspace(folder, data.path(), env).empty());
  std::ifstream again(folder / "raydeck.cfg", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), "mine");
  EXPECT_FALSE(fs::exists(folder / "scenes" / "marbles.pov")) << "samples come only with a new workspace";
}

TEST(StarterWorkspace, AFileIsNeverWrittenThroughWhatStandsAtItsTemporaryName) {
  testing::Workspace data(true);
  data.write("starter/scenes/marbles.pov", "// marbles\n");
  testing::Workspace ws(false);
  // The folder and its scenes folder are made beforehand but hold no raydeck.cfg, and the sample
  // scene is still expected below: an existing folder alone does not stop the workspace from being
  // filled.
  const fs::path folder = ws / "raydeck";
  fs::create_directories(folder / "scenes");
  ws.write("victim.txt", "the victim's bytes");
  // What a killed run or someone else left at the hidden names: links and a plain file.
  fs::create_symlink(ws / "victim.txt", folder / ".raydeck.cfg.new");
  // This link points to a file that does not exist. Opening it for writing would create the
  // target, which the check on "created-through-link" would notice.
  fs::create_symlink(ws / "created-through-link", folder / ".raydeck.hlp.new");
  ws.write("raydeck/scenes/.marbles.pov.new", "half a scene");
  const auto env = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  const auto problems = prepareWorkspace(folder, data.path(), env);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(ws.read("victim.txt"), "the victim's bytes");
  EXPECT_FALSE(fs::exists(ws / "created-through-link"));
  // The half-written leftover must be neither taken for the finished scene nor added to: the text
  // has to equal the sample exactly.
  EXPECT_EQ(ws.read("raydeck/scenes/marbles.pov"), "// marbles\n");
  EXPECT_EQ(fs::file_size(folder / "raydeck.cfg"), kSettingsFileSize);
  // Moving the old link into place would leave the record as a link to victim.txt. The record has
  // to be a file of its own.
  EXPECT_FALSE(fs::is_symlink(folder / "raydeck.cfg"));
  // Goes through the subfolders too, since one of the leftovers lies in scenes. The hidden names
  // all begin with a dot, so finding none shows that the temporary files are gone after the run.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path() << " is left";
}

}  // namespace
}  // namespace raydeck::launcher
