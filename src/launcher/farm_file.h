// The farm file: farm.txt in the workspace lists the machines a render is shared out to, one
// GNU parallel sshlogin per line ("8/render1", "user@host2", ":" for this machine), "#" starting
// a comment. No file, or one without a login, means renders stay on this machine as always.
//
// Choices: a login is passed to GNU parallel exactly as written (it knows the forms, and an ssh
// command of its own on a line is the user's to write); this module only strips comments and
// blanks, and reads the "N/" prefix to know how many jobs a login runs at once (1 without it, as
// parallel runs one job on a host whose cores it cannot count). A line that cannot be a login
// (a quote or a control character in it) is reported and left out, never passed on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::launcher {

struct FarmLogin {
  std::string login;  // as GNU parallel takes it, "N/" prefix included
  int slots = 1;      // jobs it runs at once
};

struct FarmFile {
  std::vector<FarmLogin> logins;
  std::vector<std::string> problems;  // one line per line left out, naming it
  int totalSlots() const;
};

// The logins of a farm file's text.
FarmFile parseFarmFile(std::string_view text);

// The workspace's farm.txt (any letter case); nullopt when there is none or it lists no login.
std::optional<FarmFile> readFarmFile(const std::filesystem::path& folder);

}  // namespace raydeck::launcher
