// One entry found by the directory search, unpacked from the 43-byte search buffer, and the
// base name the file pickers list. Portable: it reads only the buffer's bytes.
//
// Buffer layout (see platform/dos_search.h): 0..20 search state, 21 attribute, 22 time word,
// 24 date word, 26 size (32 bits), 30 NAME.EXT ended by a zero byte; words little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace raydeck {

struct DirEntry {
  std::string name = std::string(12, ' ');  // NAME.EXT, blank-padded to exactly 12 characters
  std::int16_t year = 0;                    // 1980 + date bits 9-15
  std::int16_t month = 0;                   // date bits 5-8
  std::int16_t day = 0;                     // date bits 0-4
  std::int16_t hour = 0;                    // time bits 11-15
  std::int16_t minute = 0;                  // time bits 5-10
  std::int16_t second = 0;                  // time bits 0-4, in two-second units (0..29)
  std::int16_t attribute = 0;               // 10h for a sub-folder
  std::int32_t size = 0;                    // size in bytes; 2 GiB and more read as negative
};

// Fills every field of `entry` from bytes 21..42 of `buffer`. The name is the run of bytes from
// offset 30 up to the first zero byte, at most 12 of them. A buffer shorter than 43 bytes (which
// the search never hands out) reads as zero bytes where it is missing, so nothing is read
// outside it.
void unpackEntry(const SearchBuffer& buffer, DirEntry& entry);

// The characters of `name` before its first "."; a name without "." is returned whole, less
// its trailing blanks (the blank padding of a DirEntry name is never part of a base name).
std::string baseName(std::string_view name);

}  // namespace raydeck
