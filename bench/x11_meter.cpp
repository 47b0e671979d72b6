// x11_meter.cpp -- x11-meter: measures a program's window from outside, as the X server sees
// it, for bench/compare.sh. Owns its display connection and the processes it starts.
//
//   x11-meter map-time [--timeout S] -- COMMAND [ARGS...]
//     Runs COMMAND (traced, in a process group of its own) and prints the milliseconds from its
//     exec to the MapNotify of its first top-level window, and how many processes it forked
//     before that (fork, vfork or a clone that is not a thread) with the program each ran or
//     tried to run (the forking program's own name when it exec'd nothing); then kills the
//     group. The command's output goes to stderr.
//   x11-meter frames --window ID [--seconds N] [--coalesce-ms M]
//     Counts the window's presented frames for N seconds (10) from XDamage events, the events
//     less than M ms (2) after the one before being one frame, and prints the frames per second
//     and the intervals' mean, standard deviation, maximum and how many are longer than 1.5
//     times the mean.
//   x11-meter latency --window ID [--trials N] [--key KEYSYM] [--x X --y Y]
//     N times (20): after a random wait, presses KEYSYM (space) with XTest, waits for the pixel
//     at X, Y (the window's centre) to change, damage event by damage event, and releases the
//     key once it has; prints each key-to-pixel time, their median and 90th percentile.
//
// Output is one line of NAME=VALUE fields. Bad arguments: a message and status 2; no display,
// a window that is not there, a command that cannot run or maps nothing: a message and status 1.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* USAGE =
    "usage: x11-meter map-time [--timeout S] -- COMMAND [ARGS...]\n"
    "       x11-meter frames --window ID [--seconds N] [--coalesce-ms M]\n"
    "       x11-meter latency --window ID [--trials N] [--key KEYSYM] [--x X --y Y]\n";

[[noreturn]] void bad_usage(const std::string& why) {
  std::fprintf(stderr, "x11-meter: %s\n%s", why.c_str(), USAGE);
  std::exit(2);
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "x11-meter: %s\n", why.c_str());
  std::exit(1);
}

uint64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000ULL + t.tv_nsec;
}

// A number from the command line, within [low, high]; anything else is a usage error.
double number(const char* option, const char* text, double low, double high) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno || end == text || *end != '\0' || !(v >= low && v <= high))
    bad_usage(std::string("bad value for ") + option + ": " + text);
  return v;
}

Window window_id(const char* text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long v = std::strtoul(text, &end, 0);
  if (errno || end == text || *end != '\0' || v == 0 || text[0] == '-')
    bad_usage(std::string("bad window id: ") + text);
  return static_cast<Window>(v);
}

// ---- The display ----

int X_ERRORS = 0;
int count_error(Display*, XErrorEvent*) {
  ++X_ERRORS;
  return 0;
}

Display* open_display() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    const char* name = std::getenv("DISPLAY");
    fail(std::string("cannot open the display \"") + (name ? name : "") + "\"");
  }
  XSetErrorHandler(count_error);
  return d;
}

int damage_event_base(Display* d) {
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(d, &event_base, &error_base))
    fail("the X server has no DAMAGE extension");
  return event_base;
}

// The window's size; fails when it does not exist (or is not viewable, as pixels are read).
XWindowAttributes checked_window(Display* d, Window w) {
  XWindowAttributes a{};
  X_ERRORS = 0;
  const Status ok = XGetWindowAttributes(d, w, &a);
  XSync(d, False);
  if (!ok || X_ERRORS) fail("no window " + std::to_string(w));
  if (a.map_state != IsViewable) fail("window " + std::to_string(w) + " is not mapped");
  return a;
}

// Waits until the connection has an event or the time (on now_ns) has come; false then.
bool wait_for_event(Display* d, uint64_t until) {
  while (!XPending(d)) {
    const uint64_t now = now_ns();
    if (now >= until) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>((until - now) / 1000000 + 1));
  }
  return true;
}

unsigned long pixel_at(Display* d, Window w, int x, int y) {
  X_ERRORS = 0;
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image || X_ERRORS) fail("cannot read the window's pixels (did it go away?)");
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const double at = q * (v.size() - 1);
  const size_t i = static_cast<size_t>(at);
  if (i + 1 >= v.size()) return v.back();
  return v[i] + (at - i) * (v[i + 1] - v[i]);
}

// ---- map-time ----

