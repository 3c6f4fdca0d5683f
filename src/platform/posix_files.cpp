#include "platform/posix_files.h"

#include "platform/dos_world.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace raydeck {

namespace {

[[noreturn]] void fail(std::string_view name, int error) { throw FileError(std::string(name), std::strerror(error)); }

constexpr const char* kNotRegular = "Not a regular file";

// Closes a descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The fault hook's errno for this step, 0 when unset or when it lets the step go on.
int injectedFault(const ReplaceFaultHook& hook, std::string_view name, ReplaceStep step) {
  return hook ? hook(name, step) : 0;
}

void writeAll(int fd, std::span<const std::uint8_t> bytes, std::string_view name, const ReplaceFaultHook& hook) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (const int error = injectedFault(hook, name, ReplaceStep::Write)) fail(name, error);
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(name, errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

// The hidden name beside a file that its replacement is written under.
std::filesystem::path temporaryOf(const std::filesystem::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".new");
}

// Creates the temporary afresh, never through whatever stands at its name: a stale one (left
// by a killed save, or a link planted there) is removed first, and the exclusive open fails
// rather than follow anything that appears in between. -1 with errno set on failure.
int createTemporary(const std::filesystem::path& temporary) {
  ::unlink(temporary.c_str());  // a failure shows in the open below
  return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

int openFlags(FileOpen how) {
  switch (how) {
    case FileOpen::MustExist: return O_RDONLY;
    case FileOpen::ReadCreatingIfMissing: return O_RDONLY | O_CREAT;
    case FileOpen::CreateIfMissing:
    case FileOpen::CreateForReplacing: return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

}  // namespace

PosixFileWorld::PosixFileWorld(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path PosixFileWorld::hostPathOf(std::string_view name) const {
  std::optional<std::filesystem::path> path = dosworld::resolveDosPath(name, folder_, dosworld::PathUse::MayCreate, &spellings_);
  if (!path || name.empty()) throw FileError(std::string(name), "Path not found");
  return std::move(*path);
}

std::vector<std::uint8_t> PosixFileWorld::readFile(std::string_view name, FileOpen how, std::uint64_t offset,
                                                   std::size_t length) {
  const std::filesystem::path path = hostPathOf(name);
  Descriptor file;
  // Without blocking, so that a FIFO in the file's place is refused at once instead of waiting
  // for a writer that never comes; and a terminal there never becomes the program's own.
  file.fd = ::open(path.c_str(), openFlags(how) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (file.fd < 0) {
    if (errno == ENOENT) throw FileError(std::string(name), "File not found");
    fail(name, errno);
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) fail(name, errno);
  if (!S_ISREG(status.st_mode)) throw FileError(std::string(name), kNotRegular);
  if (how == FileOpen::CreateForReplacing) {
    Descriptor probe;
    probe.fd = createTemporary(temporaryOf(path));
    if (probe.fd < 0) fail(name, errno);
    ::unlink(temporaryOf(path).c_str());
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  std::uint64_t at = offset;
  while (bytes.size() < length) {
    const std::size_t want = std::min<std::size_t>(sizeof chunk, length - bytes.size());
    const ssize_t n = ::pread(file.fd, chunk, want, static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(name, errno);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    at += static_cast<std::uint64_t>(n);
  }
  return bytes;
}

void PosixFileWorld::replaceFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  // The new content goes into a hidden file beside the old one and is renamed over it once it
  // is complete and on disk, so a failure or a crash never leaves a mix of old and new. The
  // hidden name is the same every time, so what a killed save left behind is removed by the
  // next save instead of piling up.
  const std::filesystem::path path = hostPathOf(name);
  const std::filesystem::path temporary = temporaryOf(path);
  const auto fault = [&](ReplaceStep step) { return injectedFault(faultHook_, name, step); };
  // A write-protected file stays as it is: a rename would go around its protection, since it
  // needs only the folder's permission.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) fail(name, errno);
  Descriptor file;
  if (const int error = fault(ReplaceStep::CreateTemporary)) fail(name, error);
  file.fd = createTemporary(temporary);
  if (file.fd < 0) fail(name, errno);
  try {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) ::fchmod(file.fd, old.st_mode & 07777);
    writeAll(file.fd, bytes, name, faultHook_);
    if (const int error = fault(ReplaceStep::Sync)) fail(name, error);
    if (::fsync(file.fd) != 0) fail(name, errno);
    const int fd = file.fd;
    file.fd = -1;
    // A failed close still releases the descriptor, so an injected failure closes it too.
    const int closeFault = fault(ReplaceStep::Close);
    if (::close(fd) != 0 || closeFault) fail(name, closeFault ? closeFault : errno);
    if (const int error = fault(ReplaceStep::Rename)) fail(name, error);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail(name, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  if (fault(ReplaceStep::SyncFolder) != 0) return;
  Descriptor dir;
  dir.fd = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) ::fsync(dir.fd);
}

void PosixFileWorld::searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status) {
  searches_.searchFirst(pattern, folder_, buffer, status);
}

void PosixFileWorld::searchNext(SearchBuffer& buffer, std::int16_t& status) { searches_.searchNext(buffer, status); }

}  // namespace raydeck
