// The batch language as DOS 5 runs it, on real folders: the internal commands and their
// messages (checked against MS-DOS 5's own texts, written out here), masks and aliases, FOR,
// masked REN, MORE, the *.* question, control flow, redirection and pipes, ERRORLEVEL.
// The folder effects DOSBox can show are compared with it in tests/scripts/dos_oracle.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "launcher/batch_control.h"
#include "launcher/batch_interpreter.h"
#include "launcher/batch_redirection.h"
#include "launcher/console.h"
#include "launcher/shell_batch_host.h"
#include "platform/dos_world.h"
#include "support/workspace.h"

namespace raydeck::launcher {
namespace {

namespace fs = std::filesystem;

// MS-DOS 5's COMMAND.COM texts, as it printed them.
constexpr const char* kDos5BadCommand = "Bad command or file name";
constexpr const char* kDos5FileNotFound = "File not found";
constexpr const char* kDos5InvalidDirectory = "Invalid directory";
constexpr const char* kDos5Duplicate = "Duplicate file name or file not found";
// RD prints its refusal as two screen lines, so an expected screen lists both halves in this
// order.
constexpr const char* kDos5RdFails1 = "Invalid path, not directory,";
constexpr const char* kDos5RdFails2 = "or directory not empty";
constexpr const char* kDos5Missing = "Required parameter missing";
constexpr const char* kDos5LabelNotFound = "Label not found";
// The count is right-aligned in nine columns, eight blanks before the 1. The blanks belong to the
// text, since screens are compared character for character.
constexpr const char* kDos5OneCopied = "        1 file(s) copied";
constexpr const char* kDos5NoneCopied = "        0 file(s) copied";
constexpr const char* kDos5DeleteAll1 = "All files in directory will be deleted!";
// No line end follows the question: the typed answer is echoed on the same line, as in "Are you
// sure (Y/N)?N".
constexpr const char* kDos5DeleteAll2 = "Are you sure (Y/N)?";
constexpr const char* kDos5Syntax = "Syntax error";
constexpr const char* kDos5ForNested = "FOR cannot be nested";
constexpr const char* kDos5CannotMake = "Unable to create directory";
constexpr const char* kDos5Version = "MS-DOS Version 5.00";
constexpr const char* kDos5OntoItself = "File cannot be copied onto itself";
constexpr const char* kDos5More = "-- More --";
constexpr const char* kDos5PressAnyKey = "Press any key to continue . . .";

// A host on a real folder: the screen as lines, keys from a queue, host commands recorded with
// the exit status the test gives each program word.
class FolderHost : public BatchHost {
 public:
  testing::Workspace folder{false};
  // Pipe files live in a workspace of their own, so they stay out of tree() and a test can check
  // separately that they were removed.
  testing::Workspace pipes{false};
  std::string screen;
  std::deque<int> keys;
  // Counts attempts, including those that find the queue empty, so a test can tell a wait that got
  // no key from no wait at all.
  int keysRead = 0;
  std::vector<std::string> commands;
  std::map<std::string, int> statuses;  // by the command's first word
  int pipesMade = 0;

  // The base class is built before the members, so the workspace has no path to pass yet. The base
  // starts with an empty path and the body moves to the real folder once it exists.
  FolderHost() : BatchHost(fs::path()) { changeFolder(folder.path().string()); }

  void write(std::string_view bytes) override { screen += bytes; }
  // An empty queue gives -1, meaning that no key can come, instead of blocking. A test that
  // supplies too few keys therefore still ends.
  int readKey() override {
    ++keysRead;
    if (keys.empty()) return -1;
    const int key = keys.front();
    keys.pop_front();
    return key;
  }
  void clearScreen() override { screen += "<CLS>"; }
  int linesBeforeInterrupt = -1;  // -1: never interrupted
  // The counter falls by one per call. From 30, thirty calls return false, the 31st returns true
  // and leaves -1, and from then on the answer is false again. The interrupt is thus reported
  // once, and the interpreter has to remember it.
  bool interrupted() override { return linesBeforeInterrupt >= 0 && linesBeforeInterrupt-- == 0; }
  std::string prompt() override { return "C:\\>"; }
  // Nothing is executed. The line is recorded with the last path component of each redirection
  // file, and the status comes from the table: a word that is absent gives 0, a negative entry
  // stands for a program that was not found and gives no status at all.
  std::optional<int> runCommand(std::string_view line, const BatchEnvironment&, const HostRedirection& r) override {
    std::string record(line);
    if (r.input) record += " <" + r.input->filename().string();
    if (r.output) record += (r.append ? " >>" : " >") + r.output->filename().string();
    commands.push_back(record);
    // A line without a blank gives npos, and substr then takes the whole line as the word. The
    // lookup is exact, so the table needs the word in the case in which the batch wrote it.
    const std::string word(line.substr(0, line.find(' ')));
    const auto status = statuses.find(word);
    if (status == statuses.end()) return 0;
    if (status->second < 0) {  // no such program: the host says so, as the launcher's does
      write("Bad command or file name\r\n");
      return std::nullopt;
    }
    return status->second;
  }
  // Names run pipe0, pipe1 and so on for the life of the host, which lets expected command records
  // name them. The file exists, empty, before its path is returned.
  std::optional<fs::path> temporaryFile() override {
    const fs::path file = pipes / ("pipe" + std::to_string(pipesMade++));
    pipes.write(file.filename().string(), "");
    return file;
  }

