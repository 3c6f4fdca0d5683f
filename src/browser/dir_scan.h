// The directory scan under the file pickers: one folder of the path table and one file mask
// become the sorted list of matching base names in program.state.fileNames / fileCount.
//
// The folder is searched twice from the start, once to count and once to fill, each pass with
// a search buffer of its own. What the scan does when the folder is busy or huge:
// - The counting pass stops at kMaxFileCount entries; a folder with more matching entries
//   lists the first kMaxFileCount the search reports (fileCount is a signed 16-bit count).
// - The filling pass takes at most fileCount entries and stops at the first step that finds
//   nothing. When the folder lost entries since the count, fileCount shrinks to what the
//   second pass found, so no entry is left unset and no name is repeated from a stale buffer.
//   Entries added since the count are not listed; the next opening sees them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck {

struct Program;

constexpr std::int16_t kMaxFileCount = 32767;

// The search pattern: the folder entry less its trailing blanks, "\", the mask. An empty
// folder entry gives "\" and the mask, the root of the current drive.
std::string scanPattern(std::string_view folderEntry, std::string_view mask);

// Counts, then lists and sorts, the entries matching `mask` in the folder. Leaves fileNames
// alone when nothing matches (fileCount 0 tells every reader there is no entry).
void scanFolder(Program& program, std::string_view folderEntry, std::string_view mask);

// First pass: fileCount = the number of matching entries, at most kMaxFileCount.
void countMatches(Program& program, std::string_view pattern);

// Second pass: fills fileNames (sized to fileCount) with the base names found, then sorts them.
void loadSortedNames(Program& program, std::string_view pattern);

// Ascending unsigned byte order: the first differing byte decides, a name sorts before its
// own extensions (SCENE, SCENE10, SCENE2), "_" after the upper-case letters.
bool nameBefore(std::string_view a, std::string_view b);
void sortNames(std::vector<std::string>& names);

}  // namespace raydeck
