/*
 * Runs a batch script line by line inside one Interpreter, whose echo state, error level and call
 * depth are shared by the called files. A line has its variables expanded, then either goes whole
 * to the host shell or is split into pipeline stages that runStatement carries out one by one.
 * Each statement answers with a Step, and that value travels back up to runFile, the one place
 * where the position in the file changes. IF and FOR call runStatement again with the command they
 * hold and the same streams, so a redirection reaches whatever finally runs.
 */
#include "launcher/batch_interpreter.h"

#include <fstream>
#include <initializer_list>
#include <memory>

#include "launcher/batch_control.h"
#include "launcher/batch_redirection.h"
#include "launcher/dos_commands.h"
#include "launcher/dos_files.h"
#include "launcher/dos_messages.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace fs = std::filesystem;

namespace {

// Each CALL nests another runFile on the C++ stack, so a file that calls itself must be stopped.
// callBatch refuses once depth_ is 31, which leaves room for 31 calls below the first script.
constexpr std::size_t kMaxCallDepth = 32;
constexpr std::uintmax_t kMaxBatchBytes = 1 << 20;


// The words of a batch file's command line: %0 and its parameters.
std::vector<std::string> parameterWords(std::string_view text) {
  // Runs of delimiters give no empty words: "RENDER A,,B=C" becomes RENDER, A, B and C.
  std::vector<std::string> words;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (isBlank(c) || c == ',' || c == ';' || c == '=') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !isBlank(text[end]) && text[end] != ',' && text[end] != ';' && text[end] != '=') ++end;
    words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// "NUL" or "CON" when the last component of a path names that device (in any folder, as in
// DOS), else empty.
std::string deviceName(std::string_view dosPath) {
  // The whole last component must match, so "C:\TEMP\nul" gives NUL while "NUL.TXT" is an ordinary
  // file name.
  const std::size_t split = dosPath.find_last_of("\\/:");
  const std::string name = dosworld::upperCase(split == std::string_view::npos ? dosPath : dosPath.substr(split + 1));
  return name == "NUL" || name == "CON" ? name : std::string();
}

struct BatchFile {
  std::vector<std::string> lines;
  std::vector<std::string> parameters;  // %0, %1, ...
};

// Where one stage's streams go, as host files; unset: the console.
struct Streams {
  std::optional<fs::path> input;
  std::optional<fs::path> output;
  bool append = false;
};

// What a statement asks of the batch file running it.
struct Step {
  // Next lets the file go on with its following line; End finishes this file alone, while Exit and
  // Pov also finish the files that called it.
  enum class Kind { Next, Goto, Replace, Exit, Pov, End } kind = Kind::Next;
  std::string text;  // Goto: the label; Replace: the batch file's command line
};

class Interpreter {
 public:
  Interpreter(BatchEnvironment& environment, BatchHost& host) : environment_(environment), host_(host) {}

  // Runs a batch file to its end; Exit and Pov end every file.
  Step::Kind runFile(BatchFile file) {
    // `next` already points past the running line when its Step is handled, so Goto and Replace
    // can simply overwrite it.
    std::size_t next = 0;
    while (next < file.lines.size()) {
      if (host_.interrupted()) return Step::Kind::Exit;
      const Step step = runLine(file.lines[next++], file);
      switch (step.kind) {
        case Step::Kind::Next: break;
        case Step::Kind::Goto: {
          const std::string wanted = labelKey(step.text);
          // The search starts at the top of the file, so a label may lie before or after the GOTO,
          // and the first of several equal ones wins. Execution resumes on the line after it. An
          // empty key is excluded because a line holding a lone ":" also has an empty key.
          std::optional<std::size_t> found;
          for (std::size_t i = 0; i < file.lines.size() && !found; ++i)
            if (labelOfLine(file.lines[i]) == wanted && !wanted.empty()) found = i + 1;
          if (!found) {
            host_.print(dosmessage::kLabelNotFound);
            return Step::Kind::End;
          }
          next = *found;
          break;
        }
        case Step::Kind::Replace: {
          auto replacement = loadFile(step.text);
          if (!replacement) return Step::Kind::End;
          // The Step owns its text and `file` is this call's own copy, so the lines and parameters
          // being run can be replaced here. Nothing returns to the old file.
          file = std::move(*replacement);
          next = 0;
          break;
        }
        case Step::Kind::Exit:
        case Step::Kind::Pov: return step.kind;
        case Step::Kind::End: return Step::Kind::End;
      }
    }
    return Step::Kind::End;
  }

