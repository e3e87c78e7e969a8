#include "platform/posix/key_pause.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::posix {

namespace {

// 続行するには何かキーを押してください . . .
constexpr char kPrompt[] =
    "\x91\xB1\x8Ds\x82\xB7\x82\xE9\x82\xC9\x82\xCD\x89\xBD\x82\xA9\x83L\x81[\x82\xF0\x89\x9F\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2 . . . ";

// The signals that the pause handles while the terminal is in its mode:
// those that end the run, and those of job control.
constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr int kHandledCount = sizeof kHandled / sizeof kHandled[0];

// What the signal handlers need to change the terminal's mode.  One pause
// at a time.
int g_terminal_fd = -1;
struct termios g_saved_mode;  // the terminal's mode before the pause
struct termios g_key_mode;    // the pause's: one key, no echo
volatile sig_atomic_t g_waiting = 0;       // the pause waits for its key
volatile sig_atomic_t g_key_mode_set = 0;  // and has set its mode
volatile sig_atomic_t g_continued = 0;     // the job was continued: the prompt goes out again
volatile sig_atomic_t g_broken_off = 0;    // a SIGINT came: the pause ends, and the run with it
struct sigaction g_saved_actions[kHandledCount];

// The pause sets its mode only while its job is in the foreground: in the
// background that would stop the job (SIGTTOU), and the shell would find
// its mode changed under it.
bool in_foreground() { return tcgetpgrp(g_terminal_fd) == getpgrp(); }

bool same_mode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// These and the handlers call only async-signal-safe functions.
void set_key_mode() {
  if (g_waiting && in_foreground() && tcsetattr(g_terminal_fd, TCSANOW, &g_key_mode) == 0) g_key_mode_set = 1;
}

// Gives the terminal back its mode while it still has the pause's, also
// from the background: at Ctrl-Z a shell may take the terminal back before
// the pause has restored the mode, and a shell that sets none of its own
// (dash) would be left with the pause's.  A mode that someone else has set
// since stays.  In the foreground TCSAFLUSH drops the rest of a key that
// sends several bytes (an arrow key), so that it does not reach the shell.
void restore_mode() {
  struct termios now;
  if (g_key_mode_set && tcgetattr(g_terminal_fd, &now) == 0 && same_mode(now, g_key_mode)) {
    sigset_t stop_on_write;
    sigset_t saved;
    sigemptyset(&stop_on_write);
    sigaddset(&stop_on_write, SIGTTOU);
    sigprocmask(SIG_BLOCK, &stop_on_write, &saved);  // SIGTTOU blocked: allowed in the background
    tcsetattr(g_terminal_fd, in_foreground() ? TCSAFLUSH : TCSANOW, &g_saved_mode);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
  }
  g_key_mode_set = 0;
}

void on_ending_signal(int signal_number);
void on_interrupt(int signal_number);
void on_stop(int signal_number);
void on_continue(int signal_number);

// The handlers hold off the other signals while they run, except that a
// stop lets SIGCONT through to end it.
void install(int signal_number, void (*handler)(int), struct sigaction* saved) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int other : kHandled) sigaddset(&action.sa_mask, other);
  if (handler == on_stop) sigdelset(&action.sa_mask, SIGCONT);
  // A job that was stopped and continued gets out of its read, to show the
  // prompt again below what the shell printed meanwhile.
  // A SIGINT gets the pause out of its read too, to end the run.
  action.sa_flags = handler == on_stop || handler == on_continue || handler == on_interrupt ? 0 : SA_RESTART;
  sigaction(signal_number, &action, saved);
}

void on_ending_signal(int signal_number) {
  restore_mode();
  install(signal_number, SIG_DFL, nullptr);
  raise(signal_number);  // blocked here, delivered on return: the process ends
}

// SIGINT: the pause ends as at Ctrl-C, and the run ends with nothing
// recorded; the mode is restored once the read is out.
void on_interrupt(int) { g_broken_off = 1; }

