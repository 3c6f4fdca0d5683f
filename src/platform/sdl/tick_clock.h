// The PC timer tick on a monotonic clock: the BIOS counts 1193182 / 65536 ticks per second
// (about 18.2), so a wait of n ticks ends at the n-th change of the counter, the first one
// coming 0 to 55 ms after the wait begins.
#pragma once

#include <chrono>
#include <cstdint>

namespace raydeck {

class TickClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TickClock(Clock::time_point epoch = Clock::now()) : epoch_(epoch) {}

  // The counter at `when`: whole ticks since the epoch.
  std::uint64_t tickAt(Clock::time_point when) const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when - epoch_).count();
    if (ns <= 0) return 0;
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(ns) * kTimerHz / (kTimerDivisor * kNsPerSecond));
  }

  // The instant the counter reaches `tick`.
  Clock::time_point startOf(std::uint64_t tick) const {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(tick) * kTimerDivisor * kNsPerSecond;
    const auto ns = static_cast<std::int64_t>((scaled + kTimerHz - 1) / kTimerHz);
    return epoch_ + std::chrono::nanoseconds(ns);
  }

 private:
  static constexpr std::uint64_t kTimerHz = 1193182;
  static constexpr std::uint64_t kTimerDivisor = 65536;
  static constexpr std::uint64_t kNsPerSecond = 1000000000;

  Clock::time_point epoch_;
};

}  // namespace raydeck
