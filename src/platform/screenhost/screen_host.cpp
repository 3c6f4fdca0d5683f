/*
 * Runs programs on a pseudo-terminal and shows their output in one SDL window, which can also show
 * an image or be handed to RAYDECK's panel. A program's reader thread appends output to a shared
 * buffer and posts an SDL event; the window's thread wakes in pump(), handles the queued events,
 * feeds the output to the text screen and redraws it if its generation changed. Input collects in
 * typed_ and clicks_, which run(), waitKey() and view() consume between pumps. Once closed_ is set
 * it stays set, so later calls of those three return at once.
 */
#include "platform/screenhost/screen_host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/sdl/key_codes.h"

extern char** environ;

namespace raydeck::screenhost {

namespace {

// The largest side of a picture the window is given (textures of 4096 are made everywhere).
constexpr int kLargestPicture = 4096;

// After Ctrl+C for a closed window, how long the program may take to end before it is hung up.
constexpr auto kInterruptGrace = std::chrono::milliseconds(1500);

// Gives nullopt for a key not listed, F11 included; handleKey() then types nothing for it, and
// printable characters arrive as SDL_TEXTINPUT instead.
std::optional<TextKey> textKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return TextKey::Enter;
    case SDLK_BACKSPACE: return TextKey::Backspace;
    case SDLK_TAB: return TextKey::Tab;
    case SDLK_ESCAPE: return TextKey::Escape;
    case SDLK_UP: return TextKey::Up;
    case SDLK_DOWN: return TextKey::Down;
    case SDLK_LEFT: return TextKey::Left;
    case SDLK_RIGHT: return TextKey::Right;
    case SDLK_HOME: return TextKey::Home;
    case SDLK_END: return TextKey::End;
    case SDLK_PAGEUP: return TextKey::PageUp;
    case SDLK_PAGEDOWN: return TextKey::PageDown;
    case SDLK_INSERT: return TextKey::Insert;
    case SDLK_DELETE: return TextKey::Delete;
    case SDLK_F1: return TextKey::F1;
    case SDLK_F2: return TextKey::F2;
    case SDLK_F3: return TextKey::F3;
    case SDLK_F4: return TextKey::F4;
    case SDLK_F5: return TextKey::F5;
    case SDLK_F6: return TextKey::F6;
    case SDLK_F7: return TextKey::F7;
    case SDLK_F8: return TextKey::F8;
    case SDLK_F9: return TextKey::F9;
    case SDLK_F10: return TextKey::F10;
    case SDLK_F12: return TextKey::F12;
    default: return std::nullopt;
  }
}

std::vector<std::string> processEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace

// What the reader thread hands to the window's thread.
struct ScreenHost::Output {
  // Guards pending, which the reader thread appends to and the window's thread empties.
  std::mutex mutex;
  std::string pending;
  // True from the posting of a wake event until drainOutput() clears it, so a burst of chunks puts
  // one event in SDL's queue rather than one per chunk.
  std::atomic<bool> wakePosted{false};
  std::atomic<bool> ended{false};
  std::uint32_t wakeEvent = 0;

