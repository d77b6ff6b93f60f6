// The machine's clock: host time plus an offset of our own, or virtual time for headless runs.
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dos_internal.h"

namespace zk::platform::dos {
namespace {

// Setting the date or time never touches the host clock: it shifts this offset, which the
// programs we start inherit through ZKCLOCK.
struct ClockState {
  // Added to host time at each reading, so the clock runs on after it has been set.
  int64_t offsetMs = 0;
  bool shifted = false;  // ZKCLOCK given or the clock set: children must follow
  bool setHere = false;  // set by this program (or by a child of it): handed back at exit
  bool isVirtual = false;
  int64_t virtualMs = 0;  // Unix milliseconds of the virtual clock
  // Grows only through AdvanceClock. Setting the virtual date therefore does not make MonotonicMs
  // jump.
  uint64_t virtualElapsed = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
ClockState gClock;

int64_t HostMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// "YYYY-MM-DDTHH:MM:SS" as local time; false when malformed.
bool ParseStamp(const char* s, int64_t& unixMs) {
  if (!s) return false;
  struct tm tm = {};
  char tail = 0;
  // The final %c catches trailing text: a clean stamp fills six fields, one with anything after
  // the seconds fills seven and is refused.
  if (std::sscanf(s, "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &tail) != 6)
    return false;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59)
    return false;
  // struct tm counts years from 1900 and months from 0. The -1 below lets mktime work out whether
  // summer time applies.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  if (t == time_t(-1)) return false;
  unixMs = int64_t(t) * 1000;
  return true;
}

int64_t NowMs() { return gClock.isVirtual ? gClock.virtualMs : HostMs() + gClock.offsetMs; }

// With the host at 3000 and a wanted time of 5000, the offset becomes 2000. Both flags are raised:
// shifted passes the time down to children, setHere passes it back to the parent.
void SetNowMs(int64_t ms) {
  if (gClock.isVirtual) gClock.virtualMs = ms;
  else gClock.offsetMs = ms - HostMs();
  gClock.shifted = true;
  gClock.setHere = true;
}

// February 29 passes in 2000 through the 400-year rule, but in 2023 the limit stays at 28. The
// month is checked before it is used as an index.
bool ValidDate(int y, int m, int d) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

namespace internal {

// setHere stays false, so a clock merely inherited is not handed back as if this program had set
// it. A missing or malformed stamp changes nothing.
void InitClock() {
  int64_t ms = 0;
  if (ParseStamp(getenv("ZKCLOCK"), ms)) {
    gClock.offsetMs = ms - HostMs();
    gClock.shifted = true;
  }
}

void ResetClock() { gClock = ClockState{}; }

// Going through SetNowMs raises setHere, so a time set by a grandchild travels up through each
// parent in turn.
void TakeClockBack(int64_t unixMs) { SetNowMs(unixMs); }

std::string ClockHandBackLine() {
  if (!gClock.setHere) return {};
  return "CLOCK=" + std::to_string(NowMs());
}

}  // namespace internal

// Writes the form ParseStamp reads, so fractions of a second are lost. An empty result means the
// clock was left alone and the child needs no stamp.
std::string ClockForChild() {
  if (!gClock.shifted && !gClock.isVirtual) return {};
  DateTime d = Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year % 10000, d.month % 100,
                d.day % 100, d.hour % 100, d.minute % 100, d.second % 100);
  return buf;
}

DateTime Now() {
  Init();
  int64_t ms = NowMs();
  // Rounds down for times before 1970 as well: -1 ms gives second -1 and 99 hundredths, where
  // plain division would give second 0 and a negative remainder.
  int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  time_t t = static_cast<time_t>(secs);
  struct tm tm = {};
  localtime_r(&t, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.hundredths = static_cast<int>((ms - secs * 1000) / 10);
  d.weekday = tm.tm_wday;
  return d;
}

// Takes local time and leaves the clock untouched if mktime fails. Hundredths are added as
// milliseconds, so 25 adds 250.
static int SetLocal(int y, int mo, int d, int h, int mi, int s, int hs) {
  struct tm tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  if (t == time_t(-1)) return kErrInvalidParameter;
  SetNowMs(int64_t(t) * 1000 + hs * 10);
  return kOk;
}

// Keeps the time of day as read just before the change; SetTime keeps the date in the same way.
int SetDate(int year, int month, int day) {
  if (!ValidDate(year, month, day)) return kErrInvalidParameter;
  DateTime n = Now();
  return SetLocal(year, month, day, n.hour, n.minute, n.second, n.hundredths);
}

int SetTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99)
    return kErrInvalidParameter;
  DateTime n = Now();
  return SetLocal(n.year, n.month, n.day, hour, minute, second, hundredths);
}

// Starts from ZKCLOCK if it parses, else from noon on 1 January 2000 local time. A second call
// returns early, so time already advanced is kept.
void UseVirtualClock() {
  Init();
  if (gClock.isVirtual) return;
  int64_t ms = 0;
  if (!ParseStamp(getenv("ZKCLOCK"), ms) && !ParseStamp("2000-01-01T12:00:00", ms))
    ms = 946728000000;
  gClock.isVirtual = true;
  gClock.virtualMs = ms;
  gClock.virtualElapsed = 0;
}

bool ClockIsVirtual() {
  Init();
  return gClock.isVirtual;
}

// Moves the date and the elapsed count together; with the real clock it does nothing.
void AdvanceClock(uint32_t ms) {
  Init();
  if (!gClock.isVirtual) return;
  gClock.virtualMs += ms;
  gClock.virtualElapsed += ms;
}

uint64_t MonotonicMs() {
  Init();
  if (gClock.isVirtual) return gClock.virtualElapsed;
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now() - gClock.start).count();
}

// On the virtual clock this returns at once, with the time moved on as if the wait had happened.
void Sleep(uint32_t ms) {
  Init();
  if (gClock.isVirtual) return AdvanceClock(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace zk::platform::dos
