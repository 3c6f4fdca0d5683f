/*
 * Finds the command a batch line starts with and carries out the shorter ones. findDosCommand
 * looks the first word up in one table and hands back the entry and the rest of the line; the
 * entry's function gets such text as DosCommandCall::arguments and splits it itself. Words become
 * host files through the helpers of dos_files.h. Output and failure messages both leave through
 * DosIo, so a caller gets no result to test. No state outlives a call.
 */
#include "launcher/dos_commands.h"

#include <array>

#include "launcher/dos_files.h"
#include "launcher/dos_messages.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace fs = std::filesystem;

namespace {

// Names stand in upper case because findDosCommand compares them with the typed word in upper
// case. The length must match the entries: a longer array would end in entries with an empty name
// and a null function, which a line starting with a delimiter would find.
constexpr std::array<DosCommand, 14> kCommands = {{
    {"DIR", runDir},
    {"TYPE", runType},
    {"COPY", runCopy},
    {"DEL", runDel},
    {"ERASE", runDel},
    {"REN", runRen},
    {"RENAME", runRen},
    {"MD", runMd},
    {"MKDIR", runMd},
    {"RD", runRd},
    {"RMDIR", runRd},
    {"CLS", runCls},
    {"MORE", runMore},
    {"VER", runVer},
}};

// The text screen MORE fills before it waits: 25 rows of 80, the last for its own line.
constexpr std::size_t kScreenColumns = 80;
constexpr std::size_t kPageRows = 24;

bool endsName(char c) {
  return c == ' ' || c == '\t' || c == '/' || c == '\\' || c == '.' || c == ',' || c == ';' || c == '=' || c == '+';
}

// The one path argument of MD and RD.
std::optional<std::string> onlyPath(const DosCommandCall& call) {
  const DosArguments arguments = splitArguments(call.arguments);
  if (arguments.words.empty()) {
    call.io.error(dosmessage::kParameterMissing);
    return std::nullopt;
  }
  if (arguments.words.size() > 1) {
    call.io.error(dosmessage::kTooManyParameters);
    return std::nullopt;
  }
  return arguments.words.front();
}

}  // namespace

std::span<const DosCommand> dosCommands() { return kCommands; }

const DosCommand* findDosCommand(std::string_view line, std::string_view& rest) {
  std::size_t end = 0;
  while (end < line.size() && !endsName(line[end])) ++end;
  const std::string name = dosworld::upperCase(line.substr(0, end));
  for (const DosCommand& command : kCommands) {
    if (command.name == name) {
      // "DIR/W" gives the name "DIR" and the rest "/W": the delimiter stays, as it may begin a
      // switch or a path. Without a match, rest is left as it was.
      rest = line.substr(end);
      return &command;
    }
  }
  return nullptr;
}

std::optional<std::string> readAnswer(const DosIo& io) {
  std::string answer;
  for (;;) {
    const int key = io.readInput();
    if (key < 0) {
      io.write("\r\n");
      // Input that ends after "Y" with no line end still answers "Y". Only an end with nothing
      // collected gives nullopt, while an empty line gives an empty string.
      return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
    }
    if (key == '\r' || key == '\n') {
      io.write("\r\n");
      return answer;
    }
    // On an empty answer nothing is echoed, so backspacing cannot wipe out the question in front
    // of it.
    if (key == '\b' || key == 0x7F) {
      if (!answer.empty()) {
        answer.pop_back();
        io.write("\b \b");
      }
      continue;
    }
    if (key < ' ' || key > '~') continue;
    answer.push_back(static_cast<char>(key));
    io.write(std::string(1, static_cast<char>(key)));
  }
}

