#include "platform/windows/console_output.h"

#include "platform/write_all.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>

namespace platform::windows {

namespace {

constexpr UINT kShiftJis = 932;

// The console, its mode and its colours as the run found them, for the
// handler that puts them back when Ctrl-C or a closed window ends the
// process.
HANDLE g_console = nullptr;
DWORD g_saved_mode = 0;
WORD g_saved_colours = 0;

BOOL WINAPI restore_on_signal(DWORD) {
  if (g_console != nullptr) {
    SetConsoleTextAttribute(g_console, g_saved_colours);
    SetConsoleMode(g_console, g_saved_mode);
  }
  return FALSE;  // and let the default handling end the process
}

bool is_lead(char byte) { return IsDBCSLeadByteEx(kShiftJis, static_cast<BYTE>(byte)) != 0; }

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// An ANSI colour number (1 red, 2 green, 4 blue) as the console's bits.
WORD console_colour(int ansi) {
  return static_cast<WORD>(((ansi & 1) ? FOREGROUND_RED : 0) | ((ansi & 2) ? FOREGROUND_GREEN : 0) |
                           ((ansi & 4) ? FOREGROUND_BLUE : 0));
}

}  // namespace


std::size_t whole_characters(const char* bytes, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    const bool lead = is_lead(bytes[at]);
    if (lead && at + 1 == size) break;
    at += lead ? 2 : 1;
  }
  return at;
}

bool is_wide(wchar_t unit) {
  static constexpr struct {
    wchar_t first, last;
  } kWide[] = {
      {0x1100, 0x115F},  // Hangul initials
      {0x2E80, 0x303E},  // CJK radicals, ideographic space and punctuation
      {0x3041, 0x33FF},  // kana, enclosed and squared CJK
      {0x3400, 0x4DBF},  // CJK extension A
      {0x4E00, 0x9FFF},  // CJK ideographs
      {0xA000, 0xA4CF},  // Yi
      {0xAC00, 0xD7A3},  // Hangul syllables
      {0xF900, 0xFAFF},  // CJK compatibility ideographs
      {0xFE30, 0xFE4F},  // CJK compatibility forms
      {0xFF00, 0xFF60},  // full-width forms
      {0xFFE0, 0xFFE6},  // full-width signs
  };
  for (const auto& range : kWide) {
    if (unit >= range.first && unit <= range.last) return true;
  }
  return false;
}

ConsoleOutput::ConsoleOutput() {
  _setmode(fd(), _O_BINARY);
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode) ||
      !GetConsoleScreenBufferInfo(handle, &info)) {
    return;
  }
  console_ = handle;
  saved_mode_ = mode;
  saved_colours_ = info.wAttributes;
  g_console = handle;
  g_saved_mode = mode;
  g_saved_colours = info.wAttributes;
  SetConsoleCtrlHandler(restore_on_signal, TRUE);
  // CR, LF and BEL act; the escape sequences never reach the console.
  SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT);
}

ConsoleOutput::~ConsoleOutput() { finish(); }

long ConsoleOutput::write(const char* bytes, std::size_t size) {
  if (console_ == nullptr) return write_all(fd(), bytes, size);
  std::size_t done = 0;
  while (done < size) {
    std::size_t taken = 0;
    const EscapeParser::Piece piece = parser_.take(bytes + done, size - done, taken);
    if (piece == EscapeParser::Piece::text) {
      if (!write_text(bytes + done, taken)) return static_cast<long>(done);
    } else if (piece == EscapeParser::Piece::sequence) {
      // A lead byte before a sequence has lost its second byte.
      if (holding_) {
        holding_ = false;
        if (!put_character(&held_, 1) || !flush_pending()) return static_cast<long>(done);
      }
      perform(parser_.sequence());
    }
    done += taken;
  }
  return static_cast<long>(size);
}

bool ConsoleOutput::write_text(const char* bytes, std::size_t size) {
  std::size_t at = 0;
  if (holding_) {
    holding_ = false;
    const char pair[2] = {held_, bytes[0]};
    if (!put_character(pair, 2)) return false;
    at = 1;
  }
  // Whole characters only: a lead byte at the end waits for its partner.
  const std::size_t whole = at + whole_characters(bytes + at, size - at);
  while (at < whole) {
    const std::size_t length = is_lead(bytes[at]) ? 2 : 1;
    if (!put_character(bytes + at, length)) return false;
    at += length;
  }
  if (whole < size) {
    held_ = bytes[whole];
    holding_ = true;
  }
  return flush_pending();
}

