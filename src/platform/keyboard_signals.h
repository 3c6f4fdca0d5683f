// While a child program owns the terminal, the terminal's interrupt and quit keys are its
// business: the parent ignores them for as long as this guard lives, as system() does.
#pragma once

#include <signal.h>

namespace raydeck {

class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &savedInterrupt_);
    ::sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  ~KeyboardSignalsIgnored() {
    ::sigaction(SIGINT, &savedInterrupt_, nullptr);
    ::sigaction(SIGQUIT, &savedQuit_, nullptr);
  }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

 private:
  struct sigaction savedInterrupt_ {};
  struct sigaction savedQuit_ {};
};

}  // namespace raydeck
