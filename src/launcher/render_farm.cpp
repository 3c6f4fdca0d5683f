#include "launcher/render_farm.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "launcher/batch_command.h"
#include "launcher/console.h"
#include "launcher/farm_file.h"
#include "launcher/host_process.h"
#include "launcher/image_join.h"
#include "launcher/render_bands.h"

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = "RAYDECK-FARM";
constexpr const char* kBandScript = ".raydeck-band.sh";
constexpr const char* kBandIni = ".raydeck-band.ini";

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

std::string padded(int value, int digits) {
  std::string text = std::to_string(value);
  while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), '0');
  return text;
}

// A fresh folder of this machine's temporary folder for one render.
std::optional<fs::path> makeStage(const BatchEnvironment& environment) {
  const std::string base = environment.get("TMPDIR").value_or("");
  std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/raydeck-farm-XXXXXX";
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  return fs::path(pattern);
}

// A file the band script carries: its name in the job's folder and its bytes.
struct CarriedFile {
  std::string name;
  std::string bytes;
};

// The regular files of `from` (not its subfolders), named `prefix` + their name.
bool carryFiles(const fs::path& from, const std::string& prefix, std::vector<CarriedFile>& files) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    std::error_code fileError;
    if (!entry.is_regular_file(fileError)) continue;
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) return false;
    files.push_back({prefix + name, bytes.str()});
  }
  return !ec;
}

