/*
 * Runs find-first and find-next searches whose place is kept partly in the caller's buffer and
 * partly in a table of slots. searchFirst parses the mask, resolves the folder, gets its listing
 * and stores the indices of matching entries in a slot, then calls step for the first result.
 * searchNext accepts a buffer only when its handle still fits a live slot, and calls step from the
 * position stored there. step writes the entry's record and then a new handle, so the buffer from
 * one call must be passed to the next. Finished listings pass through lastFinished_ to a later
 * search.
 */
#include "platform/dos_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace raydeck::dossearch {

namespace {

constexpr std::uint8_t kSignature0 = 'R';
constexpr std::uint8_t kSignature1 = 'D';
constexpr std::size_t kSlotOffset = 2;
constexpr std::size_t kGenerationOffset = 3;
constexpr std::size_t kPositionOffset = 7;
// Also the number of bytes checkOf hashes, so the check word never covers itself.
constexpr std::size_t kCheckOffset = 11;

void putWord(SearchBuffer& buffer, std::size_t offset, std::uint16_t value) {
  buffer[offset] = static_cast<std::uint8_t>(value);
  buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putLong(SearchBuffer& buffer, std::size_t offset, std::uint32_t value) {
  putWord(buffer, offset, static_cast<std::uint16_t>(value));
  putWord(buffer, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t longAt(const SearchBuffer& buffer, std::size_t offset) {
  // Each byte is widened before its shift; as a plain int, a top byte of 80h or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(buffer[offset]) | static_cast<std::uint32_t>(buffer[offset + 1]) << 8 |
         static_cast<std::uint32_t>(buffer[offset + 2]) << 16 | static_cast<std::uint32_t>(buffer[offset + 3]) << 24;
}

// FNV-1a over the handle bytes: a buffer whose state was changed or made up is refused.
std::uint32_t checkOf(const SearchBuffer& buffer) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < kCheckOffset; ++i) hash = (hash ^ buffer[i]) * 16777619u;
  return hash;
}

void writeHandle(SearchBuffer& buffer, std::size_t slot, std::uint32_t generation, std::uint32_t position) {
  buffer[0] = kSignature0;
  buffer[1] = kSignature1;
  buffer[kSlotOffset] = static_cast<std::uint8_t>(slot);
  putLong(buffer, kGenerationOffset, generation);
  putLong(buffer, kPositionOffset, position);
  // Comes last, because the check is computed from the bytes written just above.
  putLong(buffer, kCheckOffset, checkOf(buffer));
}

bool isMaskCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '~' || c == '?' || c == '*';
}

// Copies one field of a mask or name into `out` (blank-padded); with `wildcards` a "*" fills
// the rest of the field with "?". False when the text is longer than the field.
bool fillField(std::string_view text, char* out, std::size_t width, bool wildcards) {
  std::fill(out, out + width, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before the width, so a "*" right after a full field is accepted and fills nothing:
    // "ABCDEFGH*" gives the same base as "ABCDEFGH".
    if (wildcards && text[i] == '*') {
      std::fill(out + i, out + width, '?');
      return true;  // what follows a "*" in its field is ignored, as DOS does
    }
    if (i >= width) return false;
    out[i] = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
  }
  return true;
}

// Splits a pattern into its folder (with its last separator) and its mask.
std::pair<std::string_view, std::string_view> splitPattern(std::string_view pattern) {
  // "C:\POV\*.INC" splits into "C:\POV\" and "*.INC", "C:*.INC" into "C:" and "*.INC". A bare
  // "*.INC" has an empty folder part, which resolves to the current folder. Both parts are views
  // into the pattern.
  std::size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string_view::npos) return {pattern.substr(0, cut + 1), pattern.substr(cut + 1)};
  const bool drive = pattern.size() >= 2 && pattern[1] == ':';
  cut = drive ? 2 : 0;
  return {pattern.substr(0, cut), pattern.substr(cut)};
}

}  // namespace

std::optional<Mask> parseMask(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return isMaskCharacter(c) || c == '.'; }))
    return std::nullopt;
  const std::size_t dot = text.find('.');
  if (dot != std::string_view::npos && text.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view base = text.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (base.empty()) return std::nullopt;
  Mask mask;
  if (!fillField(base, mask.fields.data(), 8, true) || !fillField(extension, mask.fields.data() + 8, 3, true))
    return std::nullopt;
  return mask;
}

// The name is padded with blanks like the mask, so a "?" also accepts a missing character:
// "A?.POV" matches "A.POV". A name that does not fit 8.3 matches nothing.
bool maskMatches(const Mask& mask, std::string_view dosName) {
  const std::size_t dot = dosName.find('.');
  std::array<char, 11> name{};
  const std::string_view base = dosName.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : dosName.substr(dot + 1);
  if (!fillField(base, name.data(), 8, false) || !fillField(extension, name.data() + 8, 3, false)) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (mask.fields[i] != '?' && mask.fields[i] != name[i]) return false;
  return true;
}

