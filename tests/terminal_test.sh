#!/usr/bin/env bash
# Runs veldor in a real terminal: tmux, 80x25, a UTF-8 locale.  Checks the
# report's cells on the captured screen, that the pause waits for a key and
# ends on one, that VELDOR.DEF is updated, and that the terminal's mode is
# the same afterwards; then that Ctrl-C at the pause also leaves the mode
# as it was, and the settings untouched.
#   terminal_test.sh VELDOR_EXECUTABLE EXAMPLES_DIR
set -u
exe=$(realpath "$1")
examples=$(realpath "$2")

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (apt-get install tmux)"
  exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/veldor-tmux.XXXXXX")
sock="veldor-test-$$"
trap 'tmux -L "$sock" kill-server >/dev/null 2>&1; rm -rf "$dir"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tmux -L "$sock" capture-pane -p -t check 2>/dev/null | cat -A
  exit 1
}

screen() { tmux -L "$sock" capture-pane -p -t check; }
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }

# Waits up to $2 seconds for the file $1.
wait_for_file() {
  for _ in $(seq $(($2 * 10))); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

wait_for_prompt() {
  for _ in $(seq 100); do screen | grep -q '続行するには' && return 0; sleep 0.1; done
  return 1
}

# Starts one run in a new tmux session named "check".
start_run() {
  rm -f "$dir"/before "$dir"/after "$dir"/status
  cat >"$dir/run.sh" <<RUN
cd "$dir" || exit 1
trap true INT  # the script goes on after Ctrl-C; its children keep the default
stty -g >before
timeout --foreground 60 "$exe"
echo \$? >status
stty -g >after
exec sleep 600
RUN
  tmux -L "$sock" -f /dev/null new-session -d -s check -x 80 -y 25 \
    -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 "bash $dir/run.sh" || fail "tmux did not start"
}

mkdir "$dir/LOG"
cp "$examples/VELDOR.DEF" "$dir/VELDOR.DEF"
cp "$examples/sample.log" "$dir/LOG/NF$(date +%m%d).LOG"
original=$(cat "$dir/VELDOR.DEF")

# --- a run ended by a key -------------------------------------------------
start_run
wait_for_prompt || fail "no pause prompt"

# Title at row 4, column 11; stamps at rows 6 and 9 from column 27; the
# verdict at row 12, column 9.  Each double-byte character takes two
# columns, as on the DOS console.
[ "$(row 4)" = "          ☆ ☆ ☆ 　前回　ＬＯＧ　ＯＵＴ　☆ ☆ ☆" ] || fail "title not at row 4, column 11: '$(row 4)'"
line6=$(row 6)
line9=$(row 9)
[ "${line6:0:4}" = "    " ] || fail "host label not at column 5"
[ "${line9:0:4}" = "    " ] || fail "recorded label not at column 5"
# Display columns before the stamps: 26 each.
host_prefix="    ◆ ホスト側          [ "
recorded_prefix="    ◇ パソコン側        [ "
[ "$line6" = "${host_prefix}2026/12/19 23:41:07 ]" ] || fail "host stamp line: '$line6'"
[ "$line9" = "${recorded_prefix}2026/12/19 23:41:07 ]" ] || fail "recorded stamp line: '$line9'"
[ "$(printf '%s' "$host_prefix" | LC_ALL=C.UTF-8 wc -L)" = 26 ] || fail "host stamp does not start at column 27"
[ "$(printf '%s' "$recorded_prefix" | LC_ALL=C.UTF-8 wc -L)" = 26 ] || fail "recorded stamp does not start at column 27"
[ "$(row 12)" = "        ＯＫ！！" ] || fail "verdict not at row 12, column 9: '$(row 12)'"

sleep 1
screen | grep -q '続行するには' || fail "the prompt went away without a key"
[ -e "$dir/status" ] && fail "the pause did not wait for a key"

tmux -L "$sock" send-keys -t check x
wait_for_file "$dir/status" 10 || fail "one key did not end the pause"
[ "$(cat "$dir/status")" = 0 ] || fail "exit status $(cat "$dir/status")"
wait_for_file "$dir/after" 5 || fail "no terminal mode after the run"
cmp -s "$dir/before" "$dir/after" || fail "terminal mode changed: $(cat "$dir/before") -> $(cat "$dir/after")"
grep -q '^2026/12/20 21:13:44' "$dir/VELDOR.DEF" || fail "VELDOR.DEF was not updated"
tmux -L "$sock" kill-session -t check

# --- Ctrl-C at the pause -----------------------------------------------------
cp "$examples/VELDOR.DEF" "$dir/VELDOR.DEF"
start_run
wait_for_prompt || fail "no pause prompt (second run)"
tmux -L "$sock" send-keys -t check C-c
wait_for_file "$dir/after" 10 || fail "Ctrl-C did not end the run"
[ "$(cat "$dir/status")" != 0 ] || fail "Ctrl-C ended the run with status 0"
cmp -s "$dir/before" "$dir/after" || fail "terminal mode changed after Ctrl-C"
[ "$(cat "$dir/VELDOR.DEF")" = "$original" ] || fail "VELDOR.DEF changed after Ctrl-C at the report"
echo "terminal test passed"
