/*
 * Turns the text after a command's name into words, switches, host paths and found files, and
 * reads and writes whole files. The usual path is splitArguments, then splitDosPath to settle a
 * word's folder, then findEntries to list the files it means. A target that need not exist yet
 * goes through resolveForWriting, and a new name made from a pattern comes from fillName. Nothing
 * here prints: failure comes back as nullopt, false or an empty list, and the calling command
 * chooses the message. No state is kept between calls.
 */
#include "launcher/dos_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/dos_search.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace fs = std::filesystem;

namespace {

bool isDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

// The name and extension fields of a DOS name or pattern.
std::pair<std::string_view, std::string_view> fields(std::string_view name) {
  // The first dot divides the name, so "A.B.C" has the extension "B.C".
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// Works by position: "?" takes the old character at the same place, "*" takes the old text from
// there on and ends the field, and other characters replace what was there. "?A*" over "CHESS"
// gives "C", "A" and "ESS", so "CAESS". Past the old name's end both wildcards add nothing; the
// size test also keeps substr from throwing.
std::string fillField(std::string_view pattern, std::string_view old) {
  std::string result;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') {
      if (i < old.size()) result += old.substr(i);
      break;
    }
    if (pattern[i] == '?') {
      if (i < old.size()) result += old[i];
      continue;
    }
    result += pattern[i];
  }
  return result;
}

}  // namespace

// The name must be given in upper case, as splitArguments stores the switches that way.
bool DosArguments::hasSwitch(std::string_view name) const {
  for (const std::string& s : switches)
    if (s == name) return true;
  return false;
}

namespace {

// "/W", "/P/W": switches of one character each, up to the next delimiter.
bool isSwitchRun(std::string_view run) {
  if (run.empty()) return false;
  // Steps by pairs of "/" and one character. "/P/W" passes; "/WP" fails at its third character and
  // so stays part of a path.
  for (std::size_t i = 0; i < run.size(); i += 2)
    if (run[i] != '/' || i + 1 >= run.size() || run[i + 1] == '/') return false;
  return true;
}

}  // namespace