DosStamp dosStampOf(std::int64_t hostSeconds) {
  const std::time_t seconds = static_cast<std::time_t>(hostSeconds);
  std::tm local{};
  // tm_year counts from 1900, so 80 is 1980. A time that cannot be converted gets the earliest
  // stamp too.
  if (::localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) return DosStamp{0, (1 << 5) | 1};
  if (local.tm_year > 207) return DosStamp{(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
  DosStamp stamp;
  // 13:45:31 gives 13 << 11 | 45 << 5 | 15, which is 6DAFh. A leap second of 60 is held at 59, so
  // the seconds field never passes 29.
  stamp.time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | std::min(local.tm_sec, 59) / 2);
  stamp.date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  return stamp;
}

std::uint32_t dosSizeOf(std::uint64_t hostSize) {
  // Limited before the cast, which would otherwise turn a size of exactly 4 GiB into 0.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(hostSize, 0xFFFFFFFFu));
}

void SearchTable::searchFirst(std::string_view pattern, const std::filesystem::path& currentFolder,
                              SearchBuffer& buffer, std::int16_t& status) {
  // Blanks and status 1 are set first, so every early return below reports a failed search. A
  // blank buffer has no signature, so searchNext refuses it as well.
  buffer.assign(kSearchBufferSize, ' ');
  status = 1;
  if (pattern.find('\0') != std::string_view::npos) return;
  const auto [folderPart, maskPart] = splitPattern(pattern);
  const std::optional<Mask> mask = parseMask(maskPart);
  if (!mask) return;
  const std::optional<std::filesystem::path> folder =
      dosworld::resolveDosPath(folderPart, currentFolder, dosworld::PathUse::Existing, &spellings_);
  if (!folder) return;

  bool takenOver = false;
  std::shared_ptr<Listing> listing = listingOf(*folder, takenOver);
  if (!listing) return;
  std::vector<std::uint32_t> matches;
  for (std::uint32_t i = 0; i < listing->entries.size(); ++i)
    if (maskMatches(*mask, listing->entries[i].entry.dosName)) matches.push_back(i);
  if (matches.empty()) return;

  // A slot is taken only once there is a match, so a search that finds nothing cannot push out a
  // live one.
  const std::size_t index = takeSlot();
  Slot& slot = slots_[index];
  // A slot taken from a live search still holds that search's state; these assignments replace it
  // and drop its share of the old listing.
  slot.listing = std::move(listing);
  slot.takenOver = takenOver;
  slot.matches = std::move(matches);
  step(index, 0, buffer, status);
}

SearchTable::Listing::~Listing() {
  // Runs when the last holder, a slot or lastFinished_, lets go of the listing. The descriptor is
  // still -1 when the folder could not be opened.
  if (descriptor >= 0) ::close(descriptor);
}

std::shared_ptr<SearchTable::Listing> SearchTable::listingOf(const std::filesystem::path& folder, bool& takenOver) {
  auto listing = std::make_shared<Listing>();
  listing->descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info {};
  if (listing->descriptor < 0 || ::fstat(listing->descriptor, &info) != 0) return nullptr;
  const auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  // The stamp is taken before the entries are read. A change during the reading then leaves an
  // older stamp here, and the comparison in a later search fails.
  listing->stamp = FolderStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                               nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
  listing->folder = folder.string();

  takenOver = lastFinished_ && lastFinished_->folder == listing->folder && lastFinished_->stamp == listing->stamp &&
              std::chrono::steady_clock::now() - lastFinishedAt_ < timing_.takeOverWithin;
  // The new listing, made only to get the current stamp, is dropped here and closes its
  // descriptor.
  if (takenOver) return lastFinished_;

  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The later of the two times counts. With the default of two seconds, a folder changed 1.5
  // seconds ago is not settled.
  listing->settled =
      std::max(listing->stamp.modified, listing->stamp.changed) <= nanoseconds(now) - timing_.settle.count();
  std::vector<dosworld::DosEntry> entries = dosworld::listFolder(folder);
  listing->entries.reserve(entries.size());
  for (dosworld::DosEntry& entry : entries) {
    listing->entries.emplace_back();
    listing->entries.back().entry = std::move(entry);
  }
  return listing;
}

void SearchTable::searchNext(SearchBuffer& buffer, std::int16_t& status) {
  // The size must be checked first, as the reads below use fixed offsets.
  if (buffer.size() != kSearchBufferSize) {
    status = 2;
    return;
  }
  status = 1;
  if (buffer[0] != kSignature0 || buffer[1] != kSignature1 || longAt(buffer, kCheckOffset) != checkOf(buffer)) return;
  const std::size_t index = buffer[kSlotOffset];
  // The slot byte can hold up to 255, far more than the table has.
  if (index >= slots_.size()) return;
  const Slot& slot = slots_[index];
  // A reused slot has a new generation, so a buffer from its earlier search fails here instead of
  // continuing someone else's.
  if (!slot.live || slot.generation != longAt(buffer, kGenerationOffset)) return;
  // The position lives in the buffer and not in the slot, which lets copies of one buffer advance
  // separately.
  const std::uint32_t position = longAt(buffer, kPositionOffset);
  if (position >= slot.matches.size()) return;
  step(index, position, buffer, status);
}

std::size_t SearchTable::liveSearches() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.live; }));
}