 private:
  Step runLine(const std::string& raw, BatchFile& file) {
    // The raw line is tested, before expansion, because runFile's label search reads raw lines
    // too; both must agree on what a label is.
    if (labelOfLine(raw)) return {};  // labels are never echoed or run
    const std::optional<std::string> expanded = expandVariables(raw, environment_, file.parameters);
    if (!expanded) {
      // The line is not run, but the script goes on, as DOS went on after a line it refused.
      host_.print(dosmessage::kLineTooLong);
      return {};
    }
    const std::string& line = *expanded;
    const Statement statement = parseStatement(line);
    if (echo_ && !statement.quiet && statement.kind != StatementKind::Empty) host_.print(host_.prompt() + line);
    if (statement.kind == StatementKind::Empty || statement.kind == StatementKind::Rem) return {};
    std::string_view body = skipBlanks(line);
    if (!body.empty() && body.front() == '@') body = skipBlanks(body.substr(1));
    if (isShellLine(statement, body)) {
      // No streams are passed: the redirections are still in the text, and the shell handles them.
      runOnHost(body, {});
      return {};
    }
    return runPipeline(body, file, false);
  }

  Step runPipeline(std::string_view text, BatchFile& file, bool inFor) {
    const auto stages = splitPipeline(
        text, [this](std::string_view stage) { return isHostCommand(stage); },
        [this](std::string_view word) { return namesHostPath(word); });
    if (!stages) {
      host_.print(dosmessage::kSyntaxError);
      return {};
    }
    if (stages->size() > 1 && onlyHostStages(*stages)) return runHostPipeline(*stages);
    // Stages run one after another, each writing a temporary file that the next one reads. Three
    // stages need two files: stage 0 writes pipes[0], stage 1 reads it and writes pipes[1], stage
    // 2 reads that.
    std::vector<fs::path> pipes;
    for (std::size_t i = 0; i + 1 < stages->size(); ++i) {
      const auto pipe = host_.temporaryFile();
      if (!pipe) {
        host_.print(dosmessage::kFileCreationError);
        removeAll(pipes);
        return {};
      }
      pipes.push_back(*pipe);
    }
    Step result;
    for (std::size_t i = 0; i < stages->size(); ++i) {
      const PipelineStage& stage = (*stages)[i];
      Streams streams;
      if (i > 0) streams.input = pipes[i - 1];
      if (i + 1 < stages->size()) streams.output = pipes[i];
      // The stage's own redirections are applied after the pipe files and so override them. A
      // stage whose file cannot be had is skipped, and the later stages still run.
      if (!ownRedirections(stage, streams, true, true)) continue;
      const Step step = runStatement(stage.command, streams, file, inFor);
      // The first Step other than Next is kept, but the remaining stages run before it takes
      // effect, and the pipe files are removed before returning.
      if (result.kind == Step::Kind::Next) result = step;
    }
    removeAll(pipes);
    return result;
  }

  // A line written in the host shell's terms, which no DOS line holds: a substitution ("$(",
  // "${", "`") in a host command or in ECHO's text, or the shell's ";", "&&" and "||" between
  // host commands. It reaches the shell whole, its pipes and redirections the shell's own.
  bool isShellLine(const Statement& statement, std::string_view body) {
    // This is a plain search of the text, quotes included. "ECHO a;b" stays with the interpreter,
    // since for ECHO just the substitution signs count.
    const auto holds = [body](std::initializer_list<std::string_view> signs) {
      for (std::string_view sign : signs)
        if (body.find(sign) != std::string_view::npos) return true;
      return false;
    };
    if (statement.kind == StatementKind::Echo) return holds({"$(", "${", "`"});
    return statement.kind == StatementKind::Command && isHostCommand(body) &&
           holds({"$(", "${", "`", ";", "&&", "||"});
  }

  void runOnHost(std::string_view line, const Streams& streams) {
    const HostRedirection redirect{streams.input, streams.output, streams.append};
    // The mask keeps the level within 0 to 255, which IF ERRORLEVEL relies on. When the host gives
    // no status, the previous level stands.
    if (const auto status = host_.runCommand(line, environment_, redirect)) errorLevel_ = *status & 0xFF;
  }

