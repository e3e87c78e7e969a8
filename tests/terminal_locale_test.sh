#!/usr/bin/env bash
# Runs veldor in a real terminal (tmux, 80x25, a UTF-8 terminal as they are
# today) in the C locale, named each way a user's environment may name it:
# the screen is readable all the same, UTF-8 with the DOS console's
# columns, the banner on row 1 and the report's rows where they belong.
#   terminal_locale_test.sh VELDOR_EXECUTABLE EXAMPLES_DIR
set -u
exe=$(realpath "$1")
examples=$(realpath "$2")
. "$(dirname "$0")/tmux_screen.sh"

make_day "$work"
for locale in "LC_ALL=C" "LANG=POSIX" "LANG=C LC_CTYPE=POSIX" ""; do
  shell="${locale:-no locale variables}"
  rm -f "$work/status"
  cp "$examples/sample.DEF" "$work/VELDOR.DEF"
  # The window's shell has a UTF-8 locale; the run gets only this one.
  open_window "sh -c 'env -u LANG -u LC_ALL -u LC_CTYPE $locale \"\$0\"; echo \$? >status; sleep 60' '$exe'"
  wait_for_text '続行するには' 10 || fail "$shell: no pause prompt"
  check_report_rows
  keys x
  wait_for_file "$work/status" 10 || fail "$shell: the run did not end"
  [ "$(cat "$work/status")" = 0 ] || fail "$shell: exit status $(cat "$work/status")"
  echo "$shell: passed"
done
echo "terminal locale test passed"
