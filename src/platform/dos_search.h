// The DOS directory search (find first / find next) on the host, over the DOS names of
// dos_world.h. The caller owns the 43-byte SearchBuffer:
//
//   offset size content
//   0      21   search state (below); the caller never reads or changes it between steps
//   21     1    attribute: 10h sub-folder; 20h (archive) for a file, plus 01h when its owner
//               may not write it
//   22     2    time, little-endian: bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours
//   24     2    date, little-endian: bits 0-4 day, 5-8 month, 9-15 year - 1980
//   26     4    size in bytes, little-endian
//   30     13   NAME.EXT ended by a zero byte (the bytes after it are zero too)
//
// Times are the host's modification time in local time. DOS dates reach from 1980 to 2107:
// earlier times are given as 1980-01-01 00:00:00, later ones as 2107-12-31 23:59:58. Sizes
// above 4 GiB - 1 are given as FFFFFFFFh, the largest the record holds.
//
// Search state. Like DOS emulators, the platform keeps each live search (its folder and the
// entries that matched, taken when the search starts) in a small table of its own, and the
// buffer holds a handle into it:
//
//   0  2  the signature "RD"
//   2  1  slot of the table
//   3  4  generation of the slot when the search started, little-endian
//   7  4  number of matching entries handed out so far, little-endian
//   11 4  check word over bytes 0-10
//
// A step with a buffer whose handle is stale or forged (wrong signature or check, a slot out
// of range or since reused, a count past the end) is a search that finds nothing more:
// status 1, never a fault. A search frees its slot as soon as it has handed out its last entry.
// A search that is abandoned half-way keeps its slot only until the table is full: then the
// least recently used search gives up its slot, so memory stays bounded however many searches
// are abandoned. Two searches of one folder at once are independent, and so are two copies of
// one buffer, until one of them reaches the end of the search.
//
// Each step reads its entry on the host, so an entry that went away, or became something DOS
// does not see, since the search began is skipped.
//
// Two passes over one folder. The file pickers search a folder twice in a row, once to count
// and once to fill, so the table keeps the entries of the last search that ran to its end,
// with what its steps read of each (attribute, time, size). A search that starts within a
// second of that end, in the same folder, takes them over instead of reading, sorting, naming
// and reading every entry again, when the folder is provably unchanged: same device, inode,
// modification and change times, which had not moved for two seconds when the folder was read
// (so a change made in the same clock tick as the reading, which leaves the times as they
// were, can never go unseen; two seconds covers the coarsest file system clocks). What such a
// search hands out is what the search before read at most a second earlier: a file rewritten
// in place in that second shows its earlier size and time, as DOS showed a file until it was
// closed, and an entry that goes during the search is still handed out.
//
// Matching follows DOS: the mask's base and extension are compared with the DOS name's as 8
// and 3 blank-padded fields, "?" takes any one character or none at the end of a field, "*"
// fills the rest of its field with "?", letters match without regard to case. A mask without
// "." has an empty extension ("*" finds names without extension; "*.*" finds every name). A
// mask that no DOS name could match as written (empty, longer than 8.3, two dots, or a byte
// other than letters, digits, "_", "-", "~", "?", "*") is a bad pattern: status 1.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_world.h"
#include "platform/platform.h"