  // Splits the screen at CR LF. Text after the last line end counts as a line of its own, so
  // "A\r\nB" gives A and B, while "A\r\n" gives just A. A bare LF does not split.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = screen.find("\r\n", start)) != std::string::npos; start = end + 2)
      result.push_back(screen.substr(start, end - start));
    if (start < screen.size()) result.push_back(screen.substr(start));
    return result;
  }
  // The folder's tree: "NAME" for files with their bytes, "NAME\\" for folders, host names.
  std::map<std::string, std::string> tree() const {
    // The map sorts by byte value, so upper-case names come before lower-case ones; expected lists
    // that are compared with these keys follow that order.
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      // Paths are relative to the root and use "/", so a nested file appears as "SUB/B.TXT", and a
      // folder's key ends in "/" with an empty value.
      const std::string name = fs::relative(entry.path(), folder.path()).string();
      if (entry.is_directory()) result[name + "/"] = "";
      else result[name] = folder.read(name);
    }
    return result;
  }
  // Echo is switched off first, so the screen holds output and messages without the commands
  // themselves. That added line counts as one in the interrupt test. The environment is new for
  // each run, so SET carries nothing over to a later one.
  BatchEnd run(std::string_view script) {
    BatchEnvironment environment;
    return runBatch("@ECHO OFF\r\n" + std::string(script), environment, *this);
  }
};

// The alias the DOS world gives a long host name in its folder.
std::string aliasOf(const fs::path& folder, std::string_view hostName) {
  // A name the DOS world cannot give becomes "?", which has no "~" in it, so the tests' checks for
  // a tilde fail on it.
  return dosworld::dosNameOf(folder, hostName).value_or("?");
}

// Each row runs on a new host with A.TXT and a folder FULL that is not empty. The entire screen is
// compared, so an extra line fails a row just as a wrong text does.
TEST(DosMessages, EveryFailureSaysWhatDos5Said) {
  struct Case {
    const char* script;
    std::vector<std::string> screen;
  };
  // The three MD lines fail for different reasons: the name exists, it holds a mask character, its
  // parent folder is missing. In the join A.TXT+NONE.TXT+A.TXT the missing middle file is passed
  // over, and the result still counts as one file copied.
  const Case cases[] = {
      {"NOSUCHPROGRAM_X1\r\n", {kDos5BadCommand}},
      {"DEL NONE.TXT\r\n", {kDos5FileNotFound}},
      {"TYPE NONE.TXT\r\n", {kDos5FileNotFound}},
      {"COPY NONE.TXT B.TXT\r\n", {kDos5FileNotFound, kDos5NoneCopied}},
      {"COPY A.TXT A.TXT\r\n", {kDos5OntoItself, kDos5NoneCopied}},
      {"COPY A.TXT B.TXT\r\n", {kDos5OneCopied}},
      {"CD NOWHERE\r\n", {kDos5InvalidDirectory}},
      {"REN NONE.TXT B.TXT\r\n", {kDos5Duplicate}},
      {"REN A.TXT SUB.TXT\r\nREN A.TXT SUB.TXT\r\n", {kDos5Duplicate}},  // the name is taken the second time
      {"RD FULL\r\n", {kDos5RdFails1, kDos5RdFails2}},
      {"RD NOWHERE\r\n", {kDos5RdFails1, kDos5RdFails2}},
      {"RD A.TXT\r\n", {kDos5RdFails1, kDos5RdFails2}},
      {"MD FULL\r\nMD A*B\r\nMD NOWHERE\\NEW\r\n", {kDos5CannotMake, kDos5CannotMake, kDos5CannotMake}},
      {"COPY A.TXT [X].TXT\r\nECHO X> Q*.TXT\r\n", {"File creation error", kDos5NoneCopied, "File creation error"}},
      {"MD\r\nRD\r\nDEL\r\nCOPY\r\nREN A.TXT\r\nTYPE\r\n",
       {kDos5Missing, kDos5Missing, kDos5Missing, kDos5Missing, kDos5Missing, kDos5Missing}},
      {"GOTO NOWHERE\r\nECHO NOT REACHED\r\n", {kDos5LabelNotFound}},
      {"IF ==A ECHO X\r\nIF ERRORLEVEL X ECHO X\r\nIF EXIST\r\n", {kDos5Syntax, kDos5Syntax, kDos5Syntax}},
      {"FOR %%F IN (A B) ECHO %%F\r\nFOR %%F IN (A) DO FOR %%G IN (B) DO ECHO %%G\r\n", {kDos5Syntax, kDos5ForNested}},
      {"VER\r\n", {"", kDos5Version, ""}},
      {"CLS\r\n", {"<CLS>"}},
      {"COPY *.TXT FULL\r\n", {"A.TXT", kDos5OneCopied}},  // a mask names each file it copies
      {"COPY A.TXT+NONE.TXT+A.TXT FULL\\TWICE.TXT\r\nTYPE FULL\\TWICE.TXT\r\n", {kDos5OneCopied, "alpha", "alpha"}},
      {"ECHO\r\nECHO.\r\nECHO ON\r\n@ECHO\r\n", {"ECHO is off", "", "ECHO is on"}},
  };
  for (const Case& c : cases) {
    FolderHost host;
    // The message for this word is written by FolderHost::runCommand. The row therefore shows that
    // the interpreter hands the unknown word to the host and adds no second message of its own.
    host.statuses["NOSUCHPROGRAM_X1"] = -1;  // the host found no such program
    host.folder.write("A.TXT", "alpha\r\n");
    fs::create_directory(host.folder / "FULL");
    host.folder.write("FULL/IN.TXT", "x");
    host.run(c.script);
    EXPECT_EQ(host.lines(), c.screen) << c.script;
  }
}

