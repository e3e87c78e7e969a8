#include "platform/posix/key_pause.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {

namespace {

// 続行するには何かキーを押してください . . .
constexpr char kPrompt[] =
    "\x91\xB1\x8Ds\x82\xB7\x82\xE9\x82\xC9\x82\xCD\x89\xBD\x82\xA9\x83L\x81[\x82\xF0\x89\x9F\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2 . . . ";

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// What a signal handler needs to put the terminal back.  One pause at a time.
int g_terminal_fd = -1;
struct termios g_saved_mode;
struct sigaction g_saved_actions[kSignalCount];

void restore_and_reraise(int signal_number) {
  tcsetattr(g_terminal_fd, TCSAFLUSH, &g_saved_mode);
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);  // delivered once the handler returns: the default action ends the process
}

void read_one_byte(int fd) {
  char key;
  while (::read(fd, &key, 1) < 0 && errno == EINTR) {
  }
}

void read_one_key(int fd) {
  struct termios raw;
  if (tcgetattr(fd, &g_saved_mode) != 0) {
    read_one_byte(fd);
    return;
  }
  g_terminal_fd = fd;
  struct sigaction action = {};
  action.sa_handler = restore_and_reraise;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &action, &g_saved_actions[i]);

  raw = g_saved_mode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));  // ISIG stays: Ctrl-C still interrupts
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) == 0) read_one_byte(fd);
  // TCSAFLUSH drops the rest of a key that sends several bytes (an arrow
  // key), so that it does not reach the shell afterwards.
  tcsetattr(fd, TCSAFLUSH, &g_saved_mode);

  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &g_saved_actions[i], nullptr);
  g_terminal_fd = -1;
}

}  // namespace

std::int16_t KeyPause::pause() {
  output_.write(kPrompt, sizeof kPrompt - 1);
  if (isatty(input_fd_)) {
    read_one_key(input_fd_);
  } else {
    read_one_byte(input_fd_);
  }
  output_.write("\r\n", 2);
  return 0;
}

}  // namespace platform::posix