  // A stage's own "<" (with `input`) and ">" (with `output`) as host files: NUL is /dev/null,
  // CON the console. false, after saying why, when a file cannot be had.
  bool ownRedirections(const PipelineStage& stage, Streams& streams, bool input, bool output) {
    // An empty name means no redirection was written, so a pipe file already set in `streams` is
    // kept; CON drops it and goes back to the console.
    if (input && !stage.input.empty()) {
      const std::string device = deviceName(stage.input);
      if (device == "NUL") streams.input = fs::path("/dev/null");
      else if (device == "CON") streams.input.reset();
      else if (const auto found = findEntryPath(stage.input)) streams.input = *found;
      else {
        host_.print(dosmessage::kFileNotFound);
        return false;
      }
    }
    if (output && !stage.output.empty()) {
      const std::string device = deviceName(stage.output);
      std::error_code ec;
      if (device == "NUL") streams.output = fs::path("/dev/null");
      else if (device == "CON") streams.output.reset();
      else if (const auto target = resolveForWriting(stage.output, host_.folder()); target && !fs::is_directory(*target, ec))
        streams.output = *target;
      else {
        host_.print(dosmessage::kFileCreationError);
        return false;
      }
      // Set just for a stage with its own output, so a pipe file is opened for overwriting.
      streams.append = stage.append;
    }
    return true;
  }

  // A pipeline of host programs alone, redirected only at its ends: the host runs it as one
  // line with real pipes, so its output flows while it runs.
  bool onlyHostStages(const std::vector<PipelineStage>& stages) {
    for (std::size_t i = 0; i < stages.size(); ++i) {
      if (!isHostCommand(stages[i].command)) return false;
      // "a > x | b" has a redirection between two stages, so it takes the route through temporary
      // files, where each stage's own streams are honoured.
      if ((i > 0 && !stages[i].input.empty()) || (i + 1 < stages.size() && !stages[i].output.empty())) return false;
    }
    return true;
  }

  Step runHostPipeline(const std::vector<PipelineStage>& stages) {
    std::string line;
    for (const PipelineStage& stage : stages) {
      if (!line.empty()) line += " | ";
      const std::string_view text = skipBlanks(stage.command);
      // Blanks around each stage are trimmed, so "cat a " and " sort" join as "cat a | sort".
      line += text.substr(0, text.find_last_not_of(" \t") + 1);
    }
    Streams streams;
    // Looking at the two ends is enough because onlyHostStages has already ruled out redirections
    // in between. If either file cannot be had, the whole line is not run.
    if (!ownRedirections(stages.front(), streams, true, false) || !ownRedirections(stages.back(), streams, false, true))
      return {};
    runOnHost(line, streams);
    return {};
  }

  // Makes the same choices as runCommand: a DOS command first, then a batch file, then the host.
  // Keep the two in step, or a line joined for the host shell could hold a command the interpreter
  // should carry out itself.
  bool isHostCommand(std::string_view text) {
    if (parseStatement(text).kind != StatementKind::Command) return false;
    std::string_view rest;
    if (findDosCommand(skipBlanks(text), rest)) return false;
    const std::vector<std::string> words = parameterWords(text);
    return words.empty() || !batchFileNamed(words.front());
  }

  // A word, or what follows its two-character switch ("+I", "-O"), that names an existing
  // entry, or a new name free of "<>|" in an existing folder.
  bool namesHostPath(std::string_view word) {
    const auto names = [this](std::string_view part) {
      if (part.empty()) return false;
      if (dosworld::resolveDosPath(part, host_.folder(), dosworld::PathUse::Existing)) return true;
      // For "C:\IMAGES\NEW.TGA" the part up to and including the last separator must be an
      // existing folder. A new name without a folder part is not accepted.
      const std::size_t split = part.find_last_of("\\/");
      if (split == std::string_view::npos || part.substr(split + 1).find_first_of("<>|") != std::string_view::npos)
        return false;
      const auto folder = dosworld::resolveDosPath(part.substr(0, split + 1), host_.folder(), dosworld::PathUse::Existing);
      std::error_code ec;
      return folder && fs::is_directory(*folder, ec);
    };
    if (names(word)) return true;
    return word.size() > 2 && (word[0] == '+' || word[0] == '-') && names(word.substr(2));
  }

  static void removeAll(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
      // A file that cannot be removed is passed over, so the others are still deleted and the
      // script goes on.
      std::error_code ec;
      fs::remove(file, ec);
    }
  }

  std::optional<fs::path> findEntryPath(std::string_view dosPath) {
    const auto parts = splitDosPath(dosPath, host_.folder());
    if (!parts || parts->isMask) return std::nullopt;
    const std::vector<FoundEntry> found = findEntries(*parts, false);
    if (found.empty()) return std::nullopt;
    return found.front().host;
  }