  void wake() {
    if (wakePosted.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent;
    // SDL copies the event and allows this call from other threads, so the reader may post a local
    // variable.
    SDL_PushEvent(&event);
  }
};

ScreenHost::ScreenHost(const std::filesystem::path& consoleFont, const std::filesystem::path& folder)
    : font_(ConsoleFont::load(consoleFont)),
      folder_(folder),
      platform_(window_, *this, folder),
      indices_(static_cast<std::size_t>(TextScreen::kPixelWidth) * TextScreen::kPixelHeight),
      frame_(indices_.size()) {
  // The event number is known only at run time, which is why handle() compares it before its
  // switch.
  wakeEvent_ = SDL_RegisterEvents(1);
  if (wakeEvent_ == static_cast<std::uint32_t>(-1)) throw DisplayUnavailable("SDL has no user event left");
}

ScreenHost::~ScreenHost() = default;

// ---- Showing --------------------------------------------------------------------------------

void ScreenHost::showText() {
  // leave() and view() change shown_, so coming back from the panel or an image passes this test
  // and sets the picture size again.
  if (closed_ || shown_ == Shown::Text) return;
  window_.usePicture(TextScreen::kPixelWidth, TextScreen::kPixelHeight, PictureFit::IntegerScale);
  window_.show();
  shown_ = Shown::Text;
  // Marks the drawn text as stale, so the next present() draws it even if no cell changed while
  // something else was in the window.
  drawnGeneration_ = ~std::uint64_t{0};
}

void ScreenHost::present() {
  if (shown_ == Shown::Text && text_.generation() != drawnGeneration_) drawText();
}

void ScreenHost::drawText() {
  text_.draw(font_, indices_, true);
  for (std::size_t i = 0; i < indices_.size(); ++i) frame_[i] = kPcTextColours[indices_[i] & 15];
  window_.showFrame(frame_);
  drawnGeneration_ = text_.generation();
}

bool ScreenHost::view(const RgbImage& image) {
  if (closed_) return false;
  // The product is taken in size_t because two large int sides could overflow; a buffer too short
  // is refused since the thinning below reads by width and height.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::invalid_argument("the image has no pixels");
  // A texture has a largest size (often 8192 or 16384): a larger render is thinned out first,
  // which the screen could not show any finer anyway.
  const int step = std::max({1, (image.width + kLargestPicture - 1) / kLargestPicture,
                             (image.height + kLargestPicture - 1) / kLargestPicture});
  RgbImage thinned;
  const RgbImage* shown = &image;
  if (step > 1) {
    // The step is the larger side over 4096, rounded up: 5001 pixels give 2. Dividing down to 2500
    // columns keeps the last one read, 2499 * 2 = 4998, inside the row.
    thinned.width = image.width / step;
    thinned.height = image.height / step;
    thinned.pixels.reserve(static_cast<std::size_t>(thinned.width) * static_cast<std::size_t>(thinned.height));
    for (int y = 0; y < thinned.height; ++y)
      for (int x = 0; x < thinned.width; ++x)
        thinned.pixels.push_back(image.pixels[static_cast<std::size_t>(y) * step * image.width + static_cast<std::size_t>(x) * step]);
    shown = &thinned;
  }
  // Drops earlier keys and clicks, which would otherwise dismiss the image before it is seen.
  forgetInput();
  window_.usePicture(shown->width, shown->height, PictureFit::Aspect);
  window_.show();
  shown_ = Shown::Image;
  window_.showFrame(shown->pixels);
  while (!closed_ && typed_.empty() && clicks_ == 0) pump(-1);
  // The key or click that ended the view is dropped too, so a following waitKey() does not take it
  // as its answer.
  forgetInput();
  if (closed_) return false;
  showText();
  return true;
}

// ---- Events ---------------------------------------------------------------------------------

void ScreenHost::pump(int timeoutMs) {
  present();
  SDL_Event event;
  const bool any = timeoutMs < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, timeoutMs) != 0;
  if (any) {
    handle(event);
    while (SDL_PollEvent(&event)) handle(event);
  }
  // Runs after a timeout as well, and before the second present(), so output just taken is on the
  // window when pump() returns.
  drainOutput();
  present();
}

void ScreenHost::handle(const SDL_Event& event) {
  if (event.type == wakeEvent_) return;  // the output is drained after the events
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      else window_.handleWindowEvent(event);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window_.handleWindowEvent(event);
      // The renderer may have lost its textures, so the text must be drawn again though its
      // generation is unchanged.
      drawnGeneration_ = ~std::uint64_t{0};
      break;
    case SDL_MOUSEBUTTONDOWN:
      ++clicks_;
      break;
    case SDL_KEYDOWN:
      handleKey(event.key);
      break;
    case SDL_TEXTINPUT:
      typed_.push_back(text_.textInput(event.text.text));
      break;
    default:
      break;
  }
}

void ScreenHost::handleKey(const SDL_KeyboardEvent& key) {
  if (isFullScreenToggle(key.keysym)) {
    // Repeats are swallowed, or holding the key would flip the window back and forth.
    if (!key.repeat) window_.toggleFullScreen();
    return;
  }
  const SDL_Keymod mod = static_cast<SDL_Keymod>(key.keysym.mod);
  const bool ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0, alt = (mod & KMOD_ALT) != 0;
  const SDL_Keycode sym = key.keysym.sym;
  // Ctrl with a letter (and Ctrl+[ \ ] ^ _ space) gives its control character; SDL sends no
  // text for it. Ctrl+C is thus the terminal's interrupt, as on any terminal.
  if (ctrl && !alt) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
      // Letters map to 1..26: Ctrl+C gives 'c' - 'a' + 1 = 3.
      typed_.push_back(std::string(1, static_cast<char>(sym - SDLK_a + 1)));
      return;
    }
    if (sym == SDLK_SPACE || sym == SDLK_2) {
      // The explicit length keeps the zero byte; built from a plain literal the string would be
      // empty, and waitKey() skips empty entries.
      typed_.push_back(std::string(1, '\0'));
      return;
    }
    if (sym == SDLK_LEFTBRACKET || sym == SDLK_BACKSLASH || sym == SDLK_RIGHTBRACKET) {
      // Keeps the low five bits: '[' is 0x5B and gives 0x1B, the escape character.
      typed_.push_back(std::string(1, static_cast<char>(sym & 0x1F)));
      return;
    }
  }
  if (const auto textKey = textKeyOf(sym)) typed_.push_back(text_.keyInput(*textKey, shift, ctrl, alt));
}

// Events are handled rather than flushed, so a close or a resize waiting in the queue still takes
// effect.
void ScreenHost::forgetInput() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  typed_.clear();
  clicks_ = 0;
}