// The thread group a task belongs to, from /proc (0 when it is gone).
long thread_group(pid_t task) {
  const std::string path = "/proc/" + std::to_string(task) + "/status";
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return 0;
  char line[256];
  long tgid = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "Tgid: %ld", &tgid) == 1) break;
  std::fclose(f);
  return tgid;
}

// The name of a task's program, from /proc ("?" when it is gone).
std::string comm(pid_t task) {
  const std::string path = "/proc/" + std::to_string(task) + "/comm";
  char name[64] = "?";
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    if (!std::fgets(name, sizeof name, f)) std::strcpy(name, "?");
    std::fclose(f);
  }
  name[std::strcspn(name, "\n ,")] = '\0';
  return name;
}

// At a task's system-call stop: the path an execve is about to run, else "".
std::string execve_path(pid_t task) {
#if defined(__x86_64__)
  user_regs_struct regs{};
  if (ptrace(PTRACE_GETREGS, task, nullptr, &regs) != 0) return "";
  // The entry of the call, not its return (rax holds -ENOSYS only on the way in).
  if (regs.orig_rax != SYS_execve || static_cast<long>(regs.rax) != -ENOSYS) return "";
  std::string path;
  for (unsigned long at = regs.rdi; path.size() < 4096; at += sizeof(long)) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, task, reinterpret_cast<void*>(at), nullptr);
    if (errno) break;
    const char* bytes = reinterpret_cast<const char*>(&word);
    for (size_t i = 0; i < sizeof word; ++i) {
      if (bytes[i] == '\0') return path;
      path += bytes[i];
    }
  }
  return path;
#else
  (void)task;
  return "";
#endif
}

// The window's _NET_WM_PID, or 0 when it has none.
long window_pid(Display* d, Window w) {
  const Atom atom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 32 && items == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// Kills the command's process group and reaps every traced task.
void end_command(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  while (waitpid(-1, nullptr, __WALL) > 0 || errno == EINTR) {
  }
}

int map_time(int argc, char** argv) {
  double timeout = 10;
  int i = 0;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeout = number("--timeout", argv[++i], 0.1, 600);
    } else {
      bad_usage(std::string("map-time: unknown argument ") + argv[i]);
    }
  }
  if (i + 1 >= argc) bad_usage("map-time: no command after --");
  char** command = argv + i + 1;

  Display* d = open_display();
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  sigset_t chld;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, nullptr);
  const int child_events = signalfd(-1, &chld, SFD_CLOEXEC | SFD_NONBLOCK);
  int report[2];
  if (child_events < 0 || pipe2(report, O_CLOEXEC) != 0) fail("cannot make a pipe");

  const pid_t pid = fork();
  if (pid < 0) fail("cannot fork");
  if (pid == 0) {
    close(report[0]);
    sigprocmask(SIG_UNBLOCK, &chld, nullptr);
    setpgid(0, 0);
    dup2(2, 1);  // the command's output goes to stderr, the meter's line alone to stdout
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(command[0], command);
    const int e = errno;
    if (write(report[1], &e, sizeof e) < 0) _exit(126);
    _exit(127);
  }
  close(report[1]);
  setpgid(pid, pid);

  // The first stop is the exec (or the child's end when it could not exec).
  int status = 0;
  waitpid(pid, &status, 0);
  const uint64_t exec_ns = now_ns();
  int exec_errno = 0;
  if (read(report[0], &exec_errno, sizeof exec_errno) == sizeof exec_errno || !WIFSTOPPED(status)) {
    end_command(pid);
    fail(std::string("cannot run ") + command[0] + ": " +
         (exec_errno ? std::strerror(exec_errno) : "it did not start"));
  }
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC |
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);

  // Thread groups other than the command's own, each with its program's name (its parent's
  // until it execs another).
  std::map<long, std::string> processes;
  const uint64_t deadline = exec_ns + static_cast<uint64_t>(timeout * 1e9);
  for (;;) {
    // Tasks that stopped: report forks, let each go on (with its signal, if it was one).
    pid_t task;
    while ((task = waitpid(-1, &status, WNOHANG | __WALL)) > 0) {
      if (task == pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
        end_command(pid);
        fail(std::string(command[0]) + " ended before it mapped a window");
      }
      if (!WIFSTOPPED(status)) continue;
      const int event = status >> 16;
      const bool forked = task != pid && thread_group(task) != pid;
      int deliver = 0;
      if (event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK ||
          event == PTRACE_EVENT_CLONE) {
        unsigned long created = 0;
        ptrace(PTRACE_GETEVENTMSG, task, nullptr, &created);
        const long group = thread_group(static_cast<pid_t>(created));
        if (event != PTRACE_EVENT_CLONE || (group != 0 && group != pid))
          processes.emplace(group ? group : static_cast<long>(created), comm(task));
      } else if (event == PTRACE_EVENT_EXEC) {
        const long group = thread_group(task);
        if (group != pid) processes[group] = comm(task);
      } else if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
        const std::string path = execve_path(task);
        if (!path.empty()) processes[thread_group(task)] = path.substr(path.rfind('/') + 1);
      } else if (WSTOPSIG(status) != SIGSTOP && WSTOPSIG(status) != SIGTRAP) {
        deliver = WSTOPSIG(status);
      }
      // Forked processes are followed call by call, to name what they try to run even when
      // the exec fails; the command itself runs untouched between its events.
      ptrace(forked ? PTRACE_SYSCALL : PTRACE_CONT, task, nullptr,
             reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != MapNotify || e.xmap.event != root || e.xmap.override_redirect) continue;
      const long owner = window_pid(d, e.xmap.window);
      if (owner != 0 && owner != pid && !processes.count(owner)) continue;
      const double ms = (now_ns() - exec_ns) / 1e6;
      end_command(pid);
      std::string programs;
      for (const auto& [group, name] : processes) programs += (programs.empty() ? "" : ",") + name;
      std::printf("map_ms=%.2f forks=%zu forked_programs=%s window=0x%lx\n", ms, processes.size(),
                  programs.empty() ? "-" : programs.c_str(), e.xmap.window);
      return 0;
    }
    const uint64_t now = now_ns();
    if (now >= deadline) {
      end_command(pid);
      fail(std::string(command[0]) + " mapped no window within " + std::to_string(timeout) + " s");
    }
    pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {child_events, POLLIN, 0}};
    poll(p, 2, static_cast<int>((deadline - now) / 1000000 + 1));
    signalfd_siginfo info;
    while (read(child_events, &info, sizeof info) == sizeof info) {
    }
  }
}

