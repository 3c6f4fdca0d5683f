/*
 * Lists a folder's base names in two passes over the same pattern. countMatches leaves its total
 * in the program state's fileCount, and loadSortedNames takes that total as the upper limit for
 * its own pass, so counting has to come first. The second pass then corrects fileCount to what it
 * really read and sorts the names.
 */
#include "browser/dir_scan.h"

#include <algorithm>

#include "browser/dir_entry.h"
#include "record/fixed_text.h"
#include "program/program.h"

namespace raydeck {

std::string scanPattern(std::string_view folderEntry, std::string_view mask) {
  return trimBlanks(folderEntry) + "\\" + std::string(mask);
}

void scanFolder(Program& program, std::string_view folderEntry, std::string_view mask) {
  countMatches(program, scanPattern(folderEntry, mask));
  ProgramState& state = program.state;
  // With no matches fileNames keeps its earlier contents, so readers must go by fileCount.
  if (state.fileCount == 0) return;
  state.fileNames.assign(static_cast<std::size_t>(state.fileCount), std::string());
  loadSortedNames(program, scanPattern(folderEntry, mask));
}

void countMatches(Program& program, std::string_view pattern) {
  SearchBuffer buffer;
  std::int16_t status = 0;
  std::int16_t count = 0;
  program.platform.searchFirst(pattern, buffer, status);
  while (status == 0) {
    ++count;
    // Matches beyond the limit are left uncounted, and so are never loaded either.
    if (count == kMaxFileCount) break;
    program.platform.searchNext(buffer, status);
  }
  program.state.fileCount = count;
}

void loadSortedNames(Program& program, std::string_view pattern) {
  ProgramState& state = program.state;
  if (state.fileCount <= 0) return;
  const auto wanted = static_cast<std::size_t>(state.fileCount);
  state.fileNames.resize(wanted);

  SearchBuffer buffer;
  std::int16_t status = 0;
  DirEntry entry;
  std::size_t found = 0;
  program.platform.searchFirst(pattern, buffer, status);
  while (status == 0) {
    unpackEntry(buffer, entry);
    state.fileNames[found++] = baseName(entry.name);
    // Entries added since the count would otherwise be written past the end of fileNames.
    if (found == wanted) break;
    program.platform.searchNext(buffer, status);
  }
  // The folder lost entries since they were counted: list only what this pass found.
  state.fileNames.resize(found);
  state.fileCount = static_cast<std::int16_t>(found);
  // Sorting follows the shrink, since unused empty strings would sort to the front.
  sortNames(state.fileNames);
}

// A prefix comes first ("AB" before "ABC"), and equal names give false, as std::sort requires.
bool nameBefore(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned char, so this is unsigned byte order.
  return a.compare(b) < 0;
}

void sortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return nameBefore(a, b); });
}

}  // namespace raydeck