TEST(DosDelete, StarDotStarAsksOnTheScreenAndOnlyYesDeletes) {
  struct Case {
    const char* script;
    std::vector<int> keys;
    bool deleted;
    // The answer expected directly after the question. In the row that types Q and then Y, it is
    // the later question, answered with Y, that is searched for.
    const char* answerShown;
  };
  const Case cases[] = {
      {"DEL *.*\r\n", {'N', '\r'}, false, "N"},
      {"DEL *.*\r\n", {'Y', '\r'}, true, "Y"},
      {"ERASE ????????.???\r\n", {'y', '\r'}, true, "y"},
      {"DEL *.*\r\n", {'Q', '\r', 'Y', '\r'}, true, "Y"},  // asked again until Y or N
      {"DEL *.*\r\n", {}, false, ""},                      // no key can come: nothing lost
      {"DEL SUB\r\n", {'Y', '\r'}, true, "Y"},             // a folder means its files
  };
  for (const Case& c : cases) {
    FolderHost host;
    host.folder.write("A.TXT", "a");
    fs::create_directory(host.folder / "SUB");
    host.folder.write("SUB/B.TXT", "b");
    host.keys.assign(c.keys.begin(), c.keys.end());
    // DEL SUB is aimed at SUB/B.TXT and the other rows at A.TXT; this picks the file whose fate is
    // checked.
    const bool inSub = std::string(c.script).find("SUB") != std::string::npos;
    host.run(c.script);
    EXPECT_NE(host.screen.find(std::string(kDos5DeleteAll1) + "\r\n" + kDos5DeleteAll2 + c.answerShown + "\r\n"),
              std::string::npos)
        << c.script << host.screen;
    EXPECT_EQ(host.folder.exists(inSub ? "SUB/B.TXT" : "A.TXT"), !c.deleted) << c.script;
    EXPECT_TRUE(host.folder.exists("SUB")) << "folders are never deleted";
  }
  // The key queue is left empty here. Had DEL asked the keyboard, it would have got -1 and kept
  // the file, and keysRead would not be 0.
  FolderHost piped;
  piped.folder.write("A.TXT", "a");
  piped.run("ECHO Y| DEL *.*\r\n");
  EXPECT_FALSE(piped.folder.exists("A.TXT")) << piped.screen;
  EXPECT_EQ(piped.keysRead, 0) << "the answer came through the pipe";
}

TEST(DosMaskedNames, RenAndCopyFillTheNewNameFromTheOldAsDosDoes) {
  struct Case {
    std::vector<const char*> files;
    const char* command;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{"A.POV", "B.POV", "C.INC"}, "REN *.POV *.BAK", {"C.INC", "a.bak", "b.bak"}},
      {{"CHESS.POV"}, "REN CHESS.POV ?????2.*", {"chess2.pov"}},
      // "?" takes the old name's character at its own place: both become OLDN.POV, so the
      // second is refused.
      {{"SCENE1.POV", "SCENE2.POV"}, "REN SCENE?.POV OLD?.P*", {"SCENE2.POV", "oldn.pov"}},
      {{"LONGNAME.TXT"}, "REN *.TXT AB*", {"abngname"}},  // "*" takes the rest from its place; no extension
      {{"X.TXT", "Y.TXT"}, "REN *.TXT Z.TXT", {"Y.TXT", "z.txt"}},  // the second finds Z taken
      {{"A.POV", "B.POV", "C.INC"}, "COPY *.POV *.BAK", {"A.POV", "B.POV", "C.INC", "a.bak", "b.bak"}},
      {{"SCENE1.POV"}, "COPY SCENE?.POV NEW?.*", {"SCENE1.POV", "newn.pov"}},
      {{"A.INC", "B.INC"}, "COPY A.INC+B.INC *.ALL", {"A.INC", "B.INC", "a.all"}},  // a join: the first one's name
  };
  for (const Case& c : cases) {
    FolderHost host;
    for (const char* file : c.files) host.folder.write(file, file);
    host.run(std::string(c.command) + "\r\n");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : host.tree()) names.push_back(name);
    EXPECT_EQ(names, c.after) << c.command;
  }
}

