// COPY, DEL and REN: the commands that change files, on the DOS file world.
//
// Choices:
// - COPY copies a file or every file of a mask to a file, a folder (the current one when no
//   target is given) or a target mask ("*.BAK"); "A+B C", and a mask onto one file, join the
//   sources in order. It overwrites without asking, as DOS 5 does, and counts the files it made.
//   Joined files are joined byte for byte: no end-of-file mark is added to a host file. Sources
//   are read before the target is written, so "COPY A+B A" appends B to A and loses nothing.
// - A source that is a folder stands for its files ("COPY SCENES X" is "COPY SCENES\\*.* X").
//   NUL as the target reads the sources and keeps them nowhere, as DOS users tested files.
// - DEL deletes files only; "*.*" (or a folder, which means its files) asks first, reading the
//   answer from the standard input as DOS did, so "ECHO Y | DEL *.*" answers it. No answer (the
//   input ended) deletes nothing.
// - REN renames files (not folders) within their folder; the new name may not hold a path, and
//   its "?" and "*" are filled from the old name. A name that is taken stops that one rename.
#include "launcher/dos_commands.h"
#include "launcher/dos_files.h"
#include "launcher/dos_messages.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"

#include <cstdio>

namespace raydeck::launcher {

namespace fs = std::filesystem;

namespace {

void printCopied(const DosIo& io, std::size_t count) {
  char line[32];
  std::snprintf(line, sizeof line, "%9zu", count);
  io.line(std::string(line) + std::string(dosmessage::kFilesCopied));
}

// A source word's files: a folder stands for its files.
std::optional<DosPathParts> sourceParts(std::string_view word, const fs::path& folder) {
  auto parts = splitDosPath(word, folder);
  if (parts && !parts->isMask && !parts->name.empty()) {
    const auto host = dosworld::resolveDosPath(parts->name, parts->folder, dosworld::PathUse::Existing);
    std::error_code ec;
    if (host && fs::is_directory(*host, ec)) parts = splitDosPath(std::string(word) + "\\*.*", folder);
  }
  if (parts && parts->name.empty()) {
    parts->name = "*.*";
    parts->isMask = true;
  }
  return parts;
}

// Where a copy of `source` goes when the target is a folder: its own name, the long host name of
// an aliased file kept.
fs::path intoFolder(const fs::path& folder, const FoundEntry& source) {
  if (!dosworld::isPlainDosName(source.hostName)) return folder / source.hostName;
  return dosworld::resolveDosPath(source.dosName, folder, dosworld::PathUse::MayCreate)
      .value_or(folder / dosworld::lowerCase(source.dosName));
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

struct CopyTarget {
  enum class Kind { Folder, Mask, File } kind = Kind::Folder;
  fs::path folder;   // Folder, Mask: where the copies go
  std::string mask;  // Mask: the pattern of the new names
  fs::path file;     // File: the one target
};

std::optional<CopyTarget> targetOf(const std::optional<std::string>& word, const fs::path& current) {
  CopyTarget target;
  if (!word) {
    target.folder = current;
    return target;
  }
  const auto parts = splitDosPath(*word, current);
  if (!parts) return std::nullopt;
  if (dosworld::upperCase(parts->name) == "NUL") {  // the device: read, counted, kept nowhere
    target.kind = CopyTarget::Kind::File;
    target.file = "/dev/null";
    return target;
  }
  if (parts->name.empty()) {
    target.folder = parts->folder;
    return target;
  }
  if (parts->isMask) {
    if (!dossearch::parseMask(parts->name)) return std::nullopt;
    target.kind = CopyTarget::Kind::Mask;
    target.folder = parts->folder;
    target.mask = parts->name;
    return target;
  }
  const auto host = resolveForWriting(parts->name, parts->folder);
  if (!host) return std::nullopt;
  std::error_code ec;
  if (fs::is_directory(*host, ec)) {
    target.folder = *host;
    return target;
  }
  target.kind = CopyTarget::Kind::File;
  target.file = *host;
  return target;
}

}  // namespace

void runCopy(const DosCommandCall& call) {
  // "+" joins sources wherever it stands: "A+B", "A + B".
  std::string text;
  for (char c : call.arguments) {
    if (c == '+') text += " + ";
    else text += c;
  }
  const DosArguments arguments = splitArguments(text);
  const std::vector<std::string>& words = arguments.words;
  if (words.empty() || words.front() == "+") {
    call.io.error(dosmessage::kParameterMissing);
    return;
  }
  std::vector<std::string> sources{words.front()};
  std::size_t i = 1;
  while (i < words.size() && words[i] == "+") {
    if (i + 1 < words.size()) sources.push_back(words[i + 1]);
    i += 2;
  }
  std::optional<std::string> targetWord;
  if (i < words.size()) targetWord = words[i++];
  if (i < words.size()) {
    call.io.error(dosmessage::kTooManyParameters);
    return;
  }

  // Every source file, in order, with the name it was found by.
  std::vector<FoundEntry> found;
  std::vector<std::string> shown;
  bool anyMask = false;
  for (const std::string& source : sources) {
    const auto parts = sourceParts(source, call.folder);
    if (!parts) continue;
    anyMask = anyMask || parts->isMask;
    for (FoundEntry& entry : findEntries(*parts, false)) {
      shown.push_back(parts->shownFolder + entry.dosName);
      found.push_back(std::move(entry));
    }
  }
  if (found.empty()) {
    call.io.error(dosmessage::kFileNotFound);
    printCopied(call.io, 0);
    return;
  }
  const auto target = targetOf(targetWord, call.folder);
  if (!target) {
    // A folder that is there with a name that cannot be made, or no such folder.
    const bool folderThere = targetWord && splitDosPath(*targetWord, call.folder);
    call.io.error(folderThere ? dosmessage::kFileCreationError : dosmessage::kPathNotFound);
    printCopied(call.io, 0);
    return;
  }

  const bool join = sources.size() > 1 || (anyMask && target->kind == CopyTarget::Kind::File);
  if (join) {
    std::string bytes;
    for (std::size_t n = 0; n < found.size(); ++n) {
      if (anyMask) call.io.line(shown[n]);
      const auto content = readFileBytes(found[n].host);
      if (!content) {
        call.io.error(dosmessage::kAccessDenied);
        printCopied(call.io, 0);
        return;
      }
      bytes += *content;
    }
    // The joined file takes the first source's name when the target is a folder or a mask.
    fs::path into;
    switch (target->kind) {
      case CopyTarget::Kind::File: into = target->file; break;
      case CopyTarget::Kind::Folder: into = intoFolder(target->folder, found.front()); break;
      case CopyTarget::Kind::Mask:
        into = resolveForWriting(fillName(target->mask, found.front().dosName), target->folder).value_or(fs::path());
        break;
    }
    if (into.empty() || !writeFileBytes(into, bytes, false)) {
      call.io.error(dosmessage::kFileCreationError);
      printCopied(call.io, 0);
      return;
    }
    printCopied(call.io, 1);
    return;
  }

  std::size_t copied = 0;
  for (std::size_t n = 0; n < found.size(); ++n) {
    const FoundEntry& source = found[n];
    if (anyMask) call.io.line(shown[n]);
    fs::path into;
    switch (target->kind) {
      case CopyTarget::Kind::Folder: into = intoFolder(target->folder, source); break;
      case CopyTarget::Kind::File: into = target->file; break;
      case CopyTarget::Kind::Mask: {
        const std::string name = fillName(target->mask, source.dosName);
        if (const auto named = resolveForWriting(name, target->folder)) into = *named;
        break;
      }
    }
    if (into.empty()) {
      call.io.error(dosmessage::kFileCreationError);
      continue;
    }
    if (sameFile(source.host, into)) {
      call.io.error(dosmessage::kOntoItself);
      continue;
    }
    std::error_code ec;
    if (into == "/dev/null") {
      if (!readFileBytes(source.host)) call.io.error(dosmessage::kAccessDenied);
      else ++copied;
      continue;
    }
    fs::copy_file(source.host, into, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      call.io.error(dosmessage::kFileCreationError);
      continue;
    }
    ++copied;
  }
  printCopied(call.io, copied);
}

void runDel(const DosCommandCall& call) {
  const DosArguments arguments = splitArguments(call.arguments);
  if (!arguments.switches.empty()) {
    call.io.error(std::string(dosmessage::kInvalidSwitch) + "/" + arguments.switches.front());
    return;
  }
  if (arguments.words.empty()) {
    call.io.error(dosmessage::kParameterMissing);
    return;
  }
  if (arguments.words.size() > 1) {
    call.io.error(dosmessage::kTooManyParameters);
    return;
  }
  const auto parts = sourceParts(arguments.words.front(), call.folder);
  if (!parts) {
    call.io.error(dosmessage::kPathNotFound);
    return;
  }
  if (parts->isMask && isAllFilesMask(parts->name)) {
    for (;;) {
      call.io.write(dosmessage::kDeleteAll);
      const auto answer = readAnswer(call.io);
      if (!answer) return;
      const std::string word = dosworld::upperCase(*answer);
      const std::size_t first = word.find_first_not_of(' ');
      if (first != std::string::npos && word[first] == 'N') return;
      if (first != std::string::npos && word[first] == 'Y') break;
    }
  }
  const std::vector<FoundEntry> found = findEntries(*parts, false);
  if (found.empty()) {
    call.io.error(dosmessage::kFileNotFound);
    return;
  }
  for (const FoundEntry& entry : found) {
    std::error_code ec;
    if (!fs::remove(entry.host, ec) || ec) call.io.error(dosmessage::kAccessDenied);
  }
}

void runRen(const DosCommandCall& call) {
  const DosArguments arguments = splitArguments(call.arguments);
  if (arguments.words.size() < 2) {
    call.io.error(dosmessage::kParameterMissing);
    return;
  }
  if (arguments.words.size() > 2) {
    call.io.error(dosmessage::kTooManyParameters);
    return;
  }
  const std::string& newPattern = arguments.words[1];
  if (newPattern.find_first_of("\\/:") != std::string::npos) {
    call.io.error(dosmessage::kInvalidParameter);
    return;
  }
  const auto parts = splitDosPath(arguments.words[0], call.folder);
  const std::vector<FoundEntry> found = parts ? findEntries(*parts, false) : std::vector<FoundEntry>{};
  if (found.empty()) {
    call.io.error(dosmessage::kDuplicateName);
    return;
  }
  for (const FoundEntry& entry : found) {
    const std::string name = dosworld::upperCase(fillName(newPattern, entry.dosName));
    std::error_code ec;
    const bool valid = dosworld::isPlainDosName(name) || (dossearch::parseMask(name) && name.find_first_of("*?") == std::string::npos);
    if (!valid || dosworld::resolveDosPath(name, parts->folder, dosworld::PathUse::Existing)) {
      call.io.error(dosmessage::kDuplicateName);
      continue;
    }
    fs::rename(entry.host, parts->folder / dosworld::lowerCase(name), ec);
    if (ec) call.io.error(dosmessage::kAccessDenied);
  }
}

}  // namespace raydeck::launcher
