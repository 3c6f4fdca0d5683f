#include "platform/screenhost/pty_process.h"

namespace raydeck::screenhost {

struct PtyProcess::State {};

PtyProcess::PtyProcess(PtyOptions options, std::function<void(std::string_view)> onOutput, std::function<void()> onEnd)
    : state_(std::make_shared<State>()) {
  if (onOutput) onOutput("not built yet\r\n");
  if (onEnd) onEnd();
}
PtyProcess::~PtyProcess() = default;
void PtyProcess::send(std::string_view bytes) {}
void PtyProcess::interrupt() {}
void PtyProcess::hangUp() {}
bool PtyProcess::finished() const { return true; }
PtyEnd PtyProcess::wait() { return {127, 0}; }

}  // namespace raydeck::screenhost