// The expected order is the byte order of the host names, not of the aliases: "A.POV", "Sea partly
// cloudy.pov", "b.pov", "benchmark.pov". Capitals sort before small letters, and "." sorts before
// "e".
TEST(DosFor, ExpandsNamesAndMasksInTheOrderTheFolderIsListed) {
  FolderHost host;
  fs::create_directory(host.folder / "SCENES");
  for (const char* name : {"SCENES/b.pov", "SCENES/A.POV", "SCENES/benchmark.pov", "SCENES/Sea partly cloudy.pov",
                           "SCENES/notes.txt"})
    host.folder.write(name, "x");
  fs::create_directory(host.folder / "SCENES" / "DIR.POV");  // folders are not files
  // The mask's folder part, SCENES\, is put before each name found. FIRST holds no mask character,
  // so it is passed on as written although no such file exists. %SIZE% is replaced by its value in
  // each pass.
  host.run("SET SIZE=+W320 +H240\r\nFOR %%F IN (SCENES\\*.POV FIRST) DO POVRAY +I%%F %SIZE%\r\n");
  const fs::path scenes = host.folder / "SCENES";
  EXPECT_EQ(host.commands, (std::vector<std::string>{
                               "POVRAY +ISCENES\\A.POV +W320 +H240",
                               "POVRAY +ISCENES\\" + aliasOf(scenes, "Sea partly cloudy.pov") + " +W320 +H240",
                               "POVRAY +ISCENES\\B.POV +W320 +H240",
                               "POVRAY +ISCENES\\" + aliasOf(scenes, "benchmark.pov") + " +W320 +H240",
                               "POVRAY +IFIRST +W320 +H240",
                           }));
  // Makes sure that the nine-letter name really goes by an alias; without this the expected
  // commands above could agree without testing one.
  EXPECT_NE(aliasOf(scenes, "benchmark.pov").find('~'), std::string::npos);
  // Each pass is echoed when echo is on, and a pass may be any command.
  FolderHost echoing;
  // runBatch is called directly because run() would switch echo off. The comma separates items as
  // a blank does. TWO is no file, so its pass is echoed but prints nothing, and %%X is shown as %X
  // in the echoed FOR line.
  echoing.folder.write("ONE.TXT", "1");
  BatchEnvironment environment;
  runBatch("FOR %%X IN (*.TXT, TWO) DO IF EXIST %%X ECHO %%X IS HERE\r\n", environment, echoing);
  EXPECT_EQ(echoing.lines(), (std::vector<std::string>{"C:\\>FOR %X IN (*.TXT, TWO) DO IF EXIST %X ECHO %X IS HERE",
                                                       "C:\\>IF EXIST ONE.TXT ECHO ONE.TXT IS HERE", "ONE.TXT IS HERE",
                                                       "C:\\>IF EXIST TWO ECHO TWO IS HERE"}));
}

// The steps build on each other: SHORT.POV and SUB's copy must be made before the ECHO overwrites
// benchmark.pov, which is why they still hold "long scene" at the end.
TEST(DosAliases, LongHostNamesAreReachedAndKeptAndNewNamesAreLowerCase) {
  FolderHost host;
  host.folder.write("benchmark.pov", "long scene");
  host.folder.write("A.TXT", "a");
  host.folder.write("Long batch.bat", "@COPY A.TXT %1> NUL\r\n");
  fs::create_directory(host.folder / "SUB");
  const std::string scene = aliasOf(host.folder.path(), "benchmark.pov");
  const std::string batch = aliasOf(host.folder.path(), "Long batch.bat");
  ASSERT_NE(scene.find('~'), std::string::npos);
  // JOINED.TXT takes "a" and then "long scene", without a separator. The CALL leaves out the
  // extension, so the batch file has to be found from the alias's base name alone, and its %1
  // becomes CALLED.TXT.
  host.run(
      "COPY " + scene + " SHORT.POV\r\n"  // read through the alias
      "COPY " + scene + " SUB\r\n"        // into a folder: the long name is kept
      "MD NEWDIR\r\n"
      "COPY A.TXT NEWDIR\\NOTE.TXT\r\n"
      "COPY A.TXT+SHORT.POV JOINED.TXT\r\n"
      "TYPE SUB\\BENCHMARK.POV > TYPED.TXT\r\n"  // the long name typed in upper case
      "ECHO CHANGED> " + scene + "\r\n"          // written through the alias
      "MD VERYLONGNAME.FOLDER\r\n"               // cut to 8.3, as DOS cut it
      "CALL " + batch.substr(0, batch.find('.')) + " CALLED.TXT\r\n");  // a batch file by its alias
  // The whole tree is compared, so writing through an alias must not leave a second file under the
  // alias. VERYLONGNAME.FOLDER keeps its first eight and three characters, verylong.fol.
  EXPECT_EQ(host.tree(), (std::map<std::string, std::string>{
                             {"A.TXT", "a"},
                             {"Long batch.bat", "@COPY A.TXT %1> NUL\r\n"},
                             {"SUB/", ""},
                             {"called.txt", "a"},
                             {"SUB/benchmark.pov", "long scene"},
                             {"benchmark.pov", "CHANGED\r\n"},
                             {"joined.txt", "along scene"},
                             {"newdir/", ""},
                             {"newdir/note.txt", "a"},
                             {"short.pov", "long scene"},
                             {"typed.txt", "long scene"},
                             {"verylong.fol/", ""},
                         }));
}

