#include "launcher/starter_workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/host_process.h"
#include "platform/dos_world.h"

#ifndef RAYDECK_INSTALL_DATADIR
#define RAYDECK_INSTALL_DATADIR "share"
#endif

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

// The entry of `folder` named `name` whatever its letter case.
std::optional<fs::path> entryOf(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (dosworld::lowerCase(entry.path().filename().string()) == dosworld::lowerCase(name)) return entry.path();
  return std::nullopt;
}

// The sub-folders of the workspace: host name, and the DOS name the settings use when the whole
// path does not fit.
struct WorkspaceFolder {
  const char* host;
  const char* dos;
};
constexpr WorkspaceFolder kScenes{"scenes", "SCENES"};
constexpr WorkspaceFolder kIncludes{"include", "INCLUDE"};
constexpr WorkspaceFolder kDxf{"dxf", "DXF"};
constexpr WorkspaceFolder kDocs{"doc", "DOC"};
constexpr WorkspaceFolder kImages{"images", "IMAGES"};
constexpr WorkspaceFolder kFolders[] = {kScenes, kIncludes, kDxf, kDocs, kImages};

fs::path folderOf(const fs::path& workspace, const WorkspaceFolder& folder) {
  return entryOf(workspace, folder.host).value_or(workspace / folder.host);
}

void setButton(Settings& s, int number, std::string_view title, const std::vector<std::string>& lines) {
  BatchButton& button = s.batchButtons.at(static_cast<std::size_t>(number - 1));
  button.title = title;
  for (std::size_t i = 0; i < lines.size() && i < button.lines.size(); ++i) button.lines[i] = lines[i];
}

std::string systemError(int error) { return std::strerror(error); }

// Writes the new file `target` whole or not at all, and never over anything already there: the
// bytes go into a hidden file beside it, reach the disk, and only then take the name, which the
// rename refuses when an entry holds it. On a full disk the target is simply missing, so a later
// run adds it. Returns the problem, empty on success (or when the name was taken meanwhile).
std::string writeNewFile(const fs::path& target, std::string_view bytes, mode_t mode) {
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".new");
  ::unlink(temporary.c_str());  // a killed run's leftover; a failure shows in the open
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return "cannot write " + target.string() + ": " + systemError(errno);
  int error = 0;
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n == 0) error = ENOSPC;  // a regular file takes at least a byte, or says why not
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;
    // A file system without the no-replace rename: a hard link refuses an existing name too.
    if (error == EINVAL && ::link(temporary.c_str(), target.c_str()) == 0) error = 0;
    if (error == EEXIST) error = 0;  // someone else's file: kept as it is
  }
  ::unlink(temporary.c_str());
  return error == 0 ? std::string() : "cannot write " + target.string() + ": " + systemError(error);
}

// Copies `from` to the new file `target` as writeNewFile does.
std::string copyNewFile(const fs::path& from, const fs::path& target) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot read " + from.string() + ": " + systemError(errno);
  struct stat status {};
  std::string bytes;
  int error = ::fstat(fd, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
  char chunk[65536];
  while (error == 0) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) return "cannot read " + from.string() + ": " + systemError(error);
  return writeNewFile(target, bytes, status.st_mode & 0777);
}

void noteProblem(std::vector<std::string>& problems, std::string problem) {
  if (!problem.empty()) problems.push_back(std::move(problem));
}

// Copies the files of `from` into `to` that `to` does not have yet (whatever their case there).
void copyMissing(const fs::path& from, const fs::path& to, std::vector<std::string>& problems) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      const fs::path target = entryOf(to, name).value_or(to / name);
      std::error_code folderError;
      fs::create_directories(target, folderError);
      if (folderError) problems.push_back("cannot create " + target.string() + ": " + folderError.message());
      else copyMissing(entry.path(), target, problems);
    } else if (!entryOf(to, name)) {
      noteProblem(problems, copyNewFile(entry.path(), to / name));
    }
  }
  if (ec) problems.push_back("cannot read " + from.string() + ": " + ec.message());
}

// A folder name that goes into CTRL.BAT as part of one word and reads back as written: the
// characters of DOS names and "/" only. A blank would split the word, "%" start a variable,
// and quotes, "$" or brackets belong to the shell.
bool isDosPathText(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '~' || c == '.' ||
           c == '/';
  });
}

}  // namespace

fs::path defaultWorkspace(const std::function<std::optional<std::string>(std::string_view)>& lookup) {
  if (const auto data = lookup("XDG_DATA_HOME"); data && !data->empty() && fs::path(*data).is_absolute())
    return fs::path(*data) / "raydeck";
  const std::string home = lookup("HOME").value_or(".");
  return fs::path(home.empty() ? "." : home) / ".local" / "share" / "raydeck";
}

std::optional<fs::path> findDataFolder(const fs::path& executable) {
  const fs::path folder = executable.parent_path().parent_path() / RAYDECK_INSTALL_DATADIR / "raydeck";
  std::error_code ec;
  if (fs::exists(folder / "RAYDECK.fnt", ec)) return folder;
  return std::nullopt;
}