// ---- frames ----

int frames(int argc, char** argv) {
  Window w = 0;
  double seconds = 10, coalesce_ms = 2;
  for (int i = 0; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--window") == 0 && has_value) {
      w = window_id(argv[++i]);
    } else if (std::strcmp(argv[i], "--seconds") == 0 && has_value) {
      seconds = number("--seconds", argv[++i], 0.1, 86400);
    } else if (std::strcmp(argv[i], "--coalesce-ms") == 0 && has_value) {
      coalesce_ms = number("--coalesce-ms", argv[++i], 0, 100);
    } else {
      bad_usage(std::string("frames: unknown argument ") + argv[i]);
    }
  }
  if (!w) bad_usage("frames: --window ID is needed");

  Display* d = open_display();
  const int damage_notify = damage_event_base(d) + XDamageNotify;
  checked_window(d, w);
  XSelectInput(d, w, StructureNotifyMask);
  XDamageCreate(d, w, XDamageReportRawRectangles);
  XSync(d, False);

  // The first frame seen is left out: its damage may have been made while the meter set up, so
  // that its interval to the next comes out short (seen: 2 to 12 ms for a 14.3 ms frame).
  std::vector<uint64_t> starts;
  bool first_frame_seen = false;
  uint64_t last_event = 0;
  const uint64_t begin = now_ns(), end = begin + static_cast<uint64_t>(seconds * 1e9);
  while (wait_for_event(d, end)) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == DestroyNotify) fail("the window went away");
    if (e.type != damage_notify) continue;
    const uint64_t t = now_ns();
    const bool new_frame = last_event == 0 || t - last_event > coalesce_ms * 1e6;
    last_event = t;
    if (!new_frame) continue;
    if (first_frame_seen) starts.push_back(t);
    first_frame_seen = true;
  }
  const double wall = (now_ns() - begin) / 1e9;

  std::vector<double> gaps;
  for (size_t i = 1; i < starts.size(); ++i) gaps.push_back((starts[i] - starts[i - 1]) / 1e6);

  double mean = 0, sd = 0, max = 0;
  int late = 0;
  if (!gaps.empty()) {
    for (double g : gaps) mean += g;
    mean /= gaps.size();
    for (double g : gaps) sd += (g - mean) * (g - mean);
    sd = std::sqrt(sd / gaps.size());
    max = *std::max_element(gaps.begin(), gaps.end());
    for (double g : gaps) late += g > 1.5 * mean;
  }
  // Frames a second from the mean interval: a count within the wall time would be off by up to a
  // frame for where the measurement began. Without two frames there is no interval at all.
  if (gaps.empty()) {
    std::printf("frames=%zu seconds=%.3f fps=0 mean_ms=- sd_ms=- max_ms=- late=0\n", starts.size(),
                wall);
  } else {
    std::printf("frames=%zu seconds=%.3f fps=%.3f mean_ms=%.3f sd_ms=%.3f max_ms=%.3f late=%d\n",
                starts.size(), wall, 1000 / mean, mean, sd, max, late);
  }
  return 0;
}

