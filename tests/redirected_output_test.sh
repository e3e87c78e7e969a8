#!/usr/bin/env bash
# veldor typed at a real terminal (tmux) with its standard output sent to a
# file: nobody watches that screen, so the run ends without waiting for a
# key, after the report and after a failure alike.  The file holds the
# report's bytes with no prompt; the notes still reach the terminal on
# standard error; the record moves as after any complete run.
#   redirected_output_test.sh VELDOR_EXECUTABLE EXAMPLES_DIR
set -u
exe=$(realpath "$1")
examples=$(realpath "$2")
. "$(dirname "$0")/tmux_screen.sh"

make_day "$work/day"
mkdir -p "$work/none" "$work/home"
original=$(cat "$work/day/VELDOR.DEF")
open_window "env HOME='$work/home' bash --norc --noprofile -i"
wait_for_text '$' 10 || fail "no prompt"

# A complete run into a file: no key is pressed.
keys -l "cd '$work/day' && '$exe' >report.txt; echo \$? >status"
keys Enter
wait_for_file "$work/day/status" 20 || fail "the run into a file waited"
[ "$(cat "$work/day/status")" = 0 ] || fail "status $(cat "$work/day/status")"
grep -q -a 'VELDOR' "$work/day/report.txt" || fail "no banner in the file"
# The prompt's words (続行するには) are in neither of the forms a locale may give them.
if grep -q -a -e "$(printf '\x91\xb1\x8d\x73')" -e '続行' "$work/day/report.txt"; then
  fail "the pause's prompt went into the file"
fi
[ "$(cat "$work/day/VELDOR.DEF")" != "$original" ] || fail "the record did not move"

# A failure into a file ends as soon: no VELDOR.DEF here nor in HOME's
# configuration folder; the reason is on the terminal.
keys -l "cd '$work/none' && '$exe' >out.txt; echo \$? >status"
keys Enter
wait_for_file "$work/none/status" 20 || fail "the failure into a file waited"
[ "$(cat "$work/none/status")" = 2 ] || fail "status $(cat "$work/none/status")"
wait_for_text "veldor: VELDOR.DEF: not in the current folder, nor at" 10 ||
  fail "the reason is not on the terminal"
grep -q -a 'VELDOR.DEF' "$work/none/out.txt" || fail "the screen's message is not in the file"
echo "PASS"
