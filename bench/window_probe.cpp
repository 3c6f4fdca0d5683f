// A probe for the window benchmarks, loaded with LD_PRELOAD into pov or any SDL2 program: it
// notes the moments the benchmark needs in the file $RAYDECK_PROBE_LOG, one line each, with the
// wall clock in microseconds (the clock the stand-in povray stamps its start and end with):
//   frame W H T    a frame was presented while the renderer's picture was W x H (640 x 480:
//                  RAYDECK's panel; 640 x 400: the text screen; 0 x 0: no logical size)
//   press T        a mouse button press left SDL's event queue for the program
//   tick T         a timed wait for events ran out with none (the end of a timer tick's wait)
// The program itself is not changed: each call goes on to SDL's own function.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void note(const char* format, int a = 0, int b = 0) {
  static const int fd = [] {
    const char* file = std::getenv("RAYDECK_PROBE_LOG");
    return file ? ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (fd < 0) return;
  const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  char line[96];
  int length = 0;
  if (format[0] == 'f') length = std::snprintf(line, sizeof line, "frame %d %d %lld\n", a, b, now);
  else length = std::snprintf(line, sizeof line, "%s %lld\n", format, now);
  if (::write(fd, line, static_cast<std::size_t>(length)) < 0) return;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void notePress(int got, const SDL_Event* event) {
  if (got && event && event->type == SDL_MOUSEBUTTONDOWN) note("press");
}

// The programs this one starts (sh, the stand-in povray) are not to be timed or slowed down.
__attribute__((constructor)) void leaveChildrenAlone() { ::unsetenv("LD_PRELOAD"); }

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  real(renderer);
  int width = 0, height = 0;
  SDL_RenderGetLogicalSize(renderer, &width, &height);
  note("frame", width, height);
}

int SDL_PollEvent(SDL_Event* event) {
  static const auto real = next<int (*)(SDL_Event*)>("SDL_PollEvent");
  const int got = real(event);
  notePress(got, event);
  return got;
}

int SDL_WaitEvent(SDL_Event* event) {
  static const auto real = next<int (*)(SDL_Event*)>("SDL_WaitEvent");
  const int got = real(event);
  notePress(got, event);
  return got;
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  static const auto real = next<int (*)(SDL_Event*, int)>("SDL_WaitEventTimeout");
  const int got = real(event, timeout);
  notePress(got, event);
  if (!got) note("tick");
  return got;
}
}