std::string base64Lines(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[(value >> 18) & 63];
    text += kDigits[(value >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
    if ((i / 3 + 1) % 19 == 0) text += '\n';
  }
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

// The band script, the one file every host receives: it unpacks the scene's files into a
// folder of the job's own (jobs of two hosts that share a home never meet), runs POV-Ray on
// one band and says on one line how it went, for the progress reader. Its arguments: the band's
// number, its first and last row (or its frame), its image. A Targa band is cut down to its own
// rows (header, rows, the extension area after the pixels) before it goes back: POV-Ray writes
// the whole frame for every band, mostly black. With "cost SLICE FIRST LAST WIDTH HEIGHT" it
// renders those rows of a small image instead, without a file, and says how many rays their
// trace cast: a measure of their cost that, unlike a time, does not depend on what else the
// machine runs, and that follows the time of the same rows at full size closely.
std::string bandScript(const FarmRender& plan, const std::vector<CarriedFile>& files) {
  std::string switches;
  for (const std::string& word : plan.bandSwitches) switches += " " + shellQuote(word);
  const std::string range = plan.animation ? "+sf\"$2\" +ef\"$2\"" : "+sr\"$2\" +er\"$3\"";
  const std::string output = plan.animation ? "+oframe" : "+o\"$4\"";
  std::string unpack;
  for (const CarriedFile& file : files) {
    const std::size_t slash = file.name.find('/');
    if (slash != std::string::npos) unpack += "mkdir -p " + shellQuote(file.name.substr(0, slash)) + "\n";
    unpack += "base64 -d > " + shellQuote(file.name) + " <<'RAYDECK-FILE'\n" + base64Lines(file.bytes) + "RAYDECK-FILE\n";
  }
  const std::string fail = std::string("echo \"") + kMarker + " fail $band $where: ";
  const bool cutTarga = !plan.animation && plan.format == ImageFormat::Targa;
  const std::string cut =
      !cutTarga ? std::string()
                : "id=$(od -An -tu1 -N1 \"$image\") depth=$(od -An -tu1 -j16 -N1 \"$image\") order=$(od -An -tu1 -j17 -N1 \"$image\")\n"
                  "header=$((18 + id)) row=$((" + std::to_string(plan.width) + " * depth / 8)) height=" +
                      std::to_string(plan.height) + "\n"
                  "if [ $((order & 32)) -ne 0 ]; then from=$(($2 - 1)); else from=$((height - $3)); fi\n"
                  "if [ \"$(wc -c < \"$image\")\" -lt $((header + height * row)) ] ||\n"
                  "   ! { head -c \"$header\" \"$image\" && tail -c +$((header + from * row + 1)) \"$image\" | head -c $((($3 - $2 + 1) * row)) &&\n"
                  "       tail -c +$((header + height * row + 1)) \"$image\"; } > band.cut; then\n"
                  "  cd .. && rm -rf \"$job\"\n"
                  "  " + fail + "POV-Ray wrote a short image\"\n"
                  "  exit 1\n"
                  "fi\n"
                  "mv band.cut \"$image\"\n";
  return std::string("#!/bin/sh\n") +
         "band=$1 image=$4\n"
         "where=${PARALLEL_SSHLOGIN:-$(hostname)}\n"
         "[ \"$where\" = : ] && where='this machine'\n"
         "job=.raydeck-job$band-$(hostname)-$$\n"
         "[ \"$1\" = cost ] || echo \"" + kMarker + " start $band $where\"\n"
         "if ! command -v povray >/dev/null 2>&1; then\n"
         "  " + fail + "POV-Ray is not installed there (no povray on its PATH)\"\n"
         "  exit 127\n"
         "fi\n"
         "rm -rf \"$job\" && mkdir \"$job\" && cd \"$job\" || { " + fail + "cannot make a work folder\"; exit 1; }\n" +
         unpack +
         "if [ \"$1\" = cost ]; then\n"
         "  POVINI=" + kBandIni + " povray" + switches + " +w\"$5\" +h\"$6\" -f +gs +sr\"$3\" +er\"$4\" >povray.log 2>&1\n"
         "  rays=$(sed -n 's/^Rays: *\\([0-9][0-9]*\\).*/\\1/p' povray.log | tail -n 1)\n"
         "  cd .. && rm -rf \"$job\"\n"
         "  [ -n \"$rays\" ] && echo \"" + kMarker + " cost $2 $rays\"\n"
         "  exit\n"
         "fi\n"
         "started=$(date +%s)\n"
         "POVINI=" + kBandIni + " povray" + switches + " " + range + " " + output + " >povray.log 2>&1\n"
         "status=$?\n"
         "if [ \"$status\" -ne 0 ] || [ ! -s \"$image\" ]; then\n"
         "  error=$(grep -m1 'Error' povray.log)\n"
         "  [ -n \"$error\" ] || error=$(tail -n 1 povray.log)\n"
         "  cd .. && rm -rf \"$job\"\n"
         "  " + fail + "POV-Ray ended with status $status: $error\"\n"
         "  exit 1\n"
         "fi\n" + cut +
         "mv \"$image\" ../\"$image\" && cd .. && rm -rf \"$job\"\n"
         "echo \"" + kMarker + " done $band $(( $(date +%s) - started )) $where\"\n";
}

// The progress reader: turns the band script's lines into the console's, passes everything else
// on, and keeps every failure in `failures` for the final message.
std::string progressScript(const FarmRender& plan, const fs::path& failures) {
  std::string table;
  int total = 0;
  for (std::size_t i = 0; i < plan.bands.size(); ++i) {
    const RenderBand& band = plan.bands[i];
    const int size = band.last - band.first + 1;
    total += size;
    table += "    " + std::to_string(i + 1) + ") range='" + (plan.animation ? "frame " : "rows ") + std::to_string(band.first) +
             (band.last != band.first || !plan.animation ? "-" + std::to_string(band.last) : "") +
             "' size=" + std::to_string(size) + " ;;\n";
  }
  const std::string unit = plan.animation ? "frames" : "rows";
  return std::string("#!/bin/sh\n") + "done_count=0\n"
         "while IFS= read -r line; do\n"
         "  case $line in\n"
         "  '" + kMarker + " '*)\n"
         "    set -f; set -- $line; set +f\n"
         "    what=$2 band=$3; shift 3\n"
         "    case $band in\n" + table + "    *) range='?' size=0 ;;\n    esac\n"
         "    case $what in\n"
         "    start) echo \"farm: band $band ($range) runs on $*\" ;;\n"
         "    done) seconds=$1; shift; done_count=$((done_count + size))\n"
         "      echo \"farm: band $band ($range) done on $* in ${seconds} s; $done_count of " + std::to_string(total) + " " + unit +
         " ($((done_count * 100 / " + std::to_string(total) + "))%)\" ;;\n"
         "    fail) echo \"farm: band $band ($range) failed on $*\"\n"
         "      printf '%s\\n' \"$band $*\" >> " + shellQuote(failures.string()) + " ;;\n"
         "    esac ;;\n"
         "  *) printf '%s\\n' \"$line\" ;;\n"
         "  esac\n"
         "done\n";
}

// GNU parallel's exit status, which the command line writes beside its job log.
fs::path statusFile(const fs::path& jobLog) { return jobLog.parent_path() / "status"; }

// Why a band that never came back failed: the band script's last word on it, else the job log's.
std::string bandFailure(int band, const fs::path& failures, const fs::path& jobLog) {
  std::string last;
  std::istringstream failed(readText(failures));
  for (std::string line; std::getline(failed, line);)
    if (line.starts_with(std::to_string(band) + " ")) last = line.substr(std::to_string(band).size() + 1);
  if (!last.empty()) return last;
  std::istringstream log(readText(jobLog));
  for (std::string line; std::getline(log, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() >= 8 && fields[0] == std::to_string(band)) {
      const std::string status = fields[6];
      last = fields[1] + (status == "255" ? ": the ssh connection failed (status 255)" : ": the job ended with status " + status);
    }
  }
  if (!last.empty()) return last;
  const std::string status = readText(statusFile(jobLog));
  return "no host: GNU parallel ran no job for it" +
         (status.empty() ? std::string() : " and ended with status " + status.substr(0, status.find('\n'))) +
         " (its lines above say why)";
}

std::string counted(std::size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string seconds(std::chrono::steady_clock::duration elapsed) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(elapsed).count());
  return text;
}

// Cuts a still's bands to equal cost rather than equal height: a trial render of the image at
// an eighth of its size, in slices rendered side by side on this machine from the band script,
// each saying how many rays it cast. Bounded in time; without POV-Ray or `timeout` here,
// or when a slice does not answer, the bands stay of equal height.
bool balanceBands(FarmRender& plan, const fs::path& work, const std::string& warmUp, const std::string& pathVariable,
                  const BatchEnvironment& environment, Console& console) {
  constexpr int kSlices = 16;
  constexpr const char* kLimit = "4";  // seconds
  if (plan.animation || plan.bands.size() < 2) return false;
  const CostProbe probe = costProbe(plan.width, plan.height, kSlices);
  const auto timeout = findOnPath("timeout", pathVariable);
  if (probe.slices.empty() || !timeout || !findOnPath("povray", pathVariable)) return false;
  std::string script = "{\n";
  for (std::size_t i = 0; i < probe.slices.size(); ++i)
    script += "sh " + std::string(kBandScript) + " cost " + std::to_string(i + 1) + " " +
              std::to_string(probe.probeRows[i].first) + " " + std::to_string(probe.probeRows[i].last) + " " +
              std::to_string(probe.width) + " " + std::to_string(probe.height) + " &\n";
  script += "wait\n} > ../../costs.txt 2>/dev/null\n";
  if (!writeText(work / "probe.sh", script)) return false;
  const auto started = std::chrono::steady_clock::now();
  console.run({"/bin/sh", "-c", warmUp + shellQuote(timeout->string()) + " -k 1 " + kLimit + " sh probe.sh\nwait\n"}, work,
              environment.entries());
  std::vector<MeasuredRows> measured(probe.slices.size());
  std::vector<bool> answered(probe.slices.size(), false);
  std::istringstream lines(readText(work.parent_path().parent_path() / "costs.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string marker, what;
    std::size_t slice = 0;
    double cost = -1;
    if (words >> marker >> what >> slice >> cost && marker == kMarker && what == "cost" && slice >= 1 &&
        slice <= probe.slices.size() && cost >= 0) {
      measured[slice - 1] = {probe.slices[slice - 1], cost};
      answered[slice - 1] = true;
    }
  }
  if (std::find(answered.begin(), answered.end(), false) != answered.end()) {
    console.writeLine("farm: the trial render gave no measure within " + std::string(kLimit) + " s: the bands are of equal height");
    return true;
  }
  // The small image anti-aliases a larger share of its pixels than the full one, so its rays
  // overstate how much rows differ, and a band's time differs less than its rays do: measured
  // with woodbox.pov on 2, 4 and 8 hosts, the bands' times follow half its shares and half an
  // even spread over the rows best.
  double rays = 0;
  for (const MeasuredRows& slice : measured) rays += slice.cost;
  if (rays <= 0) return true;
  for (MeasuredRows& slice : measured)
    slice.cost = 0.5 * slice.cost / rays + 0.5 * (slice.rows.last - slice.rows.first + 1) / plan.height;
  plan.bands = balanceRows(plan.height, static_cast<int>(plan.bands.size()), measured);
  console.writeLine("farm: bands of equal cost, measured by a trial render at 1/8 size in " +
                    seconds(std::chrono::steady_clock::now() - started));
  return true;
}

// The ssh connections a render opens to every host at once, while its trial render runs, and
// closes at its end: an ssh master per host with its socket in the render's own folder, which
// GNU parallel's jobs, transfers and returns then share. Only for logins that are a plain
// [user@]host (GNU parallel's own --controlmaster serves the others), and only where the socket
// names fit in the length a socket path may have.
struct SharedConnections {
  std::vector<std::string> hosts;
  std::string options;  // ssh's options for them
};

std::optional<SharedConnections> sharedConnections(const FarmFile& farm, const fs::path& stage) {
  const std::string folder = stage.string();
  const auto plain = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '@' || c == '/';
    });
  };
  // The socket: the folder, "/" and 40 digits of %C, and the 17 characters ssh adds while it makes it.
  if (!plain(folder) || folder.size() + 58 > 104) return std::nullopt;
  SharedConnections shared;
  for (const FarmLogin& login : farm.logins) {
    std::string host = login.login.substr(login.login.find('/') == std::string::npos ? 0 : login.login.find('/') + 1);
    if (host == ":") continue;
    if (!plain(host) || host.find('/') != std::string::npos || host.front() == '-') return std::nullopt;
    if (std::find(shared.hosts.begin(), shared.hosts.end(), host) == shared.hosts.end()) shared.hosts.push_back(host);
  }
  if (shared.hosts.empty()) return std::nullopt;
  shared.options = "-o ControlMaster=auto -o ControlPersist=120 -o ControlPath=" + folder + "/%C";
  return shared;
}