TEST(DosMore, PagesItsInputAndWaitsForAKeyAfterEachScreenful) {
  FolderHost host;
  std::string text;
  // The file has bare LF line ends, while lines() splits at CR LF. The line count below therefore
  // holds only if the text reaches the screen with CR LF.
  for (int i = 1; i <= 30; ++i) text += "LINE " + std::to_string(i) + "\n";  // host line ends
  host.folder.write("LONG.TXT", text);
  host.keys = {' '};
  host.run("MORE < LONG.TXT\r\nTYPE LONG.TXT | MORE\r\n");
  const std::vector<std::string> lines = host.lines();
  ASSERT_EQ(lines.size(), 62u) << host.screen;
  EXPECT_EQ(lines[23], "LINE 24");
  EXPECT_EQ(lines[24], kDos5More);
  EXPECT_EQ(lines[25], "LINE 25");
  EXPECT_EQ(lines[30], "LINE 30");
  EXPECT_EQ(lines[31], "LINE 1");
  EXPECT_EQ(lines[55], kDos5More);
  EXPECT_EQ(host.keysRead, 2) << "the second wait found no key and did not hang";
}

TEST(DosFlow, LabelsCallShiftAndReplacementRunAsInDos) {
  FolderHost host;
  // SUB.BAT ends with echo off, yet the caller's later line NEXT ONE is still echoed: a return
  // from CALL brings back the caller's echo setting.
  host.folder.write("SUB.BAT", "ECHO %0 %1 %2\r\nSHIFT\r\nECHO %0 %1 %2\r\nECHO OFF\r\n");
  host.folder.write("NEXT.BAT", "@ECHO NEXT %1\r\n");
  // "GOTO skip" finds :SKIP, so case does not matter in labels. The loop grows N from empty
  // through X and XX to XXX and then falls through. NEXT is started without CALL, so control does
  // not come back and the last ECHO is not reached.
  host.run(
      "GOTO skip\r\nECHO SKIPPED\r\n:SKIP\r\n"
      "SET N=\r\n:LOOP\r\nSET N=%N%X\r\nIF NOT %N%==XXX GOTO LOOP\r\nECHO %N%\r\n"
      "ECHO ON\r\nCALL SUB A B C\r\n@ECHO %%DONE%%\r\nNEXT ONE\r\nECHO NOT REACHED\r\n");
  EXPECT_EQ(host.lines(), (std::vector<std::string>{"XXX", "C:\\>CALL SUB A B C", "C:\\>ECHO SUB A B", "SUB A B",
                                                    "C:\\>SHIFT", "C:\\>ECHO A B C", "A B C", "C:\\>ECHO OFF",
                                                    "%DONE%", "C:\\>NEXT ONE", "NEXT ONE"}));
}

// SHIFT in the called file moves that file's own arguments. With one argument %1 is then empty,
// which shows as "[]", and the next pass starts with a fresh %1.
TEST(DosFlow, ForCallsABatchFileForEveryItemAndComesBackEachTime) {
  FolderHost host;
  host.folder.write("A.POV", "a");
  host.folder.write("B.POV", "b");
  host.folder.write("SHOW.BAT", "@ECHO SCENE %1\r\n@SHIFT\r\n@ECHO [%1]\r\n");
  host.run("FOR %%S IN (*.POV) DO CALL SHOW %%S\r\nECHO DONE\r\n");
  EXPECT_EQ(host.lines(), (std::vector<std::string>{"SCENE A.POV", "[]", "SCENE B.POV", "[]", "DONE"}));
}

// The returned BatchEnd tells how the outermost run ended. A POV line gives PovLine even from
// inside a called file, and EXIT in a called file ends its callers too, so the POV line after CALL
// INNER is not reached.
TEST(DosFlow, ExitEndsEveryBatchFileAndThePovLineStillRestarts) {
  struct Case {
    const char* script;
    BatchEnd end;
  };
  // In the SELF row the nested calls are cut off at a depth, and the outer script then goes on to
  // its POV line. In the GOTO row the label does not exist, which ends the script before POV.
  const Case cases[] = {
      {"EXIT\r\nPOV\r\n", BatchEnd::EndOfScript},
      {"CALL INNER\r\nPOV\r\n", BatchEnd::EndOfScript},  // INNER exits
      {"CALL POVING\r\nECHO NOT REACHED\r\n", BatchEnd::PovLine},
      {"CALL SELF\r\nPOV\r\n", BatchEnd::PovLine},  // a batch that calls itself stops at a depth
      {"GOTO END\r\nPOV\r\n", BatchEnd::EndOfScript},
  };
  for (const Case& c : cases) {
    FolderHost host;
    host.folder.write("INNER.BAT", "EXIT\r\n");
    host.folder.write("POVING.BAT", "POV\r\n");
    host.folder.write("SELF.BAT", "@CALL SELF\r\n");
    EXPECT_EQ(host.run(c.script), c.end) << c.script;
    EXPECT_EQ(host.screen.find("NOT REACHED"), std::string::npos) << c.script;
  }
}

