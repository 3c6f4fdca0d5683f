// A POV-Ray render shared out over the machines of farm.txt by GNU parallel over ssh, and joined
// into the image one machine would have written.
//
// Choices:
// - GNU parallel does the scheduling, the transfers, the retries and the clean-up; this module
//   only prepares a work folder, builds one command and joins what comes back.
// - Everything a band needs (the files of the folder POV-Ray runs in and of the scene's folder,
//   the library folders, the INI file) goes inside the one band script, written into a fresh
//   folder of this machine's temporary folder and sent with each job (--transferfile, in the
//   "/./" form) into a fresh work folder under the remote login's ~/.raydeck-farm; each job
//   unpacks it into a folder of its own. With one band per job slot, a per-job transfer costs
//   no more than one per host, and it skips the second GNU parallel that --basefile starts to
//   send and again to remove base files. --cleanup only ever deletes copies: a host that shares
//   the user's folders (NFS, a second login on this machine) never loses the user's own files.
// - A still's bands are cut to equal cost by a short trial render on this machine (see
//   balanceRows); a Targa band comes back holding only its own rows.
// - Connections stay open: an ssh master per host, opened to all hosts at once while the trial
//   render runs and closed at the end (GNU parallel's --controlmaster, which opens each with the
//   host's first job, where they cannot be shared so); a band that fails is tried again on
//   another host (--retries one more than the hosts), so a lost host costs only its bands.
// - Progress on the console: which host runs which band, each band's end with the whole image's
//   share done, the total time; a band that fails on every try fails the render with a message
//   naming the host and POV-Ray's error, and no image is written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/batch_script.h"

namespace raydeck::launcher {

class Console;

enum class FarmOutcome {
  NotFarmed,  // no farm, or the render stays on this machine: run it here as always
  Rendered,   // the image (or the frames) written
  Failed,     // the render failed, and the console says why
};

// `povrayWords`: a plain POV-Ray command (HostCommand::povrayWords); `workspace` holds farm.txt;
// `folder` is where the command runs.
FarmOutcome renderOnFarm(const std::vector<std::string>& povrayWords, const std::filesystem::path& workspace,
                         const std::filesystem::path& folder, const BatchEnvironment& environment, Console& console);

}  // namespace raydeck::launcher
