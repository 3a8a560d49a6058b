/*
 * Owns the controlling terminal and makes sure that its modes are undone however the process
 * leaves. open() saves the settings, builds the setup and restore strings and installs the signal
 * handlers; install() and uninstall() then switch between the two states. Both work on the single
 * global g, because signal handlers get no object, and this limits the process to one device at a
 * time. Handlers for resize and resume set a flag and write to a pipe, whose read end wakes the
 * main loop to call takeEvents().
 */
#include "platform/terminal/terminal_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lx::term {

namespace {

// State the signal handlers use: fixed buffers, async-signal-safe calls only.
struct Active {
  // -1 while no device is open; open() and install() both test it.
  int fd = -1;
  termios saved{};
  char setup[256]{};
  size_t setupSize = 0;
  char restore[256]{};
  size_t restoreSize = 0;
  int wakePipe[2] = {-1, -1};
  volatile sig_atomic_t installed = 0;  // raw mode and setup sequences in force
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
};
Active g;

constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Continues after partial and interrupted writes but gives up on other errors, so a signal handler
// does not loop here on a terminal that takes nothing.
void writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Makes wakeFd() readable. Handlers call it, so it is limited to one write on a non-blocking pipe.
void wake() {
  char b = 1;
  if (g.wakePipe[1] >= 0) {
    ssize_t n = ::write(g.wakePipe[1], &b, 1);
    (void)n;  // a full pipe already wakes the wait
  }
}

// Starts from the saved settings, so flags not named here stay as the user had them. Without ISIG,
// Ctrl+C arrives as byte 0x03 instead of a signal; without ICRNL, Enter stays 0x0D and differs
// from 0x0A.
void rawMode() {
  termios raw = g.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(g.fd, TCSADRAIN, &raw);
}

// Does nothing when already in force, so handlers can call it without tracking the state.
void install() {
  if (g.installed || g.fd < 0) return;
  rawMode();
  writeAll(g.fd, g.setup, g.setupSize);
  g.installed = 1;
}

void uninstall() {
  if (!g.installed) return;
  // Cleared first, so that a later call from the destructor, exit() or another signal finds
  // nothing to undo.
  g.installed = 0;
  writeAll(g.fd, g.restore, g.restoreSize);
  tcsetattr(g.fd, TCSADRAIN, &g.saved);
}

// The signal is raised again with its default action, so the parent sees the real cause of death.
// Exit signals are blocked while their handler runs and take effect on return; the crash signals
// use SA_NODEFER and take effect inside raise().
void onExitSignal(int sig) {
  uninstall();
  signal(sig, SIG_DFL);
  raise(sig);
}

void onStop(int) {
  int saved = errno;
  uninstall();
  // The default action does the real stopping. SIGTSTP is blocked during its own handler, so
  // without the unblocking raise() would only leave it pending and the process would run on.
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued, or the stop was discarded (an orphaned process group): set up again.
  signal(SIGTSTP, onStop);
  // After a normal resume onContinue has usually done this already, and the flag prevents a second
  // setup.
  if (!g.installed) {
    install();
    g.resumed = 1;
    wake();
  }
  errno = saved;
}

// Also after a stop that could not be caught (SIGSTOP): whoever had the terminal meanwhile
// may have changed its modes, so they are set again and the screen repainted.
void onContinue(int) {
  int saved = errno;
  if (g.fd >= 0) {
    // Cleared because install() would otherwise return at once, even though the modes may have
    // changed.
    g.installed = 0;
    install();
    g.resumed = 1;
    wake();
  }
  errno = saved;
}

void onResize(int) {
  int saved = errno;
  g.resized = 1;
  wake();
  errno = saved;
}

void atExit() {
  uninstall();
}

void handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void append(char* buf, size_t& size, std::string_view s) {
  // A sequence that does not fit is left out whole, so the buffer never ends in the middle of one.
  if (size + s.size() > 255) return;
  std::memcpy(buf + size, s.data(), s.size());
  size += s.size();
}

// Setup sequences and their undoing; the undoing runs in reverse order.
void buildSequences(const TerminalOptions& o) {
  struct Step {
    bool on;
    std::string_view enable, disable;
  };
  // The step with an empty enable string has only an undo: it resets the pen and the cursor shape
  // on the way out.
  const Step steps[] = {
      {true, "\x1b[?25l", "\x1b[?25h"},
      {o.altScreen, "\x1b[?1049h", "\x1b[?1049l"},
      {true, "\x1b[?7l", "\x1b[?7h"},
      {true, "", "\x1b[0m\x1b[0 q"},
      {o.keypad, "\x1b=", "\x1b>"},
      {o.mouse, "\x1b[?1000h", "\x1b[?1000l"},
      {o.mouse, "\x1b[?1002h", "\x1b[?1002l"},
      {o.mouse, "\x1b[?1006h", "\x1b[?1006l"},
      {o.modifyOtherKeys, "\x1b[>4;1m", "\x1b[>4m"},
  };
  g.setupSize = g.restoreSize = 0;
  for (const Step& s : steps)
    if (s.on) append(g.setup, g.setupSize, s.enable);
  for (size_t i = std::size(steps); i-- > 0;)
    if (steps[i].on) append(g.restore, g.restoreSize, steps[i].disable);
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::open(const TerminalOptions& options) {
  if (g.fd >= 0) return nullptr;  // one terminal per process
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (tcgetattr(fd, &g.saved) != 0 || pipe2(g.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Needed by read(), which must return when no input is left, and the reason why write() has to
  // handle EAGAIN.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  // Set before the handlers and install(), which do nothing useful without it. The sequences must
  // be built by then too, because install() sends them.
  g.fd = fd;
  buildSequences(options);
  // A device can be opened again after the last one was destroyed, but the exit function is
  // registered once.
  static bool atExitRegistered = false;
  if (!atExitRegistered) std::atexit(atExit);
  atExitRegistered = true;
  for (int sig : kExitSignals) handle(sig, onExitSignal, 0);
  for (int sig : kCrashSignals) handle(sig, onExitSignal, SA_NODEFER);
  handle(SIGTSTP, onStop, SA_RESTART);
  handle(SIGCONT, onContinue, SA_RESTART);
  handle(SIGWINCH, onResize, SA_RESTART);
  install();
  return std::unique_ptr<TerminalDevice>(new TerminalDevice(fd));
}

// The terminal is restored while its descriptor is still open, and the handlers are removed before
// the pipe closes, so no signal writes to a closed descriptor.
TerminalDevice::~TerminalDevice() {
  uninstall();
  for (int sig : kExitSignals) signal(sig, SIG_DFL);
  for (int sig : kCrashSignals) signal(sig, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  ::close(g.wakePipe[0]);
  ::close(g.wakePipe[1]);
  g.wakePipe[0] = g.wakePipe[1] = -1;
  ::close(fd_);
  g.fd = -1;
}

int TerminalDevice::wakeFd() const {
  return g.wakePipe[0];
}

void TerminalDevice::write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      // The terminal is slow to take output: wait until it can.
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd_, &set);
      select(fd_ + 1, nullptr, &set, nullptr, nullptr);
      continue;
    }
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

size_t TerminalDevice::read(std::span<uint8_t> buffer) {
  for (;;) {
    ssize_t r = ::read(fd_, buffer.data(), buffer.size());
    if (r < 0 && errno == EINTR) continue;
    // End of file and errors also count as 0, so callers cannot tell them from an empty input.
    return r > 0 ? static_cast<size_t>(r) : 0;
  }
}

// The defaults of 80 by 25 remain when the query fails or reports a zero dimension.
TerminalSize TerminalDevice::size() const {
  winsize ws{};
  TerminalSize s;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    s.columns = ws.ws_col;
    s.rows = ws.ws_row;
    s.pixelWidth = ws.ws_xpixel;
    s.pixelHeight = ws.ws_ypixel;
  }
  return s;
}

TerminalDevice::Events TerminalDevice::takeEvents() {
  char drain[64];
  // Emptied before the flags are read: a signal that comes later leaves its own byte and wakes the
  // loop again. Several resizes before the call merge into one event.
  while (::read(g.wakePipe[0], drain, sizeof drain) > 0) {
  }
  Events e;
  e.resized = g.resized != 0;
  e.resumed = g.resumed != 0;
  g.resized = 0;
  g.resumed = 0;
  return e;
}

void TerminalDevice::enableKittyKeyboard() {
  constexpr std::string_view on = "\x1b[>1u", off = "\x1b[<u";
  // The sequence in the setup string doubles as the mark that the protocol is on, so a second call
  // changes nothing.
  if (std::string_view(g.setup, g.setupSize).find(on) != std::string_view::npos) return;
  // Signals must not see the sequences half rewritten.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  append(g.setup, g.setupSize, on);
  char restore[256];
  size_t size = 0;
  // Placed before the existing undo steps because the protocol was switched on last.
  append(restore, size, off);
  append(restore, size, std::string_view(g.restore, g.restoreSize));
  std::memcpy(g.restore, restore, size);
  g.restoreSize = size;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  // install() has already run without this sequence, so it is sent once here; later resumes send
  // it with the rest.
  write(on);
}

}  // namespace lx::term
