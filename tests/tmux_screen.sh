# What the real-terminal tests share, sourced by them: one tmux server of
# their own with one 80x25 window named "check", reading its screen, and
# waiting with a limit, so that a hang fails the test instead of blocking it.
# Sets `sock` and `work` (a scratch folder) and removes both on exit.

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (apt-get install tmux)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-tmux.XXXXXX")
# The runs' home and configuration folder are the scratch folder, so that
# none reads or writes the settings of the person who runs the test; wine
# keeps the prefix that it found under the real home.
export VELDOR_WINEPREFIX="${VELDOR_WINEPREFIX:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/veldor/wineprefix}"
export HOME="$work" XDG_CONFIG_HOME="$work/.config"
sock="veldor-test-$$"
trap 'tmux -L "$sock" kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT

# Opens the window "check" in the folder $work, running the shell command
# $1 in a UTF-8 locale.  An interactive shell started there reads no start-up
# file of the user's and keeps no history; it prompts with "$ " (tmux drops
# a PS1 passed with -e, so it goes through env).
# Killing the last session ends the server; a new session that reaches it
# while it is still going fails ("server exited unexpectedly"), and is tried
# again.
open_window() {
  tmux -L "$sock" kill-session -t check >/dev/null 2>&1
  local try
  for try in 1 2 3 4 5; do
    tmux -L "$sock" -f /dev/null new-session -d -s check -x 80 -y 25 -c "$work" \
      -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e HISTFILE= -e ENV= "env 'PS1=\$ ' $1" && return 0
    sleep 0.2
  done
  fail "tmux did not start"
}

screen() { tmux -L "$sock" capture-pane -p -t check; }
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
keys() { tmux -L "$sock" send-keys -t check "$@"; }

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  screen 2>/dev/null | cat -A
  exit 1
}

# Waits up to $2 seconds for the file $1 to have something in it.
wait_for_file() {
  for _ in $(seq $(($2 * 10))); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# Waits up to $2 seconds for the text $1 on the screen.
wait_for_text() {
  for _ in $(seq $(($2 * 10))); do screen | grep -q -F -e "$1" && return 0; sleep 0.1; done
  return 1
}

# A scratch day in $1 (with `examples` set by the test): the example VELDOR.DEF and the sample log under
# today's name.
make_day() {
  mkdir -p "$1/LOG"
  cp "$examples/sample.DEF" "$1/VELDOR.DEF"
  cp "$examples/sample.log" "$1/LOG/NF$(date +%m%d).LOG"
}

# The report of the sample day as the screen shows it: the banner on row 1
# whatever stood there before, the title at row 4, column 11, the stamps at
# rows 6 and 9 from column 27, the verdict at row 12, column 9.  Each
# double-byte character takes two columns, as on the DOS console.  Prints
# what is wrong, if anything.
report_mismatch() {
  local banner="NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」         by T.Kavorne"
  local title="          ☆ ☆ ☆ 　前回　ＬＯＧ　ＯＵＴ　☆ ☆ ☆"
  local host_prefix="    ◆ ホスト側          [ "
  local recorded_prefix="    ◇ パソコン側        [ "
  local r
  [ "$(printf '%s' "$host_prefix" | LC_ALL=C.UTF-8 wc -L)" = 26 ] || echo "the host label is not 26 columns"
  [ "$(printf '%s' "$recorded_prefix" | LC_ALL=C.UTF-8 wc -L)" = 26 ] || echo "the recorded label is not 26 columns"
  [ "$(row 1)" = "$banner" ] || echo "banner not at row 1: '$(row 1)'"
  [ "$(row 4)" = "$title" ] || echo "title not at row 4, column 11: '$(row 4)'"
  [ "$(row 6)" = "${host_prefix}2026/12/19 23:41:07 ]" ] || echo "host stamp line: '$(row 6)'"
  [ "$(row 9)" = "${recorded_prefix}2026/12/19 23:41:07 ]" ] || echo "recorded stamp line: '$(row 9)'"
  [ "$(row 12)" = "        ＯＫ！！" ] || echo "verdict not at row 12, column 9: '$(row 12)'"
  # Nothing else on the rows between, and no sequence shown as text.
  for r in 2 3 5 7 8 10 11; do [ -z "$(row $r)" ] || echo "row $r not empty: '$(row $r)'"; done
  if screen | grep -q -E '\[[0-9;]*[A-Za-z]|[0-9];[0-9]+[Hm]|\^\['; then echo "escape sequence shown as text"; fi
}

# Fails unless the screen shows the report within 3 seconds.
check_report_rows() {
  local wrong
  for _ in $(seq 30); do
    wrong=$(report_mismatch)
    [ -z "$wrong" ] && return 0
    sleep 0.1
  done
  fail "${shell:+$shell: }$(echo "$wrong" | head -n 1)"
}

# Runs $exe, a day's check that warns at a login of the log $work/$2.log
# (recorded 2027/01/13 22:30:55), on a UTF-8 or a Shift-JIS terminal ($1:
# utf8, sjis; the Shift-JIS one is a pseudo-terminal in ja_JP.SJIS whose
# bytes are shown converted), after the shell command $3; waits for its
# exit status 0 and the pause prompt.  $name names the case in a failure.
run_warned_day() {
  local run
  rm -f "$work/status" "$work"/LOG/*
  printf '*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n2027/01/13 22:30:55\r\n*z\r\n' >"$work/VELDOR.DEF"
  cp "$work/$2.log" "$work/LOG/NF$(date +%m%d).LOG"
  if [ "$1" = utf8 ]; then
    run="'$exe' </dev/null; echo \$? >status"
  else
    run="script -q -e -c \"env -u LC_ALL -u LC_CTYPE LANG=ja_JP.SJIS '$exe' </dev/null\" /dev/null"
    run="$run | iconv -c -f CP932 -t UTF-8; echo \${PIPESTATUS[0]} >status"
  fi
  echo "$run" >"$work/run"
  open_window "bash -c '$3; . ./run; exec sleep 60'"
  wait_for_file "$work/status" 10 || fail "$name: the run did not end"
  [ "$(cat "$work/status")" = 0 ] || fail "$name: exit status $(cat "$work/status")"
  wait_for_text '続行するには' 10 || fail "$name: no pause prompt"
}
