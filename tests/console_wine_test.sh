#!/usr/bin/env bash
# Runs veldor.exe in wine's console inside a real terminal (tmux, 80x25, a
# UTF-8 locale) after a screenful of output: wine's console draws on the
# terminal what the program writes.  It takes each write's escape sequences
# apart on their own, so a sequence split between two writes shows its tail
# as text.  Checks the report's rows on the captured screen, that no
# sequence shows as text, that a key ends the interpreter's pause and that
# the run then ends with status 0 and VELDOR.DEF updated.
#   console_wine_test.sh VELDOR_EXE EXAMPLES_DIR WINE_EXEC
set -u
if [ $# -lt 3 ]; then
  echo "SKIP: no wine to run the Windows build with (CMAKE_CROSSCOMPILING_EMULATOR)"
  exit 77
fi
exe=$(realpath "$1")
examples=$(realpath "$2")
wine_exec=$(realpath "$3")
if ! command -v wine >/dev/null 2>&1; then
  echo "SKIP: wine is not installed (apt-get install wine wine64)"
  exit 77
fi
. "$(dirname "$0")/tmux_screen.sh"

make_day "$work"
cat >"$work/run.sh" <<RUN
cd "$work" || exit 1
seq 40
VELDOR_WINE_TERMINAL=1 VELDOR_WINE_TIMEOUT=60 "$wine_exec" "$exe"
echo \$? >status
exec sleep 600
RUN
open_window "sh $work/run.sh"
# The interpreter's PAUSE words its prompt in the system's language.
wait_for_text "Press any key" 90 || fail "no pause prompt"
check_report_rows
keys x
wait_for_file "$work/status" 30 || fail "one key did not end the pause"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
grep -q '^2026/12/20 21:13:44' "$work/VELDOR.DEF" || fail "VELDOR.DEF was not updated"
echo "wine console test passed"