std::string starterEditor(const std::function<std::optional<std::string>(std::string_view)>& lookup,
                          std::string_view fallback) {
  std::string editor;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    if (const auto value = lookup(name); value && !value->empty()) {
      editor = *value;
      break;
    }
  }
  if (editor.empty()) editor = std::string(fallback);
  const std::size_t blank = editor.find(' ');
  return dosworld::upperCase(editor.substr(0, blank)) + (blank == std::string::npos ? "" : editor.substr(blank));
}

std::string dosFolderName(const fs::path& hostFolder, std::string_view relative) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(hostFolder, ec);
  const std::string name = dosworld::upperCase(canonical.string());
  if (!ec && name.size() <= 48 && isDosPathText(name)) {
    const auto back = dosworld::resolveDosPath(name, "/", dosworld::PathUse::Existing);
    if (back && fs::equivalent(*back, canonical, ec)) return name;
  }
  return std::string(relative);
}

Settings starterSettings(const StarterHost& host) {
  Settings s;
  const fs::path& ws = host.workspace;
  s.path(kPovFiles) = dosFolderName(folderOf(ws, kScenes), kScenes.dos);
  s.path(kIncFiles) = dosFolderName(folderOf(ws, kIncludes), kIncludes.dos);
  s.path(kDxfFiles) = dosFolderName(folderOf(ws, kDxf), kDxf.dos);
  s.path(kDocFiles) = dosFolderName(folderOf(ws, kDocs), kDocs.dos);
  s.path(kTgaFiles) = dosFolderName(folderOf(ws, kImages), kImages.dos);
  s.path(kPovrayExe) = host.povrayFolder ? dosFolderName(*host.povrayFolder, "/USR/BIN") : std::string("/USR/BIN");
  s.path(kRaydeckExe) = dosFolderName(ws, ".");
  s.path(kEditor) = host.editor;
  s.videoMode = "0T";
  s.traceQuality = "9";
  s.aaThreshold = ".30";
  s.customWidth = "320";
  s.customHeight = "240";
  s.antiAliasOn = kFlagOn;
  s.writeToFile = kFlagOn;
  s.resolutionIndex = 2;  // 320 X 200
  s.allowAbort = kFlagOn;
  s.allowContinue = kFlagOff;
  s.displayWhileTracing = kFlagOff;
  // The first sample scene whose name DOS shows as it is.
  std::string scene;
  for (const std::string& name : host.sceneNames) {
    if (name.size() <= 8 && dosworld::isPlainDosName(name)) {
      scene = dosworld::upperCase(name);
      break;
    }
  }
  s.selectedFile = {scene, "STARTER", "", "README"};
  for (auto& button : s.batchButtons) {
    button.title = "";
    for (auto& line : button.lines) line = "";
  }
  const std::string images = s.path(kTgaFiles).trimmed();
  const std::string scenes = s.path(kPovFiles).trimmed();
  setButton(s, 1, "SHOW THE LAST IMAGE", {"XDG-OPEN " + images + "\\%POVFILE%.TGA"});
  setButton(s, 2, "LIST THE IMAGES", {"LS " + images, "PAUSE"});
  setButton(s, 3, "LIST THE SCENES", {"LS " + scenes, "PAUSE"});
  return s;
}

std::vector<std::string> prepareWorkspace(const fs::path& workspace, const fs::path& dataFolder,
                                          const std::function<std::optional<std::string>(std::string_view)>& lookup) {
  std::vector<std::string> problems;
  std::error_code ec;
  fs::create_directories(workspace, ec);
  if (ec) return {"cannot create " + workspace.string() + ": " + ec.message()};
  for (const char* name : {"RAYDECK.fnt", "raydeck.hlp"}) {
    if (entryOf(workspace, name)) continue;
    if (!fs::exists(dataFolder / name, ec)) {
      problems.push_back(std::string(name) + " is not in " + dataFolder.string());
      continue;
    }
    noteProblem(problems, copyNewFile(dataFolder / name, workspace / name));
  }
  for (const WorkspaceFolder& folder : kFolders) {
    if (entryOf(workspace, folder.host)) continue;
    std::error_code folderError;
    fs::create_directories(workspace / folder.host, folderError);
    if (folderError) problems.push_back("cannot create " + (workspace / folder.host).string() + ": " + folderError.message());
  }

  if (entryOf(workspace, kSettingsFileName)) return problems;  // never overwritten
  copyMissing(dataFolder / "starter", workspace, problems);
  // The record comes last and only once everything else is in place: its presence marks a
  // filled workspace, so until then every run tries again to add what is missing.
  if (!problems.empty()) return problems;

  StarterHost host;
  host.workspace = workspace;
  const std::string path = lookup("PATH").value_or("/usr/bin:/bin");
  if (const auto povray = findOnPath("povray", path)) host.povrayFolder = povray->parent_path();
  host.editor = starterEditor(lookup, findOnPath("editor", path) ? "editor" : "nano");
  for (const auto& entry : fs::directory_iterator(folderOf(workspace, kScenes), ec))
    if (dosworld::lowerCase(entry.path().extension().string()) == ".pov") host.sceneNames.push_back(entry.path().stem().string());
  std::sort(host.sceneNames.begin(), host.sceneNames.end());

  const std::vector<std::uint8_t> record = encodeSettings(starterSettings(host));
  noteProblem(problems, writeNewFile(workspace / kSettingsFileName,
                                     std::string_view(reinterpret_cast<const char*>(record.data()), record.size()), 0644));
  return problems;
}

}  // namespace raydeck::launcher