TEST(DosFlow, AnInterruptEndsAnEndlessLoopAndEveryBatchFile) {
  FolderHost host;
  host.folder.write("LOOP.BAT", ":AGAIN\r\nECHO ROUND>> ROUNDS.TXT\r\nGOTO AGAIN\r\n");
  // interrupted() is false 30 times and true once. The three lines before the loop leave 27, which
  // is 14 ECHO lines and 13 GOTO lines, so the file holds 14 * 7 = 98 bytes. Because the interrupt
  // is reported once, the unrun POV line shows that the stop is carried out through CALL and not
  // asked for again.
  host.linesBeforeInterrupt = 30;
  EXPECT_EQ(host.run("CALL LOOP\r\nPOV\r\n"), BatchEnd::EndOfScript);
  // 30 lines: ECHO OFF, CALL, the label, then 14 rounds of ECHO and GOTO; POV never runs.
  EXPECT_EQ(host.folder.read("rounds.txt").size(), 14 * std::string("ROUND\r\n").size());
}

TEST(DosErrorLevel, IsTheHostCommandsStatusClippedToAByteAndInternalCommandsKeepIt) {
  struct Case {
    int status;
    const char* test;
    bool holds;
  };
  // ERRORLEVEL n holds when the status is at least n. The status is cut to a byte, so 300 becomes
  // 300 - 256 = 44: 44 holds and 45 does not. The number in the test is not cut, or 256 would
  // become 0 and hold for 255. A leading zero does not change the value.
  const Case cases[] = {
      {3, "ERRORLEVEL 3", true},     {3, "ERRORLEVEL 4", false},  {3, "ERRORLEVEL 0", true},
      {3, "NOT ERRORLEVEL 3", false}, {0, "NOT ERRORLEVEL 1", true}, {300, "ERRORLEVEL 44", true},
      {300, "ERRORLEVEL 45", false},  {255, "ERRORLEVEL 256", false}, {255, "ERRORLEVEL 0255", true},
  };
  for (const Case& c : cases) {
    FolderHost host;
    host.statuses["PROG"] = c.status;
    host.statuses["NOSUCH"] = -1;  // a command that does not run keeps it too
    // DIR and the unknown program run between PROG and the test, so either of them changing the
    // level would show. Echo must be off here, because an echoed IF line would itself contain
    // HOLDS.
    host.run(std::string("PROG\r\nDIR > NUL\r\nNOSUCH\r\nIF ") + c.test + " ECHO HOLDS\r\n");
    EXPECT_EQ(host.screen.find("HOLDS") != std::string::npos, c.holds) << c.status << " " << c.test;
  }
}

// Real processes run here, found by names in capitals such as FALSE and /BIN/CAT. The line ends
// tell who wrote a text: the internal ECHO writes CR LF, while /bin/echo writes LF, which must
// arrive in D.TXT unchanged.
TEST(DosErrorLevel, ComesFromARealProgramsExitStatus) {
  testing::Workspace folder(false);
  TerminalConsole console;
  ShellBatchHost host(folder.path(), console);
  BatchEnvironment environment = BatchEnvironment::fromEntries({"PATH=/usr/bin:/bin"});
  runBatch("@ECHO OFF\r\nFALSE\r\nIF ERRORLEVEL 1 ECHO FAILED> A.TXT\r\nTRUE\r\nIF NOT ERRORLEVEL 1 ECHO FINE> B.TXT\r\n"
           "TYPE A.TXT | /BIN/CAT > C.TXT\r\n/BIN/ECHO PIPED | /BIN/CAT > D.TXT\r\n",
           environment, host);
  EXPECT_EQ(folder.read("a.txt"), "FAILED\r\n");
  EXPECT_EQ(folder.read("b.txt"), "FINE\r\n");
  EXPECT_EQ(folder.read("c.txt"), "FAILED\r\n") << "an internal command piped into a host program";
  EXPECT_EQ(folder.read("d.txt"), "PIPED\n") << "host programs piped into each other";
}

