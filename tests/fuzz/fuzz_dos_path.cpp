// The DOS file world: any host names in a folder, and any DOS path resolved there.
//
// Input: a count byte (1 + count % 5 host entries), then each entry as a length byte (the high
// bit makes it a folder, the low 7 bits its length) and that many bytes of host name; the rest
// of the input is a DOS path. Names the host cannot hold ("", ".", "..", or with "/" or a zero
// byte) are skipped.
//
// Checked: the folder's listing reports every entry DOS sees (none starting with ".") once,
// under a unique 8.3 DOS name of letters, digits, "_", "-", "~" and at most one "."; that DOS
// name resolves back to the same host entry, and the directory search reports the same names;
// the DOS path resolves without a crash, and a relative one without ".." never leaves the folder.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "platform/dos_world.h"
#include "platform/posix_files.h"

namespace fs = std::filesystem;
using namespace raydeck;

namespace {

constexpr char kTag[] = "dos";
const fs::path& root() { return fuzzing::scratchFolder<kTag, false>(); }

// Stops the run with the line of the check that failed.
void check(bool ok, unsigned line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s:%u\n", __FILE__, line);
  std::abort();
}

bool isDosNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '~';
}

// An 8.3 name: a base of 1..8 of the characters, optionally "." and 1..3 more.
bool isDosName(const std::string& name) {
  const std::size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string::npos && extension.empty()) return false;
  for (char c : base + extension)
    if (!isDosNameCharacter(c)) return false;
  return true;
}

// Is `path` the folder itself or inside it, lexically?
bool inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f) return false;
  return true;
}

struct HostEntry {
  std::string name;
  bool folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = root() / "world";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directory(folder);

  std::size_t at = 0;
  const int count = size > 0 ? 1 + data[at++] % 5 : 0;
  std::vector<HostEntry> created;
  for (int i = 0; i < count && at < size; ++i) {
    const bool isFolder = data[at] & 0x80;
    const std::size_t wanted = data[at++] & 0x7F;
    const std::size_t length = std::min(wanted, size - at);
    const std::string name(reinterpret_cast<const char*>(data) + at, length);
    at += length;
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
      continue;
    const fs::path path = folder / name;
    if (fs::exists(fs::symlink_status(path, ec))) continue;  // the same name twice
    if (isFolder) {
      if (::mkdir(path.c_str(), 0755) != 0) continue;
    } else {
      std::ofstream file(path);
      if (!file) continue;
    }
    created.push_back({name, isFolder});
  }
  const std::string dosPath(reinterpret_cast<const char*>(data) + at, size - at);

  const std::vector<dosworld::DosEntry> listing = dosworld::listFolder(folder);
  std::set<std::string> dosNames;
  for (const auto& entry : listing) {
    check(isDosName(entry.dosName));
    check(dosNames.insert(entry.dosName).second);
    check(dosworld::dosNameOf(folder, entry.hostName) == entry.dosName);
    const auto back = dosworld::resolveDosPath(entry.dosName, folder, dosworld::PathUse::Existing);
    check(back && *back == folder / entry.hostName);
  }
  for (const HostEntry& entry : created) {
    std::size_t seen = 0;
    for (const auto& listed : listing)
      if (listed.hostName == entry.name) {
        ++seen;
        check(listed.isDirectory == entry.folder);
      }
    check(seen == (entry.name.front() == '.' ? 0u : 1u));
  }
  check(listing.size() <= created.size());

  // The directory search over every name shows the listing's names in its order.
  PosixFileWorld files(folder);
  SearchBuffer buffer(kSearchBufferSize);
  std::int16_t status = 1;
  std::vector<std::string> searched;
  for (files.searchFirst("*.*", buffer, status); status == 0; files.searchNext(buffer, status))
    searched.emplace_back(reinterpret_cast<const char*>(buffer.data()) + 30);
  check(searched.size() == listing.size());
  for (std::size_t i = 0; i < searched.size(); ++i) check(searched[i] == listing[i].dosName);

  // Any DOS path: an existing entry, or a new name in an existing folder.
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && ((rest[0] | 0x20) >= 'a' && (rest[0] | 0x20) <= 'z') && rest[1] == ':') rest.remove_prefix(2);
  const bool relative = rest.empty() || (rest[0] != '\\' && rest[0] != '/');
  const bool staysInside = relative && dosPath.find("..") == std::string::npos;
  for (const auto use : {dosworld::PathUse::Existing, dosworld::PathUse::MayCreate}) {
    const auto host = dosworld::resolveDosPath(dosPath, folder, use);
    if (!host) continue;
    if (staysInside) check(inside(*host, folder));
    // What the path names exists, or is a new name in an existing folder. ("." and ".." are
    // taken as written, even after a file's name: "FILE\." is no entry.)
    bool dots = false;
    for (const auto& part : *host) dots = dots || part == "." || part == "..";
    if (dots) continue;
    struct stat info {};
    if (use == dosworld::PathUse::Existing) check(::lstat(host->c_str(), &info) == 0);
    else check(::lstat(host->c_str(), &info) == 0 || fs::is_directory(host->parent_path(), ec));
  }
  return 0;
}