  // The batch file a command word names in the current folder: NAME.BAT, or NAME when its DOS
  // name ends in .BAT.
  std::optional<fs::path> batchFileNamed(std::string_view word) {
    const auto parts = splitDosPath(word, host_.folder());
    if (!parts || parts->isMask || parts->name.empty()) return std::nullopt;
    const std::string upper = dosworld::upperCase(parts->name);
    // "RENDER" is looked up as RENDER.BAT, "render.bat" as written, and "RENDER.EXE" is refused
    // before any lookup. The DOS name of the entry found is tested again, because that name
    // decides whether it is a batch file.
    DosPathParts candidate = *parts;
    if (upper.find('.') == std::string::npos) candidate.name += ".BAT";
    else if (!upper.ends_with(".BAT")) return std::nullopt;
    const std::vector<FoundEntry> found = findEntries(candidate, false);
    if (found.empty() || !dosworld::upperCase(found.front().dosName).ends_with(".BAT")) return std::nullopt;
    return found.front().host;
  }

  // CALL: runs the batch file and comes back with its echo state as it was.
  Step callBatch(const std::string& commandLine) {
    if (depth_ + 1 >= kMaxCallDepth) {
      host_.print(dosmessage::kCallsTooDeep);
      return {};
    }
    auto called = loadFile(commandLine);
    if (!called) return {};
    // Echo is the one thing put back after the call. Variables, the current folder and the error
    // level are shared, so the called file's changes to them remain for the caller.
    const bool echo = echo_;
    ++depth_;
    const Step::Kind end = runFile(std::move(*called));
    --depth_;
    echo_ = echo;
    // End becomes Next for the caller, which goes on after its CALL line. Exit and Pov are passed
    // on, so each waiting runFile returns too.
    if (end == Step::Kind::Exit || end == Step::Kind::Pov) return {end, ""};
    return {};
  }

  std::optional<BatchFile> loadFile(const std::string& commandLine) {
    BatchFile file;
    file.parameters = parameterWords(commandLine);
    if (file.parameters.empty()) return std::nullopt;
    const auto path = batchFileNamed(file.parameters.front());
    if (!path) {
      host_.print(dosmessage::kBadCommand);
      return std::nullopt;
    }
    std::error_code ec;
    // On failure file_size returns the largest possible value and sets `ec`; without the second
    // test an unreadable size would be reported as a batch file that is too long. A file of
    // exactly 1,048,576 bytes is still accepted.
    if (fs::file_size(*path, ec) > kMaxBatchBytes && !ec) {
      host_.print(dosmessage::kBatchTooLong);
      return std::nullopt;
    }
    const auto bytes = readFileBytes(*path);
    if (!bytes) {
      host_.print(dosmessage::kBatchMissing);
      return std::nullopt;
    }
    file.lines = splitBatchLines(*bytes);
    return file;
  }

  // The stage's output and input for the internal commands and the interpreter's own text.
  struct StageIo {
    std::unique_ptr<std::ofstream> output;
    std::unique_ptr<std::ifstream> input;
    bool failed = false;
    DosIo io;
  };

  std::unique_ptr<StageIo> openStage(const Streams& streams) {
    auto stage = std::make_unique<StageIo>();
    // The callbacks below hold this pointer. The StageIo lives on the heap, so its address stays
    // the same when the unique_ptr is returned, but the callbacks must not be used after it is
    // destroyed. Callers check `failed` before using `io`.
    StageIo* raw = stage.get();
    if (streams.output) {
      stage->output = std::make_unique<std::ofstream>(
          *streams.output, std::ios::binary | (streams.append ? std::ios::app : std::ios::trunc));
      if (!*stage->output) stage->failed = true;
      stage->io.write = [raw](std::string_view bytes) { raw->output->write(bytes.data(), static_cast<std::streamsize>(bytes.size())); };
    } else {
      stage->io.write = [this](std::string_view bytes) { writeToScreen(bytes); };
    }
    if (streams.input) {
      stage->input = std::make_unique<std::ifstream>(*streams.input, std::ios::binary);
      if (!*stage->input) stage->failed = true;
      stage->io.readInput = [raw]() -> int {
        const int c = raw->input->get();
        // get() returns an int, so the byte 0xFF arrives as 255 and is not mistaken for the end of
        // input, which is -1.
        return c == std::char_traits<char>::eof() ? -1 : c;
      };
    } else {
      stage->io.readInput = [this] { return host_.readKey(); };
    }
    // Keys, clearing and `screen` go to the host even when the stage is redirected; `write` and
    // `readInput` are the two that follow the streams.
    stage->io.readKey = [this] { return host_.readKey(); };
    stage->io.clearScreen = [this] { host_.clearScreen(); };
    stage->io.screen = [this](std::string_view bytes) { writeToScreen(bytes); };
    return stage;
  }