void runType(const DosCommandCall& call) {
  const DosArguments arguments = splitArguments(call.arguments);
  if (arguments.words.empty()) {
    call.io.error(dosmessage::kParameterMissing);
    return;
  }
  for (const std::string& word : arguments.words) {
    const auto parts = splitDosPath(word, call.folder);
    // A mask or a folder leaves this list empty, so TYPE reports it like a missing file and goes
    // on to the next word.
    const std::vector<FoundEntry> found = parts && !parts->isMask ? findEntries(*parts, false) : std::vector<FoundEntry>{};
    const auto bytes = found.empty() ? std::nullopt : readFileBytes(found.front().host);
    if (!bytes) {
      call.io.error(dosmessage::kFileNotFound);
      continue;
    }
    // TYPE stops at DOS's end-of-file mark, as it always did.
    call.io.write(std::string_view(*bytes).substr(0, bytes->find('\x1A')));
  }
}

void runMd(const DosCommandCall& call) {
  const auto path = onlyPath(call);
  if (!path) return;
  const auto host = resolveForWriting(*path, call.folder);
  std::error_code ec;
  // The order matters: *host may be read only once host is known to be set. symlink_status looks
  // at the link itself, so a link whose target is gone still counts as a taken name.
  if (!host || fs::exists(fs::symlink_status(*host, ec)) || !fs::create_directory(*host, ec) || ec)
    call.io.error(dosmessage::kCannotCreate);
}

void runRd(const DosCommandCall& call) {
  const auto path = onlyPath(call);
  if (!path) return;
  const auto host = dosworld::resolveDosPath(*path, call.folder, dosworld::PathUse::Existing);
  std::error_code ec;
  // The folder must be empty on the host, hidden entries included, so nothing DOS cannot see is
  // lost; the current folder stays.
  const bool removable = host && fs::is_directory(fs::symlink_status(*host, ec)) &&
                         fs::is_empty(*host, ec) && !fs::equivalent(*host, call.folder, ec);
  if (!removable || !fs::remove(*host, ec) || ec) call.io.error(dosmessage::kCannotRemove);
}

void runCls(const DosCommandCall& call) { call.io.clearScreen(); }

void runVer(const DosCommandCall& call) {
  call.io.line("");
  call.io.line(dosmessage::kVersion);
  call.io.line("");
}

void runMore(const DosCommandCall& call) {
  const DosArguments arguments = splitArguments(call.arguments);
  std::string fileBytes;
  std::size_t filePosition = 0;
  bool fromFile = false;
  if (!arguments.words.empty()) {
    const auto parts = splitDosPath(arguments.words.front(), call.folder);
    const std::vector<FoundEntry> found = parts ? findEntries(*parts, false) : std::vector<FoundEntry>{};
    const auto bytes = found.empty() ? std::nullopt : readFileBytes(found.front().host);
    if (!bytes) {
      call.io.error(dosmessage::kFileNotFound);
      return;
    }
    fileBytes = *bytes;
    fromFile = true;
  }
  auto next = [&]() -> int {
    if (!fromFile) return call.io.readInput();
    // Without the cast, a byte such as 0xFF could turn negative where char is signed and pass for
    // the end of the file.
    return filePosition < fileBytes.size() ? static_cast<unsigned char>(fileBytes[filePosition++]) : -1;
  };
  std::size_t rows = 0;
  std::size_t column = 0;
  bool waiting = true;  // until the console has no keys to give
  auto newRow = [&] {
    column = 0;
    // The 24th row brings the prompt, which takes the 25th. Once readKey gives a negative value,
    // the rest runs through without a pause.
    if (++rows < kPageRows || !waiting) return;
    call.io.write(dosmessage::kMore);
    if (call.io.readKey() < 0) waiting = false;
    call.io.write("\r\n");
    rows = 0;
  };
  for (int c = next(); c >= 0 && c != 0x1A; c = next()) {
    if (c == '\r') continue;
    if (c == '\n') {
      call.io.write("\r\n");
      newRow();
      continue;
    }
    call.io.write(std::string(1, static_cast<char>(c)));
    // Long lines count as the rows they fill: 200 characters make two rows here, at 80 and 160,
    // and a third at the line end.
    if (++column == kScreenColumns) newRow();
  }
  if (column > 0) call.io.write("\r\n");
}

}  // namespace raydeck::launcher