DosArguments splitArguments(std::string_view text) {
  DosArguments arguments;
  std::size_t i = 0;
  while (i < text.size()) {
    if (isDelimiter(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !isDelimiter(text[end])) ++end;
    const std::string_view word = text.substr(i, end - i);
    i = end;
    // Switches may stand alone or follow a word ("DIR/W", "*.POV/P"); any other "/" is part
    // of a path, as the DOS world takes "/" between folders too.
    std::size_t split = word.size();
    // Takes the first "/" from which the whole remainder is switches. In "A/BC/P" the run "/BC/P"
    // fails and "/P" passes, which leaves the word "A/BC" and the switch P.
    for (std::size_t at = word.find('/'); at != std::string_view::npos; at = word.find('/', at + 1)) {
      if (isSwitchRun(word.substr(at))) {
        split = at;
        break;
      }
    }
    if (split > 0) arguments.words.emplace_back(word.substr(0, split));
    for (std::size_t at = split; at + 1 < word.size(); at += 2)
      arguments.switches.push_back(dosworld::upperCase(word.substr(at + 1, 1)));
  }
  return arguments;
}

std::optional<DosPathParts> splitDosPath(std::string_view dosPath, const fs::path& currentFolder) {
  DosPathParts parts;
  std::size_t split = dosPath.find_last_of("\\/");
  // A drive with no slash still ends the folder part: "C:CHESS.POV" splits into "C:" and
  // "CHESS.POV".
  if (split == std::string_view::npos && dosPath.size() >= 2 && dosPath[1] == ':') split = 1;
  const std::string_view folderPart = split == std::string_view::npos ? std::string_view() : dosPath.substr(0, split + 1);
  parts.name = std::string(split == std::string_view::npos ? dosPath : dosPath.substr(split + 1));
  parts.shownFolder = dosworld::upperCase(folderPart);
  // Here the last part is itself a folder, so the whole path is resolved and name is left empty,
  // as it is for a path that ends in a slash.
  if (parts.name == "." || parts.name == "..") {  // "..": the folder itself, with no name
    parts.shownFolder = dosworld::upperCase(dosPath) + "\\";
    const auto folder = dosworld::resolveDosPath(dosPath, currentFolder, dosworld::PathUse::Existing);
    if (!folder) return std::nullopt;
    parts.folder = *folder;
    parts.name.clear();
    return parts;
  }
  const auto folder = dosworld::resolveDosPath(folderPart, currentFolder, dosworld::PathUse::Existing);
  std::error_code ec;
  if (!folder || !fs::is_directory(*folder, ec)) return std::nullopt;
  parts.folder = *folder;
  parts.isMask = parts.name.find_first_of("*?") != std::string::npos;
  return parts;
}

std::vector<FoundEntry> findEntries(const DosPathParts& parts, bool withFolders) {
  std::vector<FoundEntry> found;
  // An empty name means the folder alone and finds nothing; a caller that wants its files sets
  // name to "*.*" and isMask first.
  if (parts.name.empty()) return found;
  if (parts.isMask) {
    const auto mask = dossearch::parseMask(parts.name);
    if (!mask) return found;
    for (const dosworld::DosEntry& entry : dosworld::listFolder(parts.folder)) {
      if (entry.isDirectory && !withFolders) continue;
      if (dossearch::maskMatches(*mask, entry.dosName))
        found.push_back({parts.folder / entry.hostName, entry.hostName, entry.dosName, entry.isDirectory});
    }
    return found;
  }
  const auto host = dosworld::resolveDosPath(parts.name, parts.folder, dosworld::PathUse::Existing);
  std::error_code ec;
  if (!host || !fs::exists(*host, ec)) return found;
  const bool isDirectory = fs::is_directory(*host, ec);
  if (isDirectory && !withFolders) return found;
  // A single name must be a regular file or a folder, so a device or a pipe on the host is not
  // found.
  if (!isDirectory && !fs::is_regular_file(*host, ec)) return found;
  const std::string hostName = host->filename().string();
  found.push_back({*host, hostName,
                   dosworld::dosNameOf(parts.folder, hostName).value_or(dosworld::upperCase(hostName)), isDirectory});
  return found;
}

std::optional<fs::path> resolveForWriting(std::string_view dosPath, const fs::path& currentFolder) {
  // The uncut name is tried first, so a path that already resolves is used as it is. Only a new
  // name is cut: "LONGFILENAME.TEXT" becomes "LONGFILE.TEX".
  if (auto existing = dosworld::resolveDosPath(dosPath, currentFolder, dosworld::PathUse::Existing)) return existing;
  // A new name longer than 8.3 is cut to 8.3, as DOS cut it.
  const std::size_t split = dosPath.find_last_of("\\/:");
  const std::string_view folderPart = split == std::string_view::npos ? std::string_view() : dosPath.substr(0, split + 1);
  const auto [base, extension] = fields(split == std::string_view::npos ? dosPath : dosPath.substr(split + 1));
  std::string name(base.substr(0, 8));
  if (!extension.empty()) name += "." + std::string(extension.substr(0, 3));
  // This copy serves the test only; the file is made under name, with its "~" kept.
  std::string plain = name;
  std::replace(plain.begin(), plain.end(), '~', '_');  // DOS names may hold "~", as aliases do
  if (!dosworld::isPlainDosName(plain)) return std::nullopt;
  return dosworld::resolveDosPath(std::string(folderPart) + name, currentFolder, dosworld::PathUse::MayCreate);
}

bool dosExists(std::string_view dosPath, const fs::path& currentFolder) {
  const auto parts = splitDosPath(dosPath, currentFolder);
  if (!parts) return false;
  if (dosworld::upperCase(parts->name) == "NUL") return true;  // the device is in every folder
  // Folders are left out, so a path that names one counts as not existing.
  return !findEntries(*parts, false).empty();
}

bool isAllFilesMask(std::string_view mask) {
  const auto parsed = dossearch::parseMask(mask);
  if (!parsed) return false;
  // Judged on the parsed fields, not the spelling: a single character other than "?" means the
  // mask does not take in all files.
  for (char c : parsed->fields)
    if (c != '?') return false;
  return true;
}

std::string fillName(std::string_view pattern, std::string_view dosName) {
  const auto [patternBase, patternExtension] = fields(pattern);
  const auto [oldBase, oldExtension] = fields(dosName);
  std::string base = fillField(patternBase, oldBase);
  std::string extension = fillField(patternExtension, oldExtension);
  if (base.size() > 8) base.resize(8);
  if (extension.size() > 3) extension.resize(3);
  // "*.BAK" over "CHESS.POV" gives "CHESS.BAK". The dot is written only before an extension, so a
  // pattern without one drops the old extension.
  return extension.empty() ? base : base + "." + extension;
}

std::string dosPathOf(const fs::path& hostFolder) {
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(hostFolder, ec);
  if (ec) folder = hostFolder;
  std::string path;
  fs::path walked = "/";
  for (const fs::path& component : folder.relative_path()) {
    const std::string name = component.string();
    if (name.empty()) continue;
    // A DOS name is looked up in the folder that holds it, so walked grows by host names while
    // path grows by DOS names, and walked moves on only after the lookup.
    path += "\\" + dosworld::dosNameOf(walked, name).value_or(dosworld::upperCase(name));
    walked /= name;
  }
  return "C:" + (path.empty() ? std::string("\\") : path);
}

std::optional<std::string> readFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Only the input stream is checked: copying an empty file sets the fail state of bytes, yet must
  // give an empty string and not nullopt.
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

bool writeFileBytes(const fs::path& file, std::string_view bytes, bool append) {
  std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show only here; the state is read
  // afterwards for that reason.
  out.close();
  return !out.fail();
}

}  // namespace raydeck::launcher