// ---- latency ----

int latency(int argc, char** argv) {
  Window w = 0;
  int trials = 20, x = -1, y = -1;
  const char* key = "space";
  for (int i = 0; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--window") == 0 && has_value) {
      w = window_id(argv[++i]);
    } else if (std::strcmp(argv[i], "--trials") == 0 && has_value) {
      trials = static_cast<int>(number("--trials", argv[++i], 1, 100000));
    } else if (std::strcmp(argv[i], "--key") == 0 && has_value) {
      key = argv[++i];
    } else if (std::strcmp(argv[i], "--x") == 0 && has_value) {
      x = static_cast<int>(number("--x", argv[++i], 0, 65535));
    } else if (std::strcmp(argv[i], "--y") == 0 && has_value) {
      y = static_cast<int>(number("--y", argv[++i], 0, 65535));
    } else {
      bad_usage(std::string("latency: unknown argument ") + argv[i]);
    }
  }
  if (!w) bad_usage("latency: --window ID is needed");
  const KeySym sym = XStringToKeysym(key);
  if (sym == NoSymbol) bad_usage(std::string("latency: no such key ") + key);

  Display* d = open_display();
  const int damage_notify = damage_event_base(d) + XDamageNotify;
  int xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &xtest_event, &xtest_error, &major, &minor))
    fail("the X server has no XTEST extension");
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) fail(std::string("the keyboard has no key ") + key);
  const XWindowAttributes a = checked_window(d, w);
  if (x < 0) x = a.width / 2;
  if (y < 0) y = a.height / 2;
  if (x >= a.width || y >= a.height) bad_usage("latency: the pixel is outside the window");
  XDamageCreate(d, w, XDamageReportRawRectangles);
  XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);

  // Waits for the pixel to become (or, with differ, to stop being) the colour; the time it
  // did, or 0 when it did not within a second.
  auto wait_pixel = [&](unsigned long colour, bool differ) -> uint64_t {
    const uint64_t until = now_ns() + 1000000000ULL;
    while (wait_for_event(d, until)) {
      bool damaged = false;
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        damaged |= e.type == damage_notify;
      }
      if (damaged && (pixel_at(d, w, x, y) != colour) == differ) return now_ns();
    }
    return 0;
  };
  auto settle = [&](double ms) {
    const uint64_t until = now_ns() + static_cast<uint64_t>(ms * 1e6);
    while (wait_for_event(d, until)) {
      XEvent e;
      XNextEvent(d, &e);
    }
  };

  std::mt19937_64 random(now_ns());
  std::uniform_real_distribution<double> phase(0, 1000.0 / 70);
  std::vector<double> times;
  int missed = 0;
  settle(300);
  for (int t = 0; t < trials; ++t) {
    settle(60 + phase(random));
    const unsigned long before = pixel_at(d, w, x, y);
    const uint64_t pressed = now_ns();
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XFlush(d);
    const uint64_t seen = wait_pixel(before, true);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    if (seen == 0) {
      ++missed;
      continue;
    }
    times.push_back((seen - pressed) / 1e6);
    if (!wait_pixel(before, false)) fail("the pixel did not change back after the key's release");
  }

  std::string list;
  for (double v : times) {
    if (!list.empty()) list += ',';
    list.append(std::to_string(v), 0, 6);
  }
  std::printf(
      "trials=%d missed=%d median_ms=%.3f p90_ms=%.3f min_ms=%.3f max_ms=%.3f times_ms=%s\n",
      trials, missed, percentile(times, 0.5), percentile(times, 0.9), percentile(times, 0),
      percentile(times, 1), list.empty() ? "-" : list.c_str());
  return times.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) bad_usage("no subcommand");
  const std::string sub = argv[1];
  if (sub == "map-time") return map_time(argc - 2, argv + 2);
  if (sub == "frames") return frames(argc - 2, argv + 2);
  if (sub == "latency") return latency(argc - 2, argv + 2);
  if (sub == "-h" || sub == "--help") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  bad_usage("unknown subcommand " + sub);
}