  // A lone line feed (a host text file's line end) still starts a new line on the screen.
  void writeToScreen(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // "a\nb\r\n" becomes "a\r\nb\r\n". When a carriage return ends one call and its line feed
      // begins the next, the remembered flag prevents a second carriage return; an empty write
      // leaves that flag alone.
      if (bytes[i] == '\n' && (i == 0 ? !lastWasCarriageReturn_ : bytes[i - 1] != '\r')) text += '\r';
      text += bytes[i];
    }
    if (!bytes.empty()) lastWasCarriageReturn_ = bytes.back() == '\r';
    host_.write(text);
  }

  Step runStatement(std::string_view text, const Streams& streams, BatchFile& file, bool inFor) {
    const Statement statement = parseStatement(text);
    // These statements are handled before openStage, because opening an output file creates or
    // empties it. With "IF EXIST A.POV ECHO X > OUT.TXT", OUT.TXT is left untouched when the test
    // fails.
    switch (statement.kind) {
      case StatementKind::Empty:
      case StatementKind::Label:
      case StatementKind::Rem: return {};
      case StatementKind::EchoOff: echo_ = false; return {};
      case StatementKind::EchoOn: echo_ = true; return {};
      case StatementKind::Goto: return {Step::Kind::Goto, statement.text};
      case StatementKind::Shift:
        // Dropping %0 moves each parameter down one place: the old %1 becomes %0. `file` is the
        // one runFile is running, so the following lines see the change.
        if (!file.parameters.empty()) file.parameters.erase(file.parameters.begin());
        return {};
      case StatementKind::Exit: return {Step::Kind::Exit, ""};
      case StatementKind::Pov: return {Step::Kind::Pov, ""};
      case StatementKind::View: host_.view(statement.text); return {};
      case StatementKind::Call:
        if (skipBlanks(statement.text).empty()) return {};
        return callBatch(statement.text);
      case StatementKind::If: return runIf(statement.text, streams, file, inFor);
      case StatementKind::For: return runFor(statement.text, streams, file, inFor);
      case StatementKind::Command: return runCommand(statement.text, streams);
      default: break;
    }
    const auto stage = openStage(streams);
    if (stage->failed) {
      host_.print(dosmessage::kFileCreationError);
      return {};
    }
    const DosIo& io = stage->io;
    switch (statement.kind) {
      case StatementKind::EchoState: io.line(echo_ ? "ECHO is on" : "ECHO is off"); break;
      case StatementKind::Echo: io.line(statement.text); break;
      case StatementKind::Set:
        if (statement.text.empty()) io.error(dosmessage::kSyntaxError);
        else environment_.set(statement.text, statement.value);
        break;
      case StatementKind::SetList:
        for (const std::string& entry : environment_.entries()) io.line(entry);
        break;
      case StatementKind::SetShow: {
        const std::string prefix = dosworld::upperCase(statement.text);
        bool any = false;
        for (const std::string& entry : environment_.entries()) {
          // Matches by beginning without regard to case: "SET p" shows both PATH and PROMPT if
          // they are set.
          if (dosworld::upperCase(entry.substr(0, prefix.size())) == prefix) {
            io.line(entry);
            any = true;
          }
        }
        if (!any) io.error("Environment variable " + statement.text + " not defined");
        break;
      }
      case StatementKind::Cd:
        if (!host_.changeFolder(statement.text)) io.error(dosmessage::kInvalidDirectory);
        break;
      case StatementKind::CdShow: io.line(host_.currentFolderName()); break;
      case StatementKind::Pause:
        io.line(dosmessage::kPressAnyKey);
        // The key comes from the host, not from the stage's input, so a redirected or piped PAUSE
        // still waits for the user.
        host_.readKey();
        break;
      default: break;
    }
    return {};
  }

  Step runIf(std::string_view text, const Streams& streams, BatchFile& file, bool inFor) {
    const auto test = parseIf(text);
    if (!test) {
      host_.print(dosmessage::kSyntaxError);
      return {};
    }
    bool holds = false;
    switch (test->kind) {
      case IfTest::Kind::Exist: holds = dosExists(test->left, host_.folder()); break;
      case IfTest::Kind::ErrorLevel: {
        // A number above a byte is never reached.
        const std::size_t digits = test->left.find_first_not_of('0');
        // parseIf has let through digits only. "007" becomes "7" and "000" becomes "0"; "1000" is
        // refused by its length, which also keeps stoi from overflowing. The test holds when the
        // level is equal to or above the number.
        const std::string_view number = digits == std::string::npos ? "0" : std::string_view(test->left).substr(digits);
        holds = number.size() <= 3 && std::stoi(std::string(number)) <= errorLevel_;
        break;
      }
      case IfTest::Kind::Equal: holds = test->left == test->right; break;
    }
    // The command runs when exactly one of the two is true: the test holds without NOT, or fails
    // with it.
    if (holds == test->negate) return {};
    return runStatement(test->command, streams, file, inFor);
  }

  Step runFor(std::string_view text, const Streams& streams, BatchFile& file, bool inFor) {
    // `inFor` is handed down through IF as well, so a FOR hidden behind an IF in the loop's
    // command is refused too.
    if (inFor) {
      host_.print(dosmessage::kForNested);
      return {};
    }
    const auto loop = parseFor(text);
    if (!loop) {
      host_.print(dosmessage::kSyntaxError);
      return {};
    }
    // The values are gathered before the first command runs, so files that the loop creates or
    // deletes do not change what it goes over. An item without "*" or "?" is taken as written,
    // whether or not such a file exists.
    std::vector<std::string> values;
    for (const std::string& item : loop->items) {
      if (item.find_first_of("*?") == std::string::npos) {
        values.push_back(item);
        continue;
      }
      const auto parts = splitDosPath(item, host_.folder());
      if (!parts) continue;
      // Keeps the folder as the script wrote it: for "C:\SCENES\*.POV" the prefix is "C:\SCENES\",
      // and each DOS name found is added to it.
      const std::string prefix = item.substr(0, item.size() - parts->name.size());
      for (const FoundEntry& entry : findEntries(*parts, false)) values.push_back(prefix + entry.dosName);
    }
    for (const std::string& value : values) {
      const std::string command = substituteForVariable(loop->command, loop->variable, value);
      if (echo_) host_.print(host_.prompt() + command);
      const Step step = runStatement(command, streams, file, true);
      // GOTO, EXIT or a batch file started without CALL ends the loop at once, and the remaining
      // values are dropped.
      if (step.kind != Step::Kind::Next) return step;
    }
    return {};
  }

  Step runCommand(std::string_view line, const Streams& streams) {
    std::string_view rest;
    if (const DosCommand* command = findDosCommand(line, rest)) {
      const auto stage = openStage(streams);
      if (stage->failed) {
        host_.print(dosmessage::kFileCreationError);
        return {};
      }
      command->run(DosCommandCall{host_.folder(), std::string(rest), stage->io});
      return {};
    }
    const std::vector<std::string> words = parameterWords(line);
    // A batch file named without CALL takes the place of the running one. It is loaded later by
    // runFile, which is why the whole line is passed on with its parameters.
    if (!words.empty() && batchFileNamed(words.front())) return {Step::Kind::Replace, std::string(line)};
    runOnHost(line, streams);
    return {};
  }

  BatchEnvironment& environment_;
  BatchHost& host_;
  bool echo_ = true;
  int errorLevel_ = 0;
  bool lastWasCarriageReturn_ = false;
  std::size_t depth_ = 0;  // batch files called and not yet back
};

}  // namespace

bool BatchHost::changeFolder(std::string_view dosFolder) {
  const auto host = dosworld::resolveDosPath(dosFolder, folder_, dosworld::PathUse::Existing);
  std::error_code ec;
  if (!host || !fs::is_directory(*host, ec)) return false;
  // folder_ changes after the target proved to be a directory, so a failed CD leaves the current
  // folder as it was. If the path cannot be made canonical, the resolved one is used.
  folder_ = fs::weakly_canonical(*host, ec);
  if (ec) folder_ = *host;
  return true;
}

BatchEnd runBatch(std::string_view bytes, BatchEnvironment& environment, BatchHost& host) {
  Interpreter interpreter(environment, host);
  // The script starts with CTRL as %0 and no further parameters. An interruption, EXIT and running
  // off the last line all come back as EndOfScript.
  BatchFile script{splitBatchLines(bytes), {"CTRL"}};
  return interpreter.runFile(std::move(script)) == Step::Kind::Pov ? BatchEnd::PovLine : BatchEnd::EndOfScript;
}

}  // namespace raydeck::launcher