TEST(DosRedirection, SplitsStagesAndFilesAsCommandComDoes) {
  struct Case {
    const char* line;
    std::vector<std::vector<std::string>> stages;  // command, input, output, ">>" or ">"
  };
  // Blanks around the operators stay in the command text, as in "ECHO X ". A stage without
  // redirection is listed with ">", since append is then false. Bars and angle brackets inside
  // double quotes are plain text.
  const Case cases[] = {
      {"ECHO X > F.TXT", {{"ECHO X ", "", "F.TXT", ">"}}},
      {"ECHO X>>F.TXT", {{"ECHO X", "", "F.TXT", ">>"}}},
      {"MORE<IN.TXT>OUT.TXT", {{"MORE", "IN.TXT", "OUT.TXT", ">"}}},
      {"TYPE A | SORT | MORE", {{"TYPE A ", "", "", ">"}, {" SORT ", "", "", ">"}, {" MORE", "", "", ">"}}},
      {"GREP \"A|B>C\" X", {{"GREP \"A|B>C\" X", "", "", ">"}}},
      {"CC X.C 2>ERR.TXT > OUT", {{"CC X.C 2>ERR.TXT ", "", "OUT", ">"}}},
      {"ECHO > A > B", {{"ECHO  ", "", "B", ">"}}},  // the last one wins
      {"ECHO 2>>LOG.TXT", {{"ECHO 2", "", "LOG.TXT", ">>"}}},  // DOS's own commands know no "2>"
  };
  // Tells splitPipeline whether a stage is for the host. For such a stage "2>ERR.TXT" stays in the
  // command for the shell to handle; for an ECHO stage the 2 is text and the ">" redirects.
  const auto hostCommands = [](std::string_view stage) { return !stage.starts_with("ECHO"); };
  for (const Case& c : cases) {
    const auto stages = splitPipeline(c.line, hostCommands);
    ASSERT_TRUE(stages) << c.line;
    ASSERT_EQ(stages->size(), c.stages.size()) << c.line;
    for (std::size_t i = 0; i < stages->size(); ++i) {
      const PipelineStage& s = (*stages)[i];
      EXPECT_EQ((std::vector<std::string>{s.command, s.input, s.output, s.append ? ">>" : ">"}), c.stages[i]) << c.line;
    }
  }
  // Each of these lacks something an operator needs: a file name after a redirection sign, or a
  // command on one side of a bar.
  for (const char* bad : {"ECHO X >", "TYPE A |", "| MORE", "MORE <  ", "A || B"})
    EXPECT_FALSE(splitPipeline(bad, hostCommands)) << bad;
}

TEST(DosRedirection, ReachesInternalAndHostCommandsAlike) {
  FolderHost host;
  host.folder.write("A.TXT", "alpha\r\n");
  // The literal is written in two parts because "a" and "f" are hexadecimal digits; in one piece
  // they would be read as part of the \x1A escape.
  host.folder.write("Z.TXT", "before\x1A" "after");
  // A host folder with a bar in its name, so that a word such as +IP|Q\F.POV names a real file and
  // has to stay in one piece.
  fs::create_directory(host.folder / "p|q");
  host.folder.write("p|q/f.pov", "scene");
  host.run(
      "TYPE Z.TXT > TYPED.TXT\r\n"  // TYPE stops at DOS's end-of-file mark
      "ECHO 2>>LOG.TXT\r\n"
      "PROG X 2>ERR.TXT > OUT.TXT\r\n"
      "PROG < A.TXT\r\n"
      "TYPE A.TXT | PROG | MORE\r\n"
      "DIR > NUL\r\n"
      "TYPE NONE.TXT > EMPTY.TXT\r\n"
      "ECHO X > NOFOLDER\\Y.TXT\r\n"
      "MORE < NONE.TXT\r\n"
      "/BIN/MORE < A.TXT\r\n"  // a host program with an internal command's name
      // Lines in the shell's terms reach the host whole; a host name with "|" stays one word.
      "PROG $(X) > SHELL.TXT\r\n"
      "ECHO `DATE` | PROG\r\n"
      "PROG A; PROG B\r\n"
      "PROG +IP|Q\\F.POV +OP|Q\\F.TGA\r\n"
      "PROG < A.TXT | OTHER | LAST >> HOSTS.TXT\r\n"  // host programs alone: one line, real pipes
      "ECHO SEEN> CON\r\nCOPY A.TXT NUL\r\nPROG < NUL > NUL\r\n");  // the devices, in no file
  // In TYPE | PROG | MORE the stages are joined by files: TYPE fills pipe0, PROG is given pipe0 as
  // input and pipe1 as output, and MORE reads pipe1. FolderHost runs nothing, so pipe1 stays empty
  // and MORE shows no text. For host programs alone, the first input and the last output are
  // handed over beside the one joined line.
  EXPECT_EQ(host.commands, (std::vector<std::string>{"PROG X 2>ERR.TXT >out.txt", "PROG <A.TXT", "PROG <pipe0 >pipe1",
                                                     "/BIN/MORE <A.TXT", "PROG $(X) > SHELL.TXT", "ECHO `DATE` | PROG",
                                                     "PROG A; PROG B", "PROG +IP|Q\\F.POV +OP|Q\\F.TGA",
                                                     "PROG | OTHER | LAST <A.TXT >>hosts.txt", "PROG <null >null"}));
  // Failures are told on the screen, never into the redirected file.
  EXPECT_EQ(host.lines(), (std::vector<std::string>{kDos5FileNotFound, "File creation error", kDos5FileNotFound, "SEEN",
                                                     kDos5OneCopied}));
  // The recorded programs never run, so out.txt, hosts.txt and SHELL.TXT do not appear. empty.txt
  // does, because the output file is made even though TYPE then fails to find its input.
  EXPECT_EQ(host.tree(), (std::map<std::string, std::string>{
                             {"A.TXT", "alpha\r\n"}, {"Z.TXT", "before\x1A" "after"}, {"empty.txt", ""},
                             {"log.txt", "2\r\n"}, {"p|q/", ""}, {"p|q/f.pov", "scene"}, {"typed.txt", "before"}}));
  EXPECT_TRUE(fs::is_empty(host.pipes.path())) << "the pipes' files are removed";
}