// One character of one or two bytes, added to the pending text, or written
// on its own and measured.
bool ConsoleOutput::put_character(const char* bytes, std::size_t size) {
  wchar_t units[2];
  int count = MultiByteToWideChar(kShiftJis, 0, bytes, static_cast<int>(size), units, 2);
  if (count <= 0) {
    units[0] = L'?';
    count = 1;
  }
  if (size == 2 && count == 1 && !is_wide(units[0])) return flush_pending() && put_measured(units[0]);
  if (pending_count_ + 2 > sizeof pending_ / sizeof pending_[0] && !flush_pending()) return false;
  for (int i = 0; i < count; ++i) pending_[pending_count_++] = units[i];
  return true;
}

bool ConsoleOutput::put_measured(wchar_t unit) {
  CONSOLE_SCREEN_BUFFER_INFO before;
  CONSOLE_SCREEN_BUFFER_INFO after;
  const bool known = GetConsoleScreenBufferInfo(console_, &before) != 0;
  if (!write_wide(&unit, 1)) return false;
  if (!known || !GetConsoleScreenBufferInfo(console_, &after)) return true;
  const COORD from = before.dwCursorPosition;
  const COORD to = after.dwCursorPosition;
  if (to.Y == from.Y && to.X == from.X + 1) return write_wide(L" ", 1);
  return true;
}

bool ConsoleOutput::flush_pending() {
  const std::size_t count = pending_count_;
  pending_count_ = 0;
  return write_wide(pending_, count);
}

bool ConsoleOutput::write_wide(const wchar_t* units, std::size_t count) {
  while (count > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(console_, units, static_cast<DWORD>(count), &written, nullptr) || written == 0) return false;
    units += written;
    count -= written;
  }
  return true;
}

void ConsoleOutput::perform(const EscapeSequence& sequence) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!sequence.control || sequence.foreign || !GetConsoleScreenBufferInfo(console_, &info)) return;
  const SMALL_RECT window = info.srWindow;
  switch (sequence.final) {
    case 'H':
    case 'f': {
      // Rows and columns count from 1 at the window's top left corner.
      const int row = clamp(sequence.parameter(0, 1), 1, window.Bottom - window.Top + 1);
      const int column = clamp(sequence.parameter(1, 1), 1, window.Right - window.Left + 1);
      SetConsoleCursorPosition(console_, COORD{static_cast<SHORT>(window.Left + column - 1),
                                               static_cast<SHORT>(window.Top + row - 1)});
      break;
    }
    case 'J':
      if (sequence.parameter(0, 0) == 2) clear_window();
      break;
    case 'm':
      set_colours(sequence, info.wAttributes);
      break;
    default:
      break;
  }
}

// The window's rows, blank in the colours in use, and the cursor at its top
// left corner.
void ConsoleOutput::clear_window() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console_, &info)) return;
  const SMALL_RECT window = info.srWindow;
  const COORD start{0, window.Top};
  const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(window.Bottom - window.Top + 1);
  DWORD done = 0;
  FillConsoleOutputCharacterW(console_, L' ', cells, start, &done);
  FillConsoleOutputAttribute(console_, info.wAttributes, cells, start, &done);
  SetConsoleCursorPosition(console_, COORD{window.Left, window.Top});
}

void ConsoleOutput::set_colours(const EscapeSequence& sequence, unsigned short colours) {
  constexpr WORD kForeground = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  constexpr WORD kBackground = BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE;
  WORD now = colours;
  // ESC[m has no parameter: it is ESC[0m.
  for (int i = 0; i < (sequence.count > 0 ? sequence.count : 1); ++i) {
    const int value = sequence.parameters[i];
    if (value == 0) {
      now = saved_colours_;
    } else if (value == 1) {
      now |= FOREGROUND_INTENSITY;
    } else if (value == 5) {
      now |= BACKGROUND_INTENSITY;
    } else if (value == 7) {
      now = static_cast<WORD>((now & ~0xFF) | ((now & 0x0F) << 4) | ((now & 0xF0) >> 4));
    } else if (value >= 30 && value <= 37) {
      now = static_cast<WORD>((now & ~kForeground) | console_colour(value - 30));
    } else if (value >= 40 && value <= 47) {
      now = static_cast<WORD>((now & ~kBackground) | (console_colour(value - 40) << 4));
    }
  }
  SetConsoleTextAttribute(console_, now);
}

int ConsoleOutput::finish() {
  int result = 0;
  if (console_ != nullptr) {
    if (holding_) {
      holding_ = false;
      if (!put_character(&held_, 1)) result = -1;
    }
    if (!flush_pending()) result = -1;
    SetConsoleTextAttribute(console_, saved_colours_);
    SetConsoleMode(console_, saved_mode_);
    SetConsoleCtrlHandler(restore_on_signal, FALSE);
    g_console = nullptr;
    console_ = nullptr;
  }
  return result;
}

}  // namespace platform::windows
