#include "launcher/starter_workspace.h"

#include <algorithm>
#include <fstream>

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

// Copies the files of `from` into `to` that `to` does not have yet (whatever their case there).
void copyMissing(const fs::path& from, const fs::path& to, std::vector<std::string>& problems) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      const fs::path target = entryOf(to, name).value_or(to / name);
      fs::create_directories(target, ec);
      copyMissing(entry.path(), target, problems);
    } else if (!entryOf(to, name)) {
      std::error_code copyError;
      fs::copy_file(entry.path(), to / name, copyError);
      if (copyError) problems.push_back("cannot copy " + entry.path().string() + ": " + copyError.message());
    }
  }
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
  setButton(s, 1, "SHOW THE LAST IMAGE", {"VIEW " + images + "\\%POVFILE%.TGA"});
  setButton(s, 2, "LIST THE IMAGES", {"LS " + images, "PAUSE"});
  setButton(s, 3, "LIST THE SCENES", {"LS " + scenes, "PAUSE"});
  // The last render's command line, output, status and time, a page at a time.
  setButton(s, 4, "SHOW THE RENDER LOG", {"LESS RENDER.LOG"});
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
    std::error_code copyError;
    fs::copy_file(dataFolder / name, workspace / name, copyError);
    if (copyError) problems.push_back("cannot copy " + std::string(name) + ": " + copyError.message());
  }
  for (const WorkspaceFolder& folder : kFolders)
    if (!entryOf(workspace, folder.host)) fs::create_directories(workspace / folder.host, ec);

  if (entryOf(workspace, kSettingsFileName)) return problems;  // never overwritten
  copyMissing(dataFolder / "starter", workspace, problems);

  StarterHost host;
  host.workspace = workspace;
  const std::string path = lookup("PATH").value_or("/usr/bin:/bin");
  if (const auto povray = findOnPath("povray", path)) host.povrayFolder = povray->parent_path();
  host.editor = starterEditor(lookup, findOnPath("editor", path) ? "editor" : "nano");
  for (const auto& entry : fs::directory_iterator(folderOf(workspace, kScenes), ec))
    if (dosworld::lowerCase(entry.path().extension().string()) == ".pov") host.sceneNames.push_back(entry.path().stem().string());
  std::sort(host.sceneNames.begin(), host.sceneNames.end());

  const std::vector<std::uint8_t> record = encodeSettings(starterSettings(host));
  const fs::path temporary = workspace / ".raydeck.cfg.new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (!out) problems.push_back("cannot write " + temporary.string());
  }
  fs::rename(temporary, workspace / kSettingsFileName, ec);
  if (ec) problems.push_back("cannot write " + (workspace / kSettingsFileName).string() + ": " + ec.message());
  return problems;
}

}  // namespace raydeck::launcher
