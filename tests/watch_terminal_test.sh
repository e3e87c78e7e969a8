#!/usr/bin/env bash
# Runs `veldor --watch` in a real terminal (tmux, 80x25, a UTF-8 locale)
# on logs that this script writes line by line, as a terminal program
# does, and checks that:
#  - an intruder's login shows its warning after the write of its line end
#    (within 10 s, so that a busy machine fails nothing), and the user's own
#    sessions show nothing;
#  - a login whose expected logout came in the log of a day not run (the
#    stretch) gives no notice;
#  - at midnight (faketime) the watch goes on, with logs named by the
#    session's start and with logs split at midnight;
#  - under a clock that steps back across midnight (and forward again, or
#    during a session that then ends in the log named for its start), or
#    back two days, no line is read twice and no false notice comes, while
#    an intruder's login in the log of the day stepped to warns (also where
#    that log was last changed before its day);
#  - a log cut short and one replaced give no false notice;
#  - a log that is a link into another folder (also once its file is made
#    again there), and a log folder moved away and made again, are still
#    followed;
#  - 10 s idle cost at most one clock tick and a dozen wake-ups;
#  - Ctrl-C, SIGTERM and SIGHUP end it with status 0 and the terminal's
#    mode (`stty -a`) as it was;
# and that VELDOR.DEF is never changed.
#   watch_terminal_test.sh VELDOR_EXECUTABLE
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/tmux_screen.sh"
# libfaketime itself, not the faketime command: that keeps a named
# semaphore for each of its process ids, and fails where one of a killed
# run is left over and its id comes round again.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
if [ -z "$faketime_lib" ]; then
  echo "SKIP: faketime is not installed (apt-get install faketime)"
  exit 77
fi
export TZ=UTC
# Under the sanitizers, faketime's library comes before their runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
mkdir -p "$work/LOG"

# The host's lines, in Shift-JIS with CR LF.
login() { printf '\x91\x4f\x89\xf1LOG OUT %s\r\n' "$1"; }
logout() { printf '        LOG OUT \x81\x7c\x81\x7c\x81\x7c %s\r\n' "$1"; }
chat() { printf 'konbanwa\r\n'; }

