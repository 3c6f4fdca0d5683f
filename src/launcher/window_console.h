// The console of the window pov keeps: its text goes to the window's text screen, its keys come
// from the window's keyboard, and every host command runs on the text screen's pseudo-terminal,
// its output shown as it comes and the keys typed in the window sent to it. VIEW shows its
// image in the same window.
#pragma once

#include "launcher/console.h"
#include "platform/screenhost/screen_host.h"

namespace raydeck::launcher {

class WindowConsole : public Console {
 public:
  explicit WindowConsole(screenhost::ScreenHost& host) : host_(host) {}

  void write(std::string_view bytes) override;
  int readKey() override;
  int readKeyOrClick() override;
  ProcessEnd run(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                 const std::vector<std::string>& environment, StreamRedirect redirect = {}) override;
  ProcessEnd view(const std::filesystem::path& image) override;
  bool closed() const override { return host_.closed(); }

 private:
  screenhost::ScreenHost& host_;
};

}  // namespace raydeck::launcher
