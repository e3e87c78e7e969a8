#!/usr/bin/env bash
# A log's ordinary Japanese around a warned login, in a real terminal (tmux,
# 80x25): on a UTF-8 terminal a Shift-JIS log's "会議について" (whose つ ends
# in the byte 0xC2) shows whole; on a Shift-JIS terminal (the program on a
# pseudo-terminal in a Shift-JIS locale, its bytes decoded from Shift-JIS
# before the screen) a UTF-8 log's lines show as Shift-JIS, a character
# without a Shift-JIS form as \uXXXX.
#   log_text_terminal_test.sh VELDOR_EXECUTABLE
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/tmux_screen.sh"
for tool in iconv script; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
mkdir -p "$work/LOG"

# The user's logout at 22:30:55 is recorded; a later login reports 23:59:00.
printf 'CONNECT 9600\r\n前回LOG OUT 2027/01/13 23:59:00\r\n会議について café 😀\r\n        LOG OUT －－－ 2027/01/14 00:10:00\r\n' \
  >"$work/utf8.log"
printf 'CONNECT 9600\r\n前回LOG OUT 2027/01/13 23:59:00\r\n会議について\r\n        LOG OUT －－－ 2027/01/14 00:10:00\r\n' |
  iconv -f UTF-8 -t CP932 >"$work/sjis.log" || fail "iconv has no CP932"

# $1: the terminal (utf8, sjis), $2: the log's character set (utf8, sjis),
# $3: the row expected after the login line.
check_case() {
  local name="$1 terminal, $2 log"
  run_warned_day "$1" "$2" ":"
  local joined line
  joined=$(tmux -L "$sock" capture-pane -p -J -t check | sed 's/ *$//')
  for line in '  CONNECT 9600' '->前回LOG OUT 2027/01/13 23:59:00' "$3"; do
    printf '%s\n' "$joined" | grep -q -x -F -e "$line" || fail "$name: no row '$line'"
  done
  echo "$name: passed"
}

check_case utf8 sjis '  会議について'
check_case sjis utf8 '  会議について caf\u00E9 \u1F600'
check_case utf8 utf8 '  会議について café 😀'
echo "log text terminal test passed"