namespace raydeck::dossearch {

constexpr std::size_t kStateSize = 21;
constexpr std::size_t kAttributeOffset = 21;
constexpr std::size_t kTimeOffset = 22;
constexpr std::size_t kDateOffset = 24;
constexpr std::size_t kSizeOffset = 26;
constexpr std::size_t kNameOffset = 30;
constexpr std::size_t kNameSize = 13;

constexpr std::uint8_t kAttributeReadOnly = 0x01;
constexpr std::uint8_t kAttributeFolder = 0x10;
constexpr std::uint8_t kAttributeArchive = 0x20;

// A mask in its 11-character DOS form: 8 of base, 3 of extension, "?" for any character.
struct Mask {
  std::array<char, 11> fields{};
};

// nullopt for a bad mask (see above).
std::optional<Mask> parseMask(std::string_view mask);
bool maskMatches(const Mask& mask, std::string_view dosName);

// The DOS time and date words of a host time (seconds since 1970, shown in local time).
struct DosStamp {
  std::uint16_t time = 0;
  std::uint16_t date = 0;
};
DosStamp dosStampOf(std::int64_t hostSeconds);

// A host size as the record holds it.
std::uint32_t dosSizeOf(std::uint64_t hostSize);

// How long a folder must have stood unchanged before its listing may be taken over, and how
// soon after the end of a search the next one must start to take it over.
struct SearchTiming {
  std::chrono::nanoseconds settle = std::chrono::seconds(2);
  std::chrono::nanoseconds takeOverWithin = std::chrono::seconds(1);
};

// The table of live searches of one platform.
class SearchTable {
 public:
  static constexpr std::size_t kSlots = 16;

  SearchTable(SearchTiming timing = SearchTiming()) : timing_(timing) {}

  // `pattern` is a DOS path whose last component is the mask; a relative one starts at
  // `currentFolder`. Sets the buffer to 43 blanks, then to the first match. status 0 found,
  // 1 nothing found or a bad pattern or folder.
  void searchFirst(std::string_view pattern, const std::filesystem::path& currentFolder, SearchBuffer& buffer,
                   std::int16_t& status);
  // status 0 found, 1 nothing more (the buffer keeps its last entry), 2 the buffer is not
  // 43 bytes long (nothing done).
  void searchNext(SearchBuffer& buffer, std::int16_t& status);

  // Searches that still hold a slot.
  std::size_t liveSearches() const;

 private:
  // What identifies a folder and its last change on the host.
  dosworld::SpellingMemo spellings_;  // of the folders searched
  struct FolderStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds since 1970
    bool operator==(const FolderStamp&) const = default;
  };

  // One entry of a listing, and what a step last read of it on the host.
  struct Listed {
    dosworld::DosEntry entry;
    bool read = false;
    std::uint8_t attribute = 0;
    DosStamp stamp;
    std::uint32_t size = 0;
  };

  // The entries of one folder as one reading found them; shared by the searches over it.
  struct Listing {
    Listing() = default;
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing();

    std::string folder;  // the host folder, as the search named it
    int descriptor = -1;  // the folder open, so each entry is read with no path to walk
    FolderStamp stamp;
    bool settled = false;  // its times had not moved for two seconds when it was read
    std::vector<Listed> entries;
  };

  struct Slot {
    bool live = false;
    bool takenOver = false;  // the listing is the last finished search's: its readings stand
    std::uint32_t generation = 0;
    std::uint64_t lastUse = 0;
    std::shared_ptr<Listing> listing;
    std::vector<std::uint32_t> matches;  // indices into the listing's entries
    std::int64_t stampSeconds = -1;      // the host time converted last, and its DOS stamp
    DosStamp stamp;
  };

  std::size_t takeSlot();
  void freeSlot(Slot& slot);
  // The listing of `folder` for a new search: the last finished one when it may be taken over.
  std::shared_ptr<Listing> listingOf(const std::filesystem::path& folder, bool& takenOver);
  // Hands out the next match that is still on the host, from `position` on.
  void step(std::size_t slotIndex, std::uint32_t position, SearchBuffer& buffer, std::int16_t& status);
  void finish(Slot& slot);

  SearchTiming timing_;
  std::array<Slot, kSlots> slots_{};
  std::uint32_t nextGeneration_ = 1;
  std::uint64_t useClock_ = 0;
  std::shared_ptr<Listing> lastFinished_;
  std::chrono::steady_clock::time_point lastFinishedAt_;
};

}  // namespace raydeck::dossearch