// Shell lines that open (in the background) or close (waiting) the shared connections.
std::string openConnections(const SharedConnections& shared) {
  std::string lines;
  for (const std::string& host : shared.hosts)
    lines += "ssh " + shared.options + " -o BatchMode=yes -o ConnectTimeout=4 " + host + " true </dev/null >/dev/null 2>&1 &\n";
  return lines;
}

std::string closeConnections(const SharedConnections& shared) {
  std::string lines;
  for (const std::string& host : shared.hosts) lines += "ssh " + shared.options + " -O exit " + host + " >/dev/null 2>&1 &\n";
  return lines + "wait\n";
}

}  // namespace

FarmOutcome renderOnFarm(const std::vector<std::string>& povrayWords, const fs::path& workspace, const fs::path& folder,
                         const BatchEnvironment& environment, Console& console) {
  const std::optional<FarmFile> farm = readFarmFile(workspace);
  if (!farm) return FarmOutcome::NotFarmed;
  for (const std::string& problem : farm->problems) console.writeLine("farm: " + problem);
  if (farm->logins.empty()) return FarmOutcome::NotFarmed;
  const auto started = std::chrono::steady_clock::now();

  RenderContext context{folder, [&environment](std::string_view name) { return environment.get(name); }, farm->totalSlots()};
  auto planned = planFarmRender(povrayWords, context);
  if (const auto* local = std::get_if<StaysLocal>(&planned)) {
    console.writeLine("farm: " + local->reason);
    return FarmOutcome::NotFarmed;
  }
  FarmRender& plan = std::get<FarmRender>(planned);
  const std::string pathVariable = environment.get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  const auto parallel = findOnPath("parallel", pathVariable);
  if (!parallel) {
    console.writeLine("farm: GNU parallel is not installed here (the Debian package parallel): the render runs on this machine");
    return FarmOutcome::NotFarmed;
  }
  for (const std::string& note : plan.notes) console.writeLine("farm: " + note);

  const auto stage = makeStage(environment);
  if (!stage) {
    console.writeLine("farm: cannot make a work folder in the temporary folder: the render runs on this machine");
    return FarmOutcome::NotFarmed;
  }
  // The work folder has the same place under the stage as under the remote login's home, so a
  // job on this machine (":") finds what a remote job finds.
  char host[256] = "";
  ::gethostname(host, sizeof host - 1);
  const std::string id = stage->filename().string() + "-" + host;
  const fs::path relative = fs::path(".raydeck-farm") / id;
  const fs::path work = *stage / relative;
  auto cleanUp = [&] {
    std::error_code ignored;
    fs::remove_all(*stage, ignored);
  };

  // What the bands need: the files of the folder POV-Ray runs in (it looks for includes and
  // image maps there, not beside the scene), then those beside the scene that it does not
  // hold, the scene itself, the library folders, the INI file.
  std::vector<CarriedFile> files;
  bool read = carryFiles(folder, "", files);
  std::error_code same;
  if (read && !fs::equivalent(folder, plan.scene.parent_path(), same)) {
    std::vector<CarriedFile> beside;
    read = carryFiles(plan.scene.parent_path(), "", beside);
    for (CarriedFile& file : beside) {
      const bool isScene = file.name == plan.scene.filename().string();
      const auto held = std::find_if(files.begin(), files.end(), [&](const CarriedFile& f) { return f.name == file.name; });
      if (held == files.end()) files.push_back(std::move(file));
      else if (isScene) *held = std::move(file);
    }
  }
  for (std::size_t i = 0; read && i < plan.libraryFolders.size(); ++i) {
    std::error_code ec;
    const std::string name = "library" + std::to_string(i + 1);
    if (fs::is_directory(plan.libraryFolders[i], ec)) read = carryFiles(plan.libraryFolders[i], name + "/", files);
  }
  // The image this render writes, when it is kept beside the scene, is not sent.
  const std::string ext = plan.format == ImageFormat::Png ? ".png" : ".tga";
  const auto isFrame = [&](const std::string& name) {
    if (!plan.animation || name.size() <= plan.imageStem.size() + ext.size() || !name.starts_with(plan.imageStem) ||
        !name.ends_with(ext))
      return false;
    const std::string number = name.substr(plan.imageStem.size(), name.size() - plan.imageStem.size() - ext.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
  };
  std::error_code unknown;
  const bool imageBeside = fs::equivalent(plan.imageFolder, folder, unknown) ||
                           fs::equivalent(plan.imageFolder, plan.scene.parent_path(), unknown);
  std::erase_if(files, [&](const CarriedFile& file) {
    return file.name == kBandIni || (imageBeside && (file.name == plan.image.filename().string() || isFrame(file.name)));
  });
  std::size_t carried = 0;
  for (const CarriedFile& file : files) carried += file.bytes.size();
  if (carried > 64u << 20)
    console.writeLine("farm: every host receives the " + std::to_string(carried >> 20) + " MB of files beside the scene");
  files.push_back({kBandIni, plan.iniFile ? readText(*plan.iniFile) : std::string()});
  std::error_code ec;
  fs::create_directories(work, ec);
  std::string logins;
  for (const FarmLogin& login : farm->logins) logins += login.login + "\n";
  if (!read || ec || !writeText(work / kBandScript, bandScript(plan, files)) || !writeText(*stage / "logins.txt", logins)) {
    console.writeLine("farm: cannot read the scene's files or write them into " + stage->string() +
                      ": the render runs on this machine");
    cleanUp();
    return FarmOutcome::NotFarmed;
  }
  const auto shared = sharedConnections(*farm, *stage);
  const bool opened = balanceBands(plan, work, shared ? openConnections(*shared) : std::string(), pathVariable,
                                   environment, console) && shared;
  if (!writeText(*stage / "progress.sh", progressScript(plan, *stage / "failures.txt"))) {
    console.writeLine("farm: cannot write into " + stage->string() + ": the render runs on this machine");
    cleanUp();
    return FarmOutcome::NotFarmed;
  }

  std::vector<std::string> images;
  for (std::size_t i = 0; i < plan.bands.size(); ++i) {
    images.push_back(plan.animation ? "frame" + padded(plan.bands[i].first, static_cast<int>(std::to_string(plan.finalFrame).size())) + ext
                                    : "band" + std::to_string(i + 1) + ext);
  }
  const std::string mirror = (work.string() + "/./");
  std::vector<std::string> argv{"/bin/sh", "-c",
                                "{ \"$0\" \"$@\"; echo $? > status; } 2>&1 | sh progress.sh", parallel->string(),
                                "--sshloginfile", "logins.txt", "--wd", relative.string(),
                                "--cleanup", "--retries", std::to_string(farm->logins.size() + 1), "--linebuffer",
                                "--joblog", "joblog.txt", "--return", mirror + "{4}", "--transferfile",
                                mirror + kBandScript};
  if (opened) {
    argv.push_back("--ssh");
    argv.push_back("ssh " + shared->options);
  } else {
    argv.push_back("--controlmaster");
  }
  for (const char* word : {"-q", "sh", kBandScript, "{1}", "{2}", "{3}", "{4}", ":::"}) argv.push_back(word);
  for (std::size_t i = 0; i < plan.bands.size(); ++i) argv.push_back(std::to_string(i + 1));
  argv.push_back(":::+");
  for (const RenderBand& band : plan.bands) argv.push_back(std::to_string(band.first));
  argv.push_back(":::+");
  for (const RenderBand& band : plan.bands) argv.push_back(std::to_string(band.last));
  argv.push_back(":::+");
  for (const std::string& image : images) argv.push_back(image);

  console.writeLine("farm: " + std::to_string(plan.width) + "x" + std::to_string(plan.height) + " " +
                    plan.scene.filename().string() + " in " + counted(plan.bands.size(), plan.animation ? "frame" : "band") +
                    " on " + counted(farm->logins.size(), "host") + " (" +
                    counted(static_cast<std::size_t>(farm->totalSlots()), "job slot") + ")");
  console.run(argv, *stage, environment.entries());
  if (opened) console.run({"/bin/sh", "-c", closeConnections(*shared)}, *stage, environment.entries());

  std::vector<std::string> missing;
  for (std::size_t i = 0; i < plan.bands.size(); ++i) {
    std::error_code sizeError;
    const auto size = fs::file_size(work / images[i], sizeError);
    if (sizeError || size == 0) {
      const RenderBand& band = plan.bands[i];
      missing.push_back("farm: band " + std::to_string(i + 1) + " (" + (plan.animation ? "frame " : "rows ") +
                        std::to_string(band.first) + (plan.animation ? "" : "-" + std::to_string(band.last)) +
                        ") failed on every try, last on " +
                        bandFailure(static_cast<int>(i + 1), *stage / "failures.txt", *stage / "joblog.txt"));
    }
  }
  if (!missing.empty()) {
    for (const std::string& line : missing) console.writeLine(line);
    console.writeLine("farm: the render failed; no image is written");
    cleanUp();
    return FarmOutcome::Failed;
  }
  std::optional<std::string> error;
  if (plan.animation) {
    // Frames go into place only once every one is back.
    for (std::size_t i = 0; !error && i < plan.bands.size(); ++i) {
      const std::string number = images[i].substr(5);
      error = placeWhole(work / images[i], plan.imageFolder / (plan.imageStem + number));
    }
  } else {
    std::vector<BandImage> bands;
    for (std::size_t i = 0; i < plan.bands.size(); ++i)
      bands.push_back({work / images[i], plan.bands[i], plan.format == ImageFormat::Targa});
    error = joinBands(bands, plan.format, plan.width, plan.height, plan.image);
  }
  cleanUp();
  if (error) {
    console.writeLine("farm: " + *error + "; the render failed");
    return FarmOutcome::Failed;
  }
  console.writeLine("farm: " + (plan.animation ? counted(plan.bands.size(), "frame") + " written to " + plan.imageFolder.string()
                                               : plan.image.string() + " written") +
                    " in " + seconds(std::chrono::steady_clock::now() - started));
  return FarmOutcome::Rendered;
}

}  // namespace raydeck::launcher
