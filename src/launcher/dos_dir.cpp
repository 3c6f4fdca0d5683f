// DIR as DOS 5 lists a folder: a header with the volume and the folder's DOS path, one line per
// entry (8.3 name, size or <DIR>, date and time as mm-dd-yy and h:mm with a or p), then the
// count of entries and of their bytes and the bytes free. /W lists five names to a line (folders
// in brackets), /P waits for a key after every screenful.
//
// Choices: the entries come in the order the DOS world lists the folder (byte order of the host
// names); "." and ".." head a folder other than the root, as on a DOS disk. A name without an
// extension lists that name with any extension ("DIR CHESS" is "DIR CHESS.*"), as DOS does.
// Dates and times are the host's modification times in local time, clipped to DOS's range.
#include <chrono>
#include <cstdio>

#include "launcher/dos_commands.h"
#include "launcher/dos_files.h"
#include "launcher/dos_messages.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPageLines = 23;  // a 25-row screen less the question and the line after it

struct Listed {
  std::string dosName;
  bool isDirectory = false;
  std::uint32_t size = 0;
  dossearch::DosStamp stamp;
};

dossearch::DosStamp stampOf(const fs::path& path) {
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) return dossearch::dosStampOf(0);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(written).time_since_epoch());
  return dossearch::dosStampOf(seconds.count());
}

std::string entryLine(const Listed& entry) {
  const bool dots = entry.dosName == "." || entry.dosName == "..";
  const std::size_t dot = dots ? std::string::npos : entry.dosName.find('.');
  const std::string base = entry.dosName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : entry.dosName.substr(dot + 1);
  const int day = entry.stamp.date & 0x1F;
  const int month = (entry.stamp.date >> 5) & 0x0F;
  const int year = (1980 + (entry.stamp.date >> 9)) % 100;
  const int hour = entry.stamp.time >> 11;
  const int minute = (entry.stamp.time >> 5) & 0x3F;
  char size[16];
  if (entry.isDirectory) std::snprintf(size, sizeof size, " <DIR>    ");
  else std::snprintf(size, sizeof size, "%10u", entry.size);
  char line[96];
  std::snprintf(line, sizeof line, "%-8s %-3s%s %02d-%02d-%02d  %2d:%02d%c", base.c_str(), extension.c_str(), size,
                month, day, year, hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? 'a' : 'p');
  return line;
}

// Writes lines and pauses after every screenful when asked to.
class Pager {
 public:
  Pager(const DosIo& io, bool pause, std::string folder) : io_(io), pause_(pause), folder_(std::move(folder)) {}
  void line(std::string_view text) {
    io_.line(text);
    if (!pause_ || ++lines_ < kPageLines) return;
    io_.write(dosmessage::kPressAnyKey);
    if (io_.readKey() < 0) pause_ = false;  // no keys can come: list the rest
    io_.write("\r\n");
    io_.line("(continuing " + folder_ + ")");
    lines_ = 1;
  }

 private:
  const DosIo& io_;
  bool pause_;
  std::string folder_;
  std::size_t lines_ = 0;
};

}  // namespace

void runDir(const DosCommandCall& call) {
  const DosArguments arguments = splitArguments(call.arguments);
  for (const std::string& s : arguments.switches) {
    if (s != "W" && s != "P") {
      call.io.error(std::string(dosmessage::kInvalidSwitch) + "/" + s);
      return;
    }
  }
  if (arguments.words.size() > 1) {
    call.io.error(dosmessage::kTooManyParameters);
    return;
  }
  const std::string pattern = arguments.words.empty() ? std::string() : arguments.words.front();
  std::optional<DosPathParts> parts = splitDosPath(pattern, call.folder);
  if (parts && !parts->isMask && !parts->name.empty()) {
    const auto host = dosworld::resolveDosPath(parts->name, parts->folder, dosworld::PathUse::Existing);
    std::error_code ec;
    if (host && fs::is_directory(*host, ec)) parts = splitDosPath(pattern + "\\", call.folder);
    else if (parts->name.find('.') == std::string::npos) parts->name += ".*";
    if (parts) parts->isMask = true;
  }
  if (parts && parts->name.empty()) {
    parts->name = "*.*";
    parts->isMask = true;
  }
  if (!parts || !dossearch::parseMask(parts->name)) {
    call.io.error(dosmessage::kPathNotFound);
    return;
  }
  const std::string shownFolder = dosPathOf(parts->folder);
  Pager pager(call.io, arguments.hasSwitch("P"), shownFolder);
  pager.line("");
  pager.line(dosmessage::kNoLabel);
  pager.line(std::string(dosmessage::kDirectoryOf) + shownFolder);
  pager.line("");

  std::vector<Listed> listed;
  std::error_code ec;
  if (isAllFilesMask(parts->name) && fs::weakly_canonical(parts->folder, ec) != fs::path("/")) {
    const dossearch::DosStamp stamp = stampOf(parts->folder);
    listed.push_back({".", true, 0, stamp});
    listed.push_back({"..", true, 0, stampOf(parts->folder / "..")});
  }
  for (const FoundEntry& entry : findEntries(*parts, true)) {
    const std::uint64_t size = entry.isDirectory ? 0 : fs::file_size(entry.host, ec);
    listed.push_back({entry.dosName, entry.isDirectory, dossearch::dosSizeOf(ec ? 0 : size), stampOf(entry.host)});
  }
  if (listed.empty()) {
    pager.line(dosmessage::kFileNotFound);
    return;
  }
  std::uint64_t bytes = 0;
  for (const Listed& entry : listed) bytes += entry.size;
  if (arguments.hasSwitch("W")) {
    std::string row;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      std::string name = listed[i].isDirectory ? "[" + listed[i].dosName + "]" : listed[i].dosName;
      if (i % 5 != 4 && i + 1 < listed.size()) name.resize(16, ' ');
      row += name;
      if (i % 5 == 4 || i + 1 == listed.size()) {
        pager.line(row);
        row.clear();
      }
    }
  } else {
    for (const Listed& entry : listed) pager.line(entryLine(entry));
  }
  const fs::space_info space = fs::space(parts->folder, ec);
  char summary[96];
  std::snprintf(summary, sizeof summary, "%9zu file(s) %10llu bytes", listed.size(),
                static_cast<unsigned long long>(bytes));
  pager.line(summary);
  std::snprintf(summary, sizeof summary, "%28llu bytes free",
                static_cast<unsigned long long>(ec ? 0 : space.available));
  pager.line(summary);
}

}  // namespace raydeck::launcher