TEST(DosDir, ListsEntriesWithSizesDatesAndTotals) {
  FolderHost host;
  host.folder.write("CHESS.POV", std::string(1234, 'x'));
  host.folder.write("benchmark.pov", "12345");
  fs::create_directory(host.folder / "SCENES");
  std::tm stamp{};
  // tm_year counts from 1900 and tm_mon from 0, so this is June 15, 1993, 13:05 local time. With
  // tm_isdst at -1, mktime works out daylight saving itself.
  stamp.tm_year = 93;
  stamp.tm_mon = 5;
  stamp.tm_mday = 15;
  stamp.tm_hour = 13;
  stamp.tm_min = 5;
  stamp.tm_isdst = -1;
  const auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&stamp)));
  for (const char* name : {"CHESS.POV", "benchmark.pov", "SCENES"}) fs::last_write_time(host.folder / name, when);
  // Five past midnight must be shown as 12:05a, the case in which the hour 0 becomes 12; 13:05
  // covers the afternoon as 1:05p.
  stamp.tm_hour = 0;
  const auto midnight = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&stamp)));
  // The folder's time is set after its entries are made, because creating an entry changes it. The
  // "." line is checked against this time.
  fs::last_write_time(host.folder.path(), midnight);
  host.run("DIR\r\nDIR *.POV /W\r\nDIR NONE.*\r\n");
  const std::vector<std::string> lines = host.lines();
  // The full listing takes 11 lines: four of heading, five entries with "." and "..", and two of
  // totals. The wide one takes 7, with its two names on a single line. The failed one takes its
  // four heading lines and the message, so 11 + 7 + 5 = 23.
  ASSERT_EQ(lines.size(), 23u) << host.screen;
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " Volume in drive C has no label");
  EXPECT_TRUE(lines[2].starts_with(" Directory of C:\\")) << lines[2];
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], ".            <DIR>     06-15-93  12:05a");
  // In the order the DOS world lists the folder: byte order of the host names.
  EXPECT_EQ(lines[6], "CHESS    POV      1234 06-15-93   1:05p");
  EXPECT_EQ(lines[7], "SCENES       <DIR>     06-15-93   1:05p");
  const std::string alias = aliasOf(host.folder.path(), "benchmark.pov");
  const std::string base = alias.substr(0, alias.find('.'));
  // The base name is padded to eight columns plus a blank, and the size is right-aligned in ten
  // columns after the extension.
  EXPECT_EQ(lines[8], base + std::string(9 - base.size(), ' ') + "POV         5 06-15-93   1:05p");
  // The five are ".", "..", the folder and two files; the bytes are 1234 + 5.
  EXPECT_EQ(lines[9], "        5 file(s)       1239 bytes");  // "." and ".." count, as in DOS
  // The amount depends on the disk the test runs on, so the ending alone is compared.
  EXPECT_TRUE(lines[10].ends_with(" bytes free")) << lines[10];
  // With /W each name fills a column of 16 characters. The mask leaves out SCENES and the dot
  // entries, which is why the total below is 2 files.
  EXPECT_EQ(lines[15], "CHESS.POV       " + alias);
  EXPECT_EQ(lines[16], "        2 file(s)       1239 bytes");
  EXPECT_EQ(lines.back(), kDos5FileNotFound);
}

TEST(DosDir, PausesAfterEveryScreenfulWithSlashP) {
  FolderHost host;
  // Thirty files make 4 + 32 + 2 = 38 lines of listing. The first 23 are shown before the pause at
  // index 23; the remaining 15 fit on the next screen, so one key is enough.
  for (int i = 0; i < 30; ++i) host.folder.write("F" + std::to_string(i) + ".TXT", "x");
  host.keys = {' '};
  host.run("DIR /P\r\n");
  const std::vector<std::string> lines = host.lines();
  ASSERT_GT(lines.size(), 24u);
  EXPECT_EQ(lines[23], kDos5PressAnyKey);
  EXPECT_TRUE(lines[24].starts_with("(continuing C:\\")) << lines[24];
  EXPECT_EQ(host.keysRead, 1);
}

}  // namespace
}  // namespace raydeck::launcher