void ScreenHost::drainOutput() {
  if (!output_) return;
  // Cleared before the text is taken: a chunk appended after the swap then posts a new event.
  // Cleared afterwards, that chunk's wake could be suppressed and the window would sleep on unseen
  // output.
  output_->wakePosted = false;
  std::string chunk;
  {
    std::lock_guard lock(output_->mutex);
    // Swapping keeps the lock short, so the reader is not held up while the text screen works
    // through the chunk.
    chunk.swap(output_->pending);
  }
  if (chunk.empty()) return;
  text_.write(chunk);
  if (transcript_) *transcript_ += chunk;
  if (running_) {
    const std::string answers = text_.takeAnswers();
    if (!answers.empty()) running_->send(answers);
  }
}

// ---- Programs and keys ----------------------------------------------------------------------

PtyEnd ScreenHost::run(PtyOptions options, std::string* transcript) {
  if (closed_) return PtyEnd{128 + SIGHUP, SIGHUP};
  showText();
  // The callbacks share ownership of this and do not touch the ScreenHost. It is new for each run,
  // so a wake event left from an earlier program causes at most a spare pass through pump().
  auto output = std::make_shared<Output>();
  output->wakeEvent = wakeEvent_;
  output_ = output;
  transcript_ = transcript;
  typed_.clear();
  // Overrides the caller's size, so the program lays out its output for the grid it is shown on.
  options.rows = TextScreen::kRows;
  options.columns = TextScreen::kColumns;
  PtyProcess process(
      std::move(options),
      [output](std::string_view chunk) {
        {
          std::lock_guard lock(output->mutex);
          output->pending.append(chunk);
        }
        output->wake();
      },
      [output] {
        // Set before wake(): if a wake is already pending and no event is posted, the loop still
        // finds the flag after that pump.
        output->ended = true;
        output->wake();
      });
  running_ = &process;
  std::optional<std::chrono::steady_clock::time_point> interruptedAt;
  while (!output->ended) {
    // After the interrupt it wakes every 50 ms at the latest, so the grace is checked even when no
    // event comes.
    pump(interruptedAt ? 50 : -1);
    for (const std::string& bytes : typed_) process.send(bytes);
    typed_.clear();
    clicks_ = 0;
    if (closed_ && !interruptedAt) {
      // The window is gone for the user: the command is stopped as Ctrl+C stops it.
      window_.hide();
      process.interrupt();
      interruptedAt = std::chrono::steady_clock::now();
    } else if (interruptedAt && std::chrono::steady_clock::now() - *interruptedAt > kInterruptGrace) {
      process.hangUp();
      // A time an hour ahead makes the elapsed time negative, so hangUp() is not repeated on each
      // pass while the program ends.
      interruptedAt = std::chrono::steady_clock::now() + std::chrono::hours(1);
    }
  }
  const PtyEnd end = process.wait();
  // wait() returns after the last chunk was delivered, so this picks up whatever the loop had not
  // yet drained.
  drainOutput();
  // The process is local to this call, so the pointer must be cleared before it is destroyed.
  running_ = nullptr;
  output_.reset();
  transcript_ = nullptr;
  return end;
}

int ScreenHost::waitKey(bool clickCounts) {
  showText();
  for (;;) {
    if (closed_) return kWindowClosed;
    if (!typed_.empty()) {
      const std::string bytes = typed_.front();
      typed_.erase(typed_.begin());
      // The cast gives 0..255, which cannot collide with the negative kWindowClosed and kClicked.
      // A key that sends several bytes counts once, by its first.
      if (!bytes.empty()) return static_cast<unsigned char>(bytes.front());
    }
    if (clicks_ > 0) {
      // Clicks are dropped even when they do not count, and several at once count as one.
      clicks_ = 0;
      if (clickCounts) return kClicked;
    }
    pump(-1);
  }
}

// ---- RAYDECK's text mode --------------------------------------------------------------------

void ScreenHost::enter() {
  text_.clear();
  showText();
}

// RAYDECK's panel takes the window over.
void ScreenHost::leave() { shown_ = Shown::Nothing; }

void ScreenHost::setColour(int colour) { text_.setColour(colour); }

void ScreenHost::printLine(std::string_view text) { text_.printLine(text); }

void ScreenHost::runCommandShell() {
  const char* shell = std::getenv("SHELL");
  text_.setColour(7);
  text_.printLine("(type exit and press Enter to come back)");
  PtyOptions options;
  // An empty SHELL is treated like an unset one.
  options.argv = {shell && *shell ? shell : "/bin/sh"};
  options.folder = folder_;
  options.environment = processEnvironment();
  run(std::move(options));
  // Thrown after run() has cleaned up, so closing the window in the shell does not return to
  // RAYDECK as a normal exit would.
  if (closed_) throw QuitRequested{};
}

}  // namespace raydeck::screenhost
