#include "platform/dos_world.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <unordered_map>
#include <unordered_set>

namespace raydeck::dosworld {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '-'; }
bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// A component that no DOS name can equal as written: it holds a lower-case letter or a byte
// that DOS names never hold.
bool cannotBeDosName(std::string_view component) {
  return std::any_of(component.begin(), component.end(), [](char c) {
    return isLowerLetter(c) || !(isNameCharacter(c) || c == '~' || c == '.');
  });
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return isLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// What an entry is on the host, following symbolic links; `fd` is the open folder.
enum class Kind { File, Folder, Other };

Kind kindOf(int fd, const char* name, unsigned char type) {
  if (type == DT_REG) return Kind::File;
  if (type == DT_DIR) return Kind::Folder;
  if (type != DT_LNK && type != DT_UNKNOWN) return Kind::Other;
  struct stat info {};
  if (::fstatat(fd, name, &info, 0) != 0) return Kind::Other;
  if (S_ISREG(info.st_mode)) return Kind::File;
  if (S_ISDIR(info.st_mode)) return Kind::Folder;
  return Kind::Other;
}

struct FolderHandle {
  DIR* dir = nullptr;
  ~FolderHandle() {
    if (dir) ::closedir(dir);
  }
};

constexpr std::size_t kHashWidth = 4;          // hash characters of the first candidates
constexpr std::size_t kNameWidth = 3;          // characters of the name before "~" at first
constexpr int kCandidatesPerWidth = 64;

// FNV-1a: small, and the same on every host, so an alias never changes with the build.
std::uint64_t nameHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Candidate `n` of a name: splitmix64's finaliser over its hash, so that names alike, and the
// candidates of one name, spread over every alias.
std::uint64_t candidateHash(std::uint64_t hash, std::uint64_t n) {
  std::uint64_t z = hash + (n + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `width` characters of 0-9 and A-Z.
std::string hashCharacters(std::uint64_t value, std::size_t width) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text(width, '0');
  for (std::size_t i = width; i-- > 0; value /= 36) text[i] = kDigits[value % 36];
  return text;
}

// The first alias not yet in `taken` among the host name's candidates (see the header), or
// nullopt when every one is taken.
std::optional<std::string> takeAlias(std::string_view hostName, std::unordered_set<std::string>& taken) {
  // Up to `limit` of the letters, digits, "_" and "-" of `text`, upper-cased.
  const auto firstNameCharacters = [](std::string_view text, std::size_t limit) {
    std::string kept;
    for (char c : text) {
      if (kept.size() == limit) break;
      if (isNameCharacter(c)) kept.push_back(isLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return kept;
  };
  const std::size_t dot = hostName.rfind('.');
  const std::string_view base = hostName.substr(0, dot);
  std::string stem = firstNameCharacters(base, kNameWidth);
  if (stem.empty()) stem.push_back('_');
  std::string tail;
  if (dot != std::string_view::npos)
    if (const std::string extension = firstNameCharacters(hostName.substr(dot + 1), 3); !extension.empty())
      tail = "." + extension;

  const std::uint64_t hash = nameHash(base);
  std::uint64_t n = 0;
  std::string candidate;
  for (std::size_t width = kHashWidth; width <= 7; ++width) {
    const std::size_t prefix = std::min(stem.size(), kNameWidth - std::min(kNameWidth, width - kHashWidth));
    for (int i = 0; i < kCandidatesPerWidth; ++i, ++n) {
      candidate.assign(stem, 0, prefix).append(1, '~').append(hashCharacters(candidateHash(hash, n), width)).append(tail);
      if (taken.insert(candidate).second) return candidate;
    }
  }
  return std::nullopt;
}

// The spellings of a valid 8.3 name that win its plain name, in byte order: all upper case,
// capitalised, all lower case (fewer when they coincide).
std::vector<std::string> usualSpellings(std::string_view upper) {
  std::vector<std::string> spellings{std::string(upper)};
  std::string capitalised = lowerCase(upper);
  capitalised.replace(0, 1, upper.substr(0, 1));
  for (const std::string& spelling : {capitalised, lowerCase(upper)})
    if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) spellings.push_back(spelling);
  return spellings;
}

bool isUsualSpelling(std::string_view hostName, std::string_view upper) {
  const std::vector<std::string> spellings = usualSpellings(upper);
  return std::find(spellings.begin(), spellings.end(), hostName) != spellings.end();
}

// The host name in `entries` that a DOS path component stands for (see the header for the
// order of the rules); nullptr when there is none.
const DosEntry* lookUp(const std::vector<DosEntry>& entries, std::string_view component) {
  for (const DosEntry& entry : entries)
    if (entry.dosName == component) return &entry;
  for (const DosEntry& entry : entries)
    if (entry.hostName == component) return &entry;
  const std::string upper = upperCase(component);
  for (const DosEntry& entry : entries)
    if (entry.dosName == upper) return &entry;
  for (const DosEntry& entry : entries)  // in byte order: the first match wins
    if (sameIgnoringCase(entry.hostName, upper)) return &entry;
  return nullptr;
}

bool existsOnHost(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Whether `path` is a file or a folder; a folder's state goes to `folderState` (else it is
// cleared).
bool isFileOrFolder(const std::filesystem::path& path, std::optional<SpellingMemo::FolderState>& folderState) {
  struct stat info {};
  folderState.reset();
  if (::stat(path.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode))
    folderState = SpellingMemo::FolderState{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                                            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

std::int64_t nowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool isFolder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first entry in byte order that DOS shows and whose upper-case name is `upper`.
std::optional<std::string> firstCaseTwin(const std::filesystem::path& hostFolder, const std::string& upper) {
  FolderHandle folder;
  folder.dir = ::opendir(hostFolder.c_str());
  if (!folder.dir) return std::nullopt;
  std::optional<std::string> first;
  while (const dirent* found = ::readdir(folder.dir)) {
    if (found->d_name[0] == '.' || !sameIgnoringCase(found->d_name, upper)) continue;
    if (first && *first <= found->d_name) continue;
    if (kindOf(::dirfd(folder.dir), found->d_name, found->d_type) != Kind::Other) first = found->d_name;
  }
  return first;
}

// The host name of one component within `folder`, or nullopt when it names nothing there.
// `folderState` is the folder's state when known (for the memo); on return it is the state of
// what was found when that is a folder whose state the look-up learnt, else empty. `last`: the
// path's last component, whose own state is not needed.
std::optional<std::string> findInFolder(const std::filesystem::path& folder, std::string_view component,
                                        SpellingMemo* memo, std::optional<SpellingMemo::FolderState>& folderState,
                                        bool last) {
  const std::string name(component);
  const std::optional<SpellingMemo::FolderState> parentState = std::exchange(folderState, std::nullopt);
  // A component that no DOS name can equal is found by its exact host name first.
  if (cannotBeDosName(component) && existsOnHost(folder / name)) return name;
  if (isPlainDosName(component)) {
    // A valid 8.3 name is the DOS name of one of its usual spellings when the folder holds one
    // (no alias can equal it), so a few look-ups find it with no reading, sorting or aliasing;
    // only a name spelt otherwise on the host needs one pass over the folder.
    const std::string upper = upperCase(component);
    // While the folder is unchanged, so is every name in it: only a folder on the way needs
    // looking at, for its own state.
    if (memo && parentState)
      if (const std::string* known = memo->find(folder, upper, *parentState))
        if (last || isFileOrFolder(folder / *known, folderState)) return *known;
    std::optional<std::string> found;
    for (const std::string& spelling : usualSpellings(upper))
      if (isFileOrFolder(folder / spelling, folderState)) {
        found = spelling;
        break;
      }
    if (!found) found = firstCaseTwin(folder, upper);
    if (found && memo && parentState) memo->remember(folder, upper, *parentState, *found, nowNs());
    if (found) return found;
  } else {
    const std::vector<DosEntry> entries = listFolder(folder);
    if (const DosEntry* entry = lookUp(entries, component)) return entry->hostName;
  }
  // Entries DOS does not show are still found by their exact host name.
  if (existsOnHost(folder / name)) return name;
  return std::nullopt;
}

}  // namespace

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (isLowerLetter(c)) c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

bool isPlainDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
  return std::all_of(base.begin(), base.end(), isNameCharacter) &&
         std::all_of(extension.begin(), extension.end(), isNameCharacter);
}

std::vector<DosEntry> listFolder(const std::filesystem::path& hostFolder) {
  std::vector<DosEntry> entries;
  FolderHandle folder;
  folder.dir = ::opendir(hostFolder.c_str());
  if (!folder.dir) return entries;
  const int fd = ::dirfd(folder.dir);
  while (const dirent* found = ::readdir(folder.dir)) {
    if (found->d_name[0] == '.') continue;
    const Kind kind = kindOf(fd, found->d_name, found->d_type);
    if (kind == Kind::Other) continue;
    entries.push_back(DosEntry{found->d_name, {}, kind == Kind::Folder});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DosEntry& a, const DosEntry& b) { return a.hostName < b.hostName; });
  nameEntries(entries);
  return entries;
}

void nameEntries(std::vector<DosEntry>& entries) {
  // Plain names first: of case twins, the first usual spelling in byte order, else the first.
  std::unordered_map<std::string, DosEntry*> plainOwners;
  plainOwners.reserve(entries.size());
  for (DosEntry& entry : entries) {
    entry.dosName.clear();
    if (!isPlainDosName(entry.hostName)) continue;
    std::string upper = upperCase(entry.hostName);
    const auto [owner, first] = plainOwners.try_emplace(std::move(upper), &entry);
    if (!first && !isUsualSpelling(owner->second->hostName, owner->first) && isUsualSpelling(entry.hostName, owner->first))
      owner->second = &entry;
  }
  for (auto& [upper, owner] : plainOwners) owner->dosName = upper;
  // Aliases always hold "~" and plain names never do: only aliases can take each other's.
  std::unordered_set<std::string> taken;
  taken.reserve(entries.size() - plainOwners.size());
  for (DosEntry& entry : entries)
    if (entry.dosName.empty())
      if (std::optional<std::string> alias = takeAlias(entry.hostName, taken)) entry.dosName = std::move(*alias);
  std::erase_if(entries, [](const DosEntry& entry) { return entry.dosName.empty(); });
}

const std::string* SpellingMemo::find(const std::filesystem::path& folder, std::string_view upper,
                                      const FolderState& state) const {
  std::string key = folder.native();
  key.push_back('\0');
  key.append(upper);
  const auto known = found_.find(key);
  return known != found_.end() && known->second.state == state ? &known->second.hostName : nullptr;
}

void SpellingMemo::remember(const std::filesystem::path& folder, std::string_view upper, const FolderState& state,
                            std::string hostName, std::int64_t nowNs) {
  // A change in the same step of the file system's clock would leave the time as it is.
  constexpr std::int64_t kSettledNs = 3'000'000'000;
  if (state.changedNs > nowNs - kSettledNs) return;
  if (found_.size() >= kMostEntries) found_.clear();
  std::string key = folder.native();
  key.push_back('\0');
  key.append(upper);
  found_.insert_or_assign(std::move(key), Found{state, std::move(hostName)});
}

std::optional<std::string> dosNameOf(const std::filesystem::path& hostFolder, std::string_view hostName) {
  for (DosEntry& entry : listFolder(hostFolder))
    if (entry.hostName == hostName) return std::move(entry.dosName);
  return std::nullopt;
}

std::optional<std::filesystem::path> resolveDosPath(std::string_view dosPath,
                                                    const std::filesystem::path& currentFolder, PathUse use,
                                                    SpellingMemo* memo) {
  if (dosPath.find('\0') != std::string_view::npos) return std::nullopt;
  if (dosPath.size() >= 2 && isLetter(dosPath[0]) && dosPath[1] == ':') dosPath.remove_prefix(2);
  const bool absolute = !dosPath.empty() && (dosPath[0] == '\\' || dosPath[0] == '/');
  std::filesystem::path host = absolute ? std::filesystem::path("/") : currentFolder;

  std::vector<std::string_view> components;
  for (std::size_t start = 0; start <= dosPath.size();) {
    const std::size_t end = std::min(dosPath.find_first_of("\\/", start), dosPath.size());
    if (end > start) components.push_back(dosPath.substr(start, end - start));
    start = end + 1;
  }
  std::optional<SpellingMemo::FolderState> hostState;  // of `host`, when known
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string_view component = components[i];
    if (component == "." || component == "..") {
      host /= std::string(component);
      hostState.reset();
      continue;
    }
    if (memo && !hostState && isPlainDosName(component)) isFileOrFolder(host, hostState);
    if (std::optional<std::string> found = findInFolder(host, component, memo, hostState, i + 1 == components.size())) {
      host /= *found;
    } else if (use == PathUse::MayCreate && i + 1 == components.size() && isFolder(host)) {
      host /= lowerCase(component);
    } else {
      return std::nullopt;
    }
  }
  return host;
}

}  // namespace raydeck::dosworld
