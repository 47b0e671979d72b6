// sdl_clock.cpp -- the SDL host's clock: the 70 Hz retrace schedule, its waits and status polls,
// the delays and the time of day. Owns the schedule's origin and the last tick shown.
//
// Retraces come at tick k = t0 + k / 70 s of one absolute schedule started by HOST_START;
// HOST_RETRACE_COUNT is the number of ticks passed. The time of day is the real one read at the
// frame's read offset (pc.h), so random draws do not keep the schedule's beat. The retrace lasts
// 2 of the frame's 449 lines and vertical blanking 45 of them (retrace.h), both counted from the
// tick. Every wait sleeps (clock_nanosleep to an absolute time, the thread's timer slack at its
// finest and its priority high where granted, set by HOST_START) and never spins. HOST_WAIT_RETRACE
// takes the first tick after its call, shows the picture and sleeps to the tick, pumping the events
// again as it wakes there, so that a key pressed up to the tick reaches the frame that follows it.
// A tick that passed while the program was busy is skipped, as on the hardware, so after a stall of
// any length the next return is the first tick from now: nothing is caught up, no burst of returns.
//
// Every wait that sees a tick pass shows that retrace's picture, so the window gets one picture
// every retrace, changed or not. A status poll answers for the moment it is asked: inside its
// interval (the retrace, or blanking) it then sleeps to the interval's end, so a loop waiting for
// the interval to end takes one sleep; outside it takes a tenth of a millisecond, landing on
// the tick when that is nearer (and answering for it). A poll leaves the program its blanking
// interval: it shows a due picture only in the active part of the frame when the drawing fits
// before the next tick (or after a whole frame without a chance). On the observed schedule
// (--record, --replay, --trace) all of this is sdl_record.cpp's instead.
#include <SDL.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "host.h"
#include "host_sdl_internal.h"
#include "pc.h"

namespace sdl_internal {

uint64_t SCHEDULE_ORIGIN = 0;

namespace {

// The last tick whose picture was shown (or claimed by a HOST_WAIT_RETRACE under way).
uint64_t SHOWN_TICK = 0;

// Waits until the deadline, pumping, showing the retraces that pass; pumps once more on waking
// at the deadline.
void wait_until(uint64_t deadline) {
  for (;;) {
    pump();
    const uint64_t now = sdl_host::now_ns();
    keep_time(now);
    if (now >= deadline) return;
    sleep_until(std::min(deadline, tick_time(ticks_at(now) + 1)));
  }
}

// A status poll: pumps, tells whether this moment is within the given length after a tick, and
// takes its time (the rest of the interval inside it; else a short sleep, or up to a near tick).
bool status_poll(uint64_t length) {
  pump();
  const uint64_t now = sdl_host::now_ns();
  const uint64_t tick = tick_time(ticks_at(now));
  if (now - tick < length) {
    sleep_until(tick + length);
    keep_time_polling(sdl_host::now_ns());
    return true;
  }
  const uint64_t next = tick_time(ticks_at(now) + 1);
  const bool tick_first = next - now <= POLL_SLEEP_NS;
  sleep_until(tick_first ? next : now + POLL_SLEEP_NS);
  keep_time_polling(sdl_host::now_ns());
  return tick_first;
}

}  // namespace

void start_schedule() {
  // Sleeps end when asked (the default slack of 50 us would show in the frame pacing), and the
  // thread that keeps the schedule asks for a high priority (granted to root, or by rtkit on a
  // desktop, quietly refused elsewhere), so that other programs' load delays its waits less.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  SCHEDULE_ORIGIN = sdl_host::now_ns();
  SHOWN_TICK = 0;
}

uint64_t ticks_at(uint64_t t) {
  return t <= SCHEDULE_ORIGIN ? 0 : (t - SCHEDULE_ORIGIN) * RETRACE_HZ / NS_PER_S;
}

uint64_t tick_time(uint64_t k) { return SCHEDULE_ORIGIN + k * NS_PER_S / RETRACE_HZ; }

void sleep_until(uint64_t t) {
  const timespec when = {static_cast<time_t>(t / NS_PER_S), static_cast<long>(t % NS_PER_S)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
  }
}

void keep_time(uint64_t now) {
  const uint64_t k = ticks_at(now);
  if (k > SHOWN_TICK) {
    SHOWN_TICK = k;
    present(false);
  }
}

// The program's blanking interval and the time up to the next retrace are its own (on the
// hardware a poll takes a microsecond), so a due picture is shown only in the active part of
// the frame and when the drawing ends well before the next tick, or at once when a whole frame
// went by without a chance.
void keep_time_polling(uint64_t now) {
  const uint64_t k = ticks_at(now);
  if (k <= SHOWN_TICK) return;
  const bool fits =
      now - tick_time(k) >= pc::BLANKING_NS && tick_time(k + 1) - now > 2 * PRESENT_COST_NS;
  if (!fits && k == SHOWN_TICK + 1) return;
  SHOWN_TICK = k;
  present(false);
}

}  // namespace sdl_internal

using namespace sdl_internal;

// ---- What the benchmarks and tools see ----

namespace sdl_host {

uint64_t now_ns() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

uint64_t retrace_time_ns(uint64_t k) { return tick_time(k); }

}  // namespace sdl_host

// ---- host.h ----

void HOST_WAIT_RETRACE() {
  if (OBSERVED) return observed_wait_retrace();
  const uint64_t target = ticks_at(sdl_host::now_ns()) + 1;
  SHOWN_TICK = std::max(SHOWN_TICK, target);  // the picture of that retrace is this one
  present(false);
  wait_until(tick_time(target));
}

bool HOST_IN_RETRACE() {
  return OBSERVED ? observed_in_interval(pc::RETRACE_NS) : status_poll(pc::RETRACE_NS);
}

bool HOST_IN_BLANKING() {
  return OBSERVED ? observed_in_interval(pc::BLANKING_NS) : status_poll(pc::BLANKING_NS);
}

uint64_t HOST_RETRACE_COUNT() {
  return OBSERVED ? observed_retraces() : ticks_at(sdl_host::now_ns());
}

void HOST_DELAY_MS(unsigned ms) {
  if (OBSERVED) return observed_delay(static_cast<uint64_t>(ms) * 1000000ull);
  wait_until(sdl_host::now_ns() + static_cast<uint64_t>(ms) * 1000000ull);
}

// The real time of day plus the frame's read offset (pc.h), seeded by the moment the schedule
// started; never behind the read before it.
HOST_TIME_OF_DAY sdl_internal::real_time() {
  static std::chrono::system_clock::time_point last_read;
  const auto offset = std::chrono::nanoseconds(
      pc::time_read_offset_ns(SCHEDULE_ORIGIN, ticks_at(sdl_host::now_ns())));
  const auto now =
      std::max(last_read, std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                              std::chrono::system_clock::now() + offset));
  last_read = now;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return HOST_TIME_OF_DAY{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                          static_cast<uint8_t>(local.tm_sec), static_cast<uint16_t>(ms)};
}

HOST_DATE_TODAY sdl_internal::real_date() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return HOST_DATE_TODAY{static_cast<uint16_t>(local.tm_year + 1900),
                         static_cast<uint8_t>(local.tm_mon + 1),
                         static_cast<uint8_t>(local.tm_mday)};
}

HOST_TIME_OF_DAY HOST_TIME() { return OBSERVED ? observed_time() : real_time(); }

HOST_DATE_TODAY HOST_DATE() { return OBSERVED ? observed_date() : real_date(); }
