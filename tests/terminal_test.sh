#!/usr/bin/env bash
# Runs veldor in a real terminal as a user would: tmux, 80x25, a UTF-8
# locale, typed at the prompt of an interactive shell with job control,
# bash and then sh (dash).  In each shell:
#  - after a command line that wrapped over three rows, and after `seq 40`,
#    the report's rows stand where they belong: the clear also homes;
#  - the pause waits; one key ends it: status 0 and VELDOR.DEF updated;
#  - Ctrl-C at the pause ends the run with nothing recorded: status 130,
#    or with -s the verdict's (0 for this OK), and VELDOR.DEF as it was;
#  - Ctrl-Z at the pause hands the shell the terminal in its own mode, and
#    after `fg` the prompt stands again below the shell's lines and one key
#    ends the pause, with no Enter;
#  - started in the background, the run waits at the pause until `fg`;
#  - SIGINT, SIGTERM or SIGHUP from elsewhere ends the run with status
#    128 + the signal and leaves VELDOR.DEF as it was (SIGINT as Ctrl-C);
#  - so does closing the terminal at the pause (the window killed), though
#    the read fails there before the shell passes the SIGHUP on;
# and every time the terminal's mode (`stty -a`) is the same afterwards.
#   terminal_test.sh VELDOR_EXECUTABLE EXAMPLES_DIR
set -u
exe=$(realpath "$1")
examples=$(realpath "$2")
. "$(dirname "$0")/tmux_screen.sh"

make_day "$work"
original=$(cat "$work/VELDOR.DEF")
# The run as the shell starts it, `sh run`: it notes the terminal's mode
# before and after, the program's process id and its exit status.  It goes
# on after a Ctrl-C that ends the program; the program keeps the default.
cat >"$work/run" <<RUN
trap true INT
stty -a >before
sh -c 'echo \$\$ >pid; exec "\$0" "\$@"' "$exe" "\$@"
echo \$? >status
stty -a >after
RUN

# Types the command line $1 and Enter at the shell's prompt.
type_line() {
  keys -l "$1"
  keys Enter
}

# Resets the day and types the command line $1 that starts a run.
start_run() {
  (cd "$work" && rm -f before after status pid stopped && cp "$examples/sample.DEF" VELDOR.DEF)
  type_line "$1"
}

# The state of the program's process as ps shows it: S+ for sleeping in
# the terminal's foreground job, T for stopped.
state() { ps -o stat= -p "$(cat "$work/pid")"; }

# Waits up to 10 seconds for the pause to wait for its key: the program
# blocked in the foreground, with the terminal in the pause's mode (not
# canonical), and the prompt on the screen.
wait_for_pause() {
  wait_for_file "$work/pid" 10 || fail "$shell: the run did not start"
  local tty
  tty=$(tmux -L "$sock" display-message -p -t check '#{pane_tty}')
  for _ in $(seq 100); do
    case $(state) in
      S*+*)
        if stty -a -F "$tty" | grep -q -e '-icanon'; then
          wait_for_text '続行するには' 10 || fail "$shell: no pause prompt"
          return 0
        fi
        ;;
    esac
    sleep 0.1
  done
  fail "$shell: the pause waits for no single key; state $(state), mode $(stty -a -F "$tty" | grep -o -e '-*icanon')"
}

# Waits for the end of the run and checks its status ($1), the terminal's
# mode and whether VELDOR.DEF was updated ($2: updated or kept).
check_end() {
  wait_for_file "$work/after" 10 || fail "$shell: the run did not end"
  [ "$(cat "$work/status")" = "$1" ] || fail "$shell: exit status $(cat "$work/status"), not $1"
  cmp -s "$work/before" "$work/after" || fail "$shell: terminal mode changed: $(diff "$work/before" "$work/after")"
  if [ "$2" = updated ]; then
    grep -q '^2026/12/20 21:13:44' "$work/VELDOR.DEF" || fail "$shell: VELDOR.DEF was not updated"
  else
    [ "$(cat "$work/VELDOR.DEF")" = "$original" ] || fail "$shell: VELDOR.DEF changed"
  fi
}

for shell in bash sh; do
  case $shell in
    bash) open_window "bash --norc --noprofile -i" ;;
    sh) open_window "sh -i" ;;
  esac
  wait_for_text '$' 10 || fail "$shell: no shell prompt"

  # A fresh screen and a command line over three rows: the cursor stands on
  # row 4, where the title goes.
  start_run ": $(printf 'x%.0s' $(seq 188)); sh run"
  wait_for_pause
  check_report_rows
  sleep 0.5
  [ -e "$work/status" ] && fail "$shell: the pause did not wait for a key"
  keys x
  check_end 0 updated

  # After a screenful of output, with the cursor at the bottom; Ctrl-C
  # ends the run with nothing recorded.
  start_run "seq 40; sh run"
  wait_for_pause
  check_report_rows
  keys C-c
  check_end 130 kept
  wait_for_text 'nothing recorded' 5 || fail "$shell: no note that nothing was recorded"
  # With -s, the verdict's status.
  start_run "sh run -s"
  wait_for_pause
  keys C-c
  check_end 0 kept

  # Ctrl-Z, the shell in its own mode, then `fg` and one key.
  start_run "sh run"
  wait_for_pause
  keys C-z
  wait_for_text 'Stopped' 10 || fail "$shell: Ctrl-Z did not stop the job"
  type_line "stty -a >stopped"
  wait_for_file "$work/stopped" 10 || fail "$shell: no shell after Ctrl-Z"
  cmp -s "$work/before" "$work/stopped" || fail "$shell: terminal mode at the stop: $(diff "$work/before" "$work/stopped")"
  type_line "fg"
  wait_for_pause
  for _ in $(seq 50); do
    screen | sed '/^ *$/d' | tail -n 1 | grep -q -F '続行するには' && break
    sleep 0.1
  done
  screen | sed '/^ *$/d' | tail -n 1 | grep -q -F '続行するには' || fail "$shell: no prompt below the shell's lines after fg"
  keys x
  check_end 0 updated

  # In the background the run stops at the pause (reading the terminal)
  # and waits there for `fg`.
  start_run "sh run &"
  wait_for_file "$work/pid" 10 || fail "$shell: the run did not start in the background"
  for _ in $(seq 100); do
    case $(state) in T*) break ;; esac
    sleep 0.1
  done
  case $(state) in
    T*) ;;
    *) fail "$shell: the run in the background did not stop at the pause: state $(state)" ;;
  esac
  type_line "fg"
  wait_for_pause
  keys x
  check_end 0 updated

  # A signal from elsewhere ends the run without the update.
  for signal in INT:130 TERM:143 HUP:129; do
    start_run "sh run"
    wait_for_pause
    kill -s "${signal%:*}" "$(cat "$work/pid")"
    check_end "${signal#*:}" kept
  done

  # The terminal closed at the pause: the shell goes with it, so only the
  # file tells.
  start_run "sh run"
  wait_for_pause
  pid=$(cat "$work/pid")
  tmux -L "$sock" kill-session -t check
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$shell: the run went on after its terminal closed"
  [ "$(cat "$work/VELDOR.DEF")" = "$original" ] || fail "$shell: VELDOR.DEF changed after the terminal closed"
  echo "$shell: passed"
done
echo "terminal test passed"