// Ctrl-Z: the shell gets the terminal back in its own mode, and the job
// stops right here.  Once continued (or at once, in a process group that
// no shell could continue, where a stop is dropped), the pause's mode is
// set again.
void on_stop(int signal_number) {
  const int saved_errno = errno;
  restore_mode();
  install(signal_number, SIG_DFL, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(signal_number);
  install(signal_number, on_stop, nullptr);
  set_key_mode();
  g_continued = 1;
  errno = saved_errno;
}

// After a stop by another signal (SIGSTOP; SIGTTIN from reading the
// terminal in the background) the shell has had the terminal in its mode:
// the pause sets its own again, once its job is in the foreground.
// A SIGCONT that ended no stop (kill -CONT from elsewhere) finds the
// pause's mode still set, and shows no prompt again.
void on_continue(int) {
  const int saved_errno = errno;
  struct termios now;
  const bool ours = g_key_mode_set && tcgetattr(g_terminal_fd, &now) == 0 && same_mode(now, g_key_mode);
  set_key_mode();
  if (!ours) g_continued = 1;
  errno = saved_errno;
}

// Returns what the read returned: 1 for a byte (in `key`), 0 at the end,
// -1 (errno set) when it failed or a SIGINT broke it off.  Where the job
// was continued meanwhile and stands in the foreground, `prompt` is called
// before the read goes on.
long read_one_byte(int fd, char& key, void (*prompt)(void*) = nullptr, void* context = nullptr) {
  if (g_broken_off) {  // before the read began
    errno = EINTR;
    return -1;
  }
  long got;
  while ((got = ::read(fd, &key, 1)) < 0 && errno == EINTR && !g_broken_off) {
    if (g_continued && prompt != nullptr && in_foreground()) prompt(context);
    g_continued = 0;
  }
  return got;
}

// Where SIGINT is not ignored, it breaks the pause off while `on` holds.
struct sigaction g_saved_interrupt;
void catch_interrupt(bool on) {
  if (!on) {
    sigaction(SIGINT, &g_saved_interrupt, nullptr);
    return;
  }
  sigaction(SIGINT, nullptr, &g_saved_interrupt);
  if (g_saved_interrupt.sa_handler != SIG_IGN) install(SIGINT, on_interrupt, nullptr);
}

// Whether the terminal hung up (its window closed, the line dropped): the
// read failed with EIO, or gave no byte in the pause's mode, where only a
// hangup ends the input (in the shell's own mode Ctrl-D does); and the
// terminal tells nothing more.  A job in the background that no shell
// waits for any more (its process group orphaned) also reads EIO, from a
// terminal that is still there: that read stays a key, as it always was.
bool hung_up(int fd, long got) {
  const bool none = got < 0 ? errno == EIO : got == 0 && g_key_mode_set;
  struct termios mode;
  return none && tcgetattr(fd, &mode) != 0;
}

// Reads one key from the terminal; returns it, or 0 when none came.
char read_one_key(int fd, void (*prompt)(void*), void* context) {
  char key = 0;
  if (tcgetattr(fd, &g_saved_mode) != 0) {
    if (read_one_byte(fd, key) != 1) key = 0;
    return key;
  }
  g_key_mode = g_saved_mode;
  g_key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // Ctrl-C comes as the byte 0x03, which ends the run (see wait_for_key),
  // and Ctrl-\ is a key like any other.  ISIG stays, for the suspend key:
  // Ctrl-Z still stops the job.
  g_key_mode.c_cc[VINTR] = _POSIX_VDISABLE;
  g_key_mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  g_key_mode.c_cc[VMIN] = 1;
  g_key_mode.c_cc[VTIME] = 0;
  g_terminal_fd = fd;
  g_key_mode_set = 0;
  g_continued = 0;
  g_waiting = 1;
  // A signal ignored when the pause begins (SIGHUP under nohup, SIGTSTP
  // without job control) stays ignored.
  for (int i = 0; i < kHandledCount; ++i) {
    const int signal_number = kHandled[i];
    sigaction(signal_number, nullptr, &g_saved_actions[i]);
    if (g_saved_actions[i].sa_handler == SIG_IGN && signal_number != SIGCONT) continue;
    install(signal_number,
            signal_number == SIGTSTP   ? on_stop
            : signal_number == SIGCONT ? on_continue
            : signal_number == SIGINT  ? on_interrupt
                                       : on_ending_signal,
            nullptr);
  }

  // In the background the mode waits: the read stops the job (SIGTTIN)
  // until it is brought to the foreground, and on_continue sets it then.
  set_key_mode();
  const long got = read_one_byte(fd, key, prompt, context);
  const bool gone = hung_up(fd, got);  // before the mode is restored
  if (got != 1) key = 0;
  g_waiting = 0;
  restore_mode();
  // The SIGHUP of a hangup reaches the run only once the shell passes it
  // on, after the read has failed: the run ends now, as at that signal,
  // and records nothing.  Where SIGHUP is ignored, the run goes on.
  if (gone) raise(SIGHUP);

  for (int i = 0; i < kHandledCount; ++i) sigaction(kHandled[i], &g_saved_actions[i], nullptr);
  g_terminal_fd = -1;
  return key;
}

constexpr char kCtrlC = 0x03;

}  // namespace

std::int16_t KeyPause::wait_for_key() {
  const auto prompt = [](void* output) { static_cast<ConsoleOutput*>(output)->write(kPrompt, sizeof kPrompt - 1); };
  // A SIGINT that comes once the prompt shows breaks the pause off.
  g_broken_off = 0;
  catch_interrupt(true);
  prompt(&output_);
  bool broken_off;
  if (isatty(input_fd_)) {
    broken_off = read_one_key(input_fd_, prompt, &output_) == kCtrlC;
  } else {
    // From a pipe or a file, 0x03 is a byte like any other.
    char key;
    read_one_byte(input_fd_, key);
    broken_off = false;
  }
  catch_interrupt(false);
  broken_off = broken_off || g_broken_off;
  g_broken_off = 0;
  output_.write("\r\n", 2);
  return broken_off ? kBrokenOff : 0;
}

}  // namespace platform::posix
