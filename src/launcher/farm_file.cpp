/*
 * Turns the text of a farm file into logins with their job counts, and finds that file in a
 * folder. The reader hands the file's bytes to the parser, which takes one line at a time and
 * either adds a login, records a problem with the line's number, or passes over a blank line.
 * Nothing is kept between calls.
 */
#include "launcher/farm_file.h"

#include <fstream>
#include <sstream>

#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

int FarmFile::totalSlots() const {
  int total = 0;
  for (const FarmLogin& login : logins) total += login.slots;
  return total;
}

FarmFile parseFarmFile(std::string_view text) {
  FarmFile farm;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The rest is cut off before the line is examined, so each "continue" below still moves on. A
    // last line without "\n" leaves an empty rest and ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // The comment goes first, so a quote inside it does not condemn the line.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trimmed(line);
    if (line.empty()) continue;
    bool sound = true;
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\'' || c == '"' || c == '`') sound = false;
    if (!sound) {
      farm.problems.push_back("farm.txt line " + std::to_string(number) + " is left out: quotes and control characters cannot be part of a login");
      continue;
    }
    FarmLogin login{std::string(line), 1};
    const std::size_t slash = line.find('/');
    // The slash counts as a prefix only before the first blank; without a blank, find gives npos,
    // which is larger than any position. "ssh -i /key host" therefore keeps 1 slot.
    if (slash != std::string_view::npos && slash > 0 && line.find(' ') > slash) {
      int slots = 0;
      bool digits = true;
      for (char c : line.substr(0, slash)) {
        // Testing before the multiplication keeps the int from overflowing: 100009 is the largest
        // count that passes. A longer number, like a non-digit, leaves the login at 1 slot.
        if (c < '0' || c > '9' || slots > 10000) digits = false;
        else slots = slots * 10 + (c - '0');
      }
      if (digits && slots > 0) login.slots = slots;
      else if (digits) {
        farm.problems.push_back("farm.txt line " + std::to_string(number) + " is left out: a login runs at least 1 job");
        continue;
      }
    }
    farm.logins.push_back(std::move(login));
  }
  return farm;
}

std::optional<FarmFile> readFarmFile(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (dosworld::lowerCase(entry.path().filename().string()) != "farm.txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    FarmFile farm = parseFarmFile(bytes.str());
    // A file with problems but no login is still returned, so the caller can show them.
    if (farm.logins.empty() && farm.problems.empty()) return std::nullopt;
    return farm;
  }
  return std::nullopt;
}

}  // namespace raydeck::launcher