# A fresh day: VELDOR.DEF with the record $1 and no log.
new_day() {
  rm -f "$work"/LOG/* "$work"/before "$work"/after "$work"/status "$work"/pid
  printf '*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n%s\r\n*z\r\n' "$1" >"$work/VELDOR.DEF"
  cp "$work/VELDOR.DEF" "$work/original.DEF"
}

# Puts the text on standard input into the log LOG/NF$1.LOG at once, last
# changed at $2 ("now" for now): written beside it, then renamed there.
put_log() {
  cat >"$work/next.log"
  touch -d "$2" "$work/next.log"
  mv "$work/next.log" "$work/LOG/NF$1.LOG"
}

# Starts the watch, under the command $1 (a faketime, or nothing), and
# waits until it watches.
start_watch() {
  cat >"$work/run" <<RUN
trap true INT
stty -a >before
$1 sh -c 'echo \$\$ >pid; exec "\$0" --watch --verdict-status' "$exe"
echo \$? >status
stty -a >after
RUN
  open_window "sh run; exec sleep 600"
  wait_for_file "$work/pid" 10 || fail "$name: the watch did not start"
  wait_for_text "watching the logs" 10 || fail "$name: the watch does not say that it watches"
}

# The screen with each line that the terminal wrapped joined again.
lines() { tmux -L "$sock" capture-pane -p -J -t check; }
notices() { lines | grep -c -e 'ホスト ' || true; }

# Appends the text on standard input to log $1 and checks that the
# screen shows $2 more notices, within 10 s of the write, the last one's
# first line holding the text $3 and its second line the text $4, each
# on a row of its own of the 80 columns: no line of a notice wraps.
append_expect() {
  local log=$1 more=$2 text=${3:-} where=${4:-} before start now
  before=$(notices)
  cat >>"$work/LOG/NF$log.LOG"
  start=$(date +%s%N)
  if [ "$more" = 0 ]; then
    sleep 1.2
    [ "$(notices)" = "$before" ] || fail "$name: a false notice"
    return 0
  fi
  while :; do
    now=$(date +%s%N)
    if [ "$(notices)" -ge $((before + more)) ]; then
      screen | grep -e 'ホスト ' | tail -n 1 | grep -q -F -e "$text" || fail "$name: the notice does not show $text"
      screen | grep -e 'ホスト ' | tail -n 1 | grep -q -e '警告' || fail "$name: the notice is no warning"
      screen | grep -A 1 -e 'ホスト ' | tail -n 1 | grep -q -F -e "$where" || fail "$name: the notice's second line does not show $where"
      lines | grep -A 1 -e 'ホスト ' | tail -n 2 | cmp -s - <(screen | grep -A 1 -e 'ホスト ' | tail -n 2) ||
        fail "$name: a notice wider than 80 columns: $(lines | grep -A 1 -e 'ホスト ' | tail -n 2)"
      return 0
    fi
    [ $(((now - start) / 1000000)) -gt 10000 ] && fail "$name: no notice"
    sleep 0.02
  done
}

# Ends the watch with $1 (C-c, or a signal's name) and checks the status
# $2, the terminal's mode and VELDOR.DEF.
end_watch() {
  if [ "$1" = C-c ]; then keys C-c; else kill -s "$1" "$(cat "$work/pid")"; fi
  wait_for_file "$work/after" 10 || fail "$name: the watch did not end at $1"
  [ "$(cat "$work/status")" = "$2" ] || fail "$name: exit status $(cat "$work/status") at $1, not $2"
  cmp -s "$work/before" "$work/after" || fail "$name: terminal mode changed: $(diff "$work/before" "$work/after")"
  cmp -s "$work/VELDOR.DEF" "$work/original.DEF" || fail "$name: VELDOR.DEF changed"
}

today=$(date +%m%d)

name="an intruder"
new_day "2026/12/20 21:00:00"
{ login "2026/12/20 21:00:00"; logout "2026/12/20 22:00:00"; } | put_log "$today" now
start_watch ""
[ "$(notices)" = 0 ] || fail "$name: a notice for the stretch's own sessions"
{ chat; login "2026/12/20 22:00:00"; } | append_expect "$today" 0
logout "2026/12/20 23:00:00" | append_expect "$today" 0
printf '\x91\x4f\x89\xf1LOG OUT 2026/12/20 23:' >>"$work/LOG/NF$today.LOG"
sleep 0.3
[ "$(notices)" = 0 ] || fail "$name: a notice before the line end came"
printf '30:00\r\n' | append_expect "$today" 1 "2026/12/20 23:30:00 ◇ パソコン 2026/12/20 23:00:00" "LOG/NF$today.LOG:6"
screen | grep -A 1 -e 'ホスト ' | tail -n 2 >"$work/notice"
end_watch C-c 4
echo "$name: passed: $(cat "$work/notice")"

name="a day not run"
new_day "2026/12/17 21:00:00"
d1=$(date -d '-3 days' +%m%d) d2=$(date -d '-2 days' +%m%d)
{ login "2026/12/17 21:00:00"; logout "2026/12/17 22:00:00"; } | put_log "$d1" "3 days ago"
{ login "2026/12/17 22:00:00"; logout "2026/12/18 23:00:00"; } | put_log "$d2" "2 days ago"
login "2026/12/18 23:00:00" | put_log "$today" now
start_watch ""
sleep 0.5
[ "$(notices)" = 0 ] || fail "$name: a false notice for the stretch"
{ logout "2026/12/20 01:00:00"; login "2026/12/20 01:00:00"; } | append_expect "$today" 0
end_watch TERM 0
echo "$name: passed"

# Midnight, the watch's clock started at 23:59:58 of 2026-12-20.
for kind in named-by-start split-at-midnight; do
  name="midnight, logs $kind"
  new_day "2026/12/20 21:00:00"
  { login "2026/12/20 21:00:00"; logout "2026/12/20 22:00:00"; login "2026/12/20 22:00:00"; } |
    put_log 1220 "2026-12-20 22:00:05"
  start_watch "env LD_PRELOAD=$faketime_lib FAKETIME='@2026-12-20 23:59:58' NO_FAKE_STAT=1"
  sleep 3  # past midnight
  if [ $kind = named-by-start ]; then
    logout "2026/12/21 00:00:30" | append_expect 1220 0
    { login "2026/12/21 00:00:30"; logout "2026/12/21 00:10:00"; } | put_log 1221 "2026-12-21 00:00:40"
  else
    logout "2026/12/21 00:00:30" | put_log 1221 "2026-12-21 00:00:30"
    { login "2026/12/21 00:00:30"; logout "2026/12/21 00:10:00"; } | append_expect 1221 0
  fi
  sleep 1
  [ "$(notices)" = 0 ] || fail "$name: a false notice at midnight"
  login "2026/12/21 00:20:00" | append_expect 1221 1 "2026/12/21 00:20:00"
  end_watch HUP 4
  echo "$name: passed"
done

# The clock steps during the watch: its time is read from the file
# "clock" at each call, and each step is written there before the log's
# line that follows it.  The host's times are right throughout.
stepped_clock="env LD_PRELOAD=$faketime_lib FAKETIME_TIMESTAMP_FILE=$work/clock FAKETIME_NO_CACHE=1 NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1"
step_clock() { echo "$1" >"$work/clock"; }

# Begun at 00:22 on 12-21 over 12-20's log and 12-21's; the clock steps
# back to 23:58 on 12-20 and a line comes in 12-20's log; then, in the
# second round, the clock is right again and the user's next login comes
# in 12-21's.
# In the third round the step comes during a session that the clock, fast,
# began after midnight: its logout goes on in 12-21's log, the next
# session in 12-20's.
for round in back back-and-forward during-a-session; do
  name="the clock stepped $round across midnight"
  new_day "2026/12/20 21:00:00"
  { login "2026/12/20 21:00:00"; logout "2026/12/20 22:10:00"; login "2026/12/20 22:10:00"
    logout "2026/12/20 23:50:00"; } | put_log 1220 "2026-12-20 23:50:00"
  if [ $round = during-a-session ]; then
    login "2026/12/20 23:50:00" | put_log 1221 "2026-12-21 00:20:00"
  else
    { login "2026/12/20 23:50:00"; logout "2026/12/21 00:20:00"; } | put_log 1221 "2026-12-21 00:20:00"
  fi
  step_clock "2026-12-21 00:22:00"
  start_watch "$stepped_clock"
  [ "$(notices)" = 0 ] || fail "$name: a notice for the stretch's own sessions"
  step_clock "2026-12-20 23:58:00"
  if [ $round = during-a-session ]; then
    logout "2026/12/21 00:25:00" | append_expect 1221 0
    login "2026/12/21 00:25:00" | append_expect 1220 0
  else
    chat | append_expect 1220 0
  fi
  if [ $round = back-and-forward ]; then
    step_clock "2026-12-21 00:01:00"
    chat | append_expect 1221 0
    login "2026/12/21 00:20:00" | append_expect 1221 0
  fi
  end_watch C-c 0
  echo "$name: passed"
done

# Begun on 12-20; the clock steps back to 12-18, whose log holds that
# day's old session, and a line comes in it: the user's chat, or an
# intruder's login.
for line in chat intruder; do
  name="the clock stepped back two days, then $line"
  new_day "2026/12/20 21:00:00"
  { login "2026/12/17 20:00:00"; logout "2026/12/18 21:00:00"; } | put_log 1218 "2026-12-18 21:00:00"
  { login "2026/12/20 21:00:00"; logout "2026/12/20 22:10:00"; } | put_log 1220 "2026-12-20 22:10:00"
  step_clock "2026-12-20 22:20:00"
  start_watch "$stepped_clock"
  [ "$(notices)" = 0 ] || fail "$name: a notice for the stretch's own sessions"
  step_clock "2026-12-18 22:21:00"
  if [ $line = chat ]; then
    chat | append_expect 1218 0
    end_watch C-c 0
  else
    login "2026/12/20 23:30:00" |
      append_expect 1218 1 "2026/12/20 23:30:00 ◇ パソコン 2026/12/20 22:10:00" "LOG/NF1218.LOG:3"
    end_watch C-c 4
  fi
  echo "$name: passed"
done

# The clock stands four days ahead of the real one, and steps back two days
# onto a log of last year's text; the step comes to the watch with the
# intruder's login appended there, so that the log, whose file time is the
# real clock's, was last changed before its day.
name="the clock stepped back two days onto an older log, then intruder"
new_day "$(date -d '+4 days' +%Y/%m/%d) 21:00:00"
fake0=$(date -d '+4 days' +%Y-%m-%d) host0=$(date -d '+4 days' +%Y/%m/%d) log0=$(date -d '+4 days' +%m%d)
fake2=$(date -d '+2 days' +%Y-%m-%d) log2=$(date -d '+2 days' +%m%d)
chat | put_log "$log2" "1 year ago"
{ login "$host0 21:00:00"; logout "$host0 22:10:00"; } | put_log "$log0" "$fake0 22:10:00"
step_clock "$fake0 22:20:00"
start_watch "$stepped_clock"
[ "$(notices)" = 0 ] || fail "$name: a notice for the stretch's own sessions"
step_clock "$fake2 22:21:00"
login "$host0 23:30:00" |
  append_expect "$log2" 1 "$host0 23:30:00 ◇ パソコン $host0 22:10:00" "LOG/NF$log2.LOG:2"
end_watch C-c 4
echo "$name: passed"

name="a log cut short and one replaced"
new_day "2026/12/20 21:00:00"
{ login "2026/12/20 21:00:00"; logout "2026/12/20 22:00:00"; } | put_log "$today" now
start_watch ""
: >"$work/LOG/NF$today.LOG"
wait_for_text "reading it" 5 || fail "$name: no note for the log cut short"
{ chat; login "2026/12/20 22:00:00"; logout "2026/12/20 23:00:00"; } | append_expect "$today" 0
{ chat; chat; login "2026/12/20 22:00:00"; logout "2026/12/20 23:00:00"; login "2026/12/20 23:00:00"; } |
  put_log "$today" now
sleep 1.2
[ "$(notices)" = 0 ] || fail "$name: a false notice for the log replaced"
logout "2026/12/21 00:00:00" | append_expect "$today" 0
login "2026/12/21 00:30:00" | append_expect "$today" 1 "2026/12/21 00:30:00"
end_watch C-c 4
echo "$name: passed"

# The terminal program writes into a folder of its own; the log folder
# holds a link to its file.
name="a log linked from another folder"
new_day "2026/12/20 21:00:00"
rm -rf "$work/term" && mkdir "$work/term"
{ login "2026/12/20 21:00:00"; logout "2026/12/20 22:00:00"; } >"$work/term/session.log"
ln -s ../term/session.log "$work/LOG/NF$today.LOG"
start_watch ""
login "2026/12/20 22:30:00" | append_expect "$today" 1 "2026/12/20 22:30:00"
# Its file made again there: nothing that the watch watched changes.
cp "$work/term/session.log" "$work/term/copy" && rm "$work/term/session.log" && mv "$work/term/copy" "$work/term/session.log"
sleep 1.5
{ logout "2026/12/20 23:00:00"; login "2026/12/20 23:30:00"; } |
  append_expect "$today" 1 "2026/12/20 23:30:00 ◇ パソコン 2026/12/20 23:00:00"
end_watch TERM 4
echo "$name: passed"

name="the log folder moved away and made again"
new_day "2026/12/20 21:00:00"
{ login "2026/12/20 21:00:00"; logout "2026/12/20 22:00:00"; } | put_log "$today" now
start_watch ""
rm -rf "$work/LOG.old"
mv "$work/LOG" "$work/LOG.old" && mkdir "$work/LOG" && cp "$work/LOG.old/NF$today.LOG" "$work/LOG/"
sleep 1.5  # the watch looks for the folder each second while it has none
login "2026/12/20 22:30:00" | append_expect "$today" 1 "2026/12/20 22:30:00"
end_watch TERM 4
rm -rf "$work/LOG.old"
echo "$name: passed"

name="idle"
new_day "2026/12/20 21:00:00"
{ login "2026/12/20 21:00:00"; logout "2026/12/20 22:00:00"; } | put_log "$today" now
start_watch ""
pid=$(cat "$work/pid")
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
sleep 1
cpu0=$(cpu) wakes0=$(wakes)
sleep 10
cpu1=$(cpu) wakes1=$(wakes)
echo "$name: $((cpu1 - cpu0)) clock ticks, $((wakes1 - wakes0)) wake-ups in 10 s"
[ $((cpu1 - cpu0)) -le 1 ] || fail "$name: $((cpu1 - cpu0)) clock ticks of CPU in 10 s idle"
[ $((wakes1 - wakes0)) -le 12 ] || fail "$name: $((wakes1 - wakes0)) wake-ups in 10 s idle"
end_watch INT 0
echo "$name: passed"

echo "watch terminal test passed"