std::size_t SearchTable::takeSlot() {
  // The first free slot wins; with none free, the loop ends on the one with the smallest lastUse.
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].live) {
      chosen = i;
      break;
    }
    if (slots_[i].lastUse < slots_[chosen].lastUse) chosen = i;
  }
  Slot& slot = slots_[chosen];
  slot.live = true;
  slot.generation = nextGeneration_++;
  // After wrapping round, 0 is skipped, as it is the generation of a slot never taken.
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  return chosen;
}

void SearchTable::freeSlot(Slot& slot) {
  slot.live = false;
  slot.takenOver = false;
  slot.listing.reset();
  slot.stampSeconds = -1;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  std::vector<std::uint32_t>().swap(slot.matches);
}

void SearchTable::finish(Slot& slot) {
  // Only a listing of a settled folder may be taken over by the next search.
  if (slot.listing && slot.listing->settled) {
    // Must come before freeSlot, which drops the slot's reference; this one keeps the listing and
    // its open descriptor alive.
    lastFinished_ = slot.listing;
    lastFinishedAt_ = std::chrono::steady_clock::now();
  }
  freeSlot(slot);
}

void SearchTable::step(std::size_t slotIndex, std::uint32_t position, SearchBuffer& buffer, std::int16_t& status) {
  Slot& slot = slots_[slotIndex];
  slot.lastUse = ++useClock_;
  Listing& listing = *slot.listing;
  while (position < slot.matches.size()) {
    // The position moves past skipped entries too. If a step starts at 1 and match 1 has gone,
    // match 2 is handed out and the handle stores 3.
    Listed& listed = listing.entries[slot.matches[position++]];
    if (!slot.takenOver || !listed.read) {
      // The listing may be shared, so an old reading is cancelled first; if the entry turns out to
      // be gone, no later search reuses it.
      listed.read = false;
      struct stat info {};
      // An entry that went away, or became something else, since the search began is skipped.
      if (::fstatat(listing.descriptor, listed.entry.hostName.c_str(), &info, 0) != 0) continue;
      if (S_ISDIR(info.st_mode))
        listed.attribute = kAttributeFolder;
      else if (S_ISREG(info.st_mode))
        listed.attribute =
            static_cast<std::uint8_t>(kAttributeArchive | ((info.st_mode & S_IWUSR) ? 0 : kAttributeReadOnly));
      else
        continue;
      // Files made together share their second: each second is converted to local time once.
      if (info.st_mtim.tv_sec != slot.stampSeconds) {
        slot.stampSeconds = info.st_mtim.tv_sec;
        slot.stamp = dosStampOf(info.st_mtim.tv_sec);
      }
      listed.stamp = slot.stamp;
      listed.size = S_ISDIR(info.st_mode) ? 0 : dosSizeOf(static_cast<std::uint64_t>(info.st_size));
      listed.read = true;
    }

    buffer[kAttributeOffset] = listed.attribute;
    putWord(buffer, kTimeOffset, listed.stamp.time);
    putWord(buffer, kDateOffset, listed.stamp.date);
    putLong(buffer, kSizeOffset, listed.size);
    const std::string& name = listed.entry.dosName;
    std::fill(buffer.begin() + kNameOffset, buffer.end(), 0);
    // At most 12 characters are copied, enough for a full 8.3 name, so the last byte stays zero.
    std::copy_n(name.begin(), std::min(name.size(), kNameSize - 1), buffer.begin() + kNameOffset);
    writeHandle(buffer, slotIndex, slot.generation, position);
    // May destroy the listing, so listing, listed and name must not be used after it. The handle
    // just written now points to a freed slot, and the next searchNext returns status 1.
    if (position == slot.matches.size()) finish(slot);
    status = 0;
    return;
  }
  // Reached when all remaining matches were skipped. The buffer is left as it was: blank after
  // searchFirst, or holding the previous entry.
  finish(slot);
  status = 1;
}

}  // namespace raydeck::dossearch
