#!/usr/bin/env bash
# The swap race, by hand (needs root, gcc and iconv; not run by ctest: it
# makes a second user and takes a minute or so).  Yesterday's log holds
# the recorded logout and today's an intruder's login, in a folder that
# others may write (0777); a second user swaps, atomically (renameat2
# RENAME_EXCHANGE), his own regular file with a clean session, a symbolic
# link of his to it, or his FIFO in and out of today's log's name while
# the runs go on.  Each run (veldor -n -s) must end with 4 (the intruder
# read) or 5 (today's log passed over): never 0, never 2.
#
#   tests/swap_race.sh VELDOR_EXECUTABLE [RUNS]
#
# Prints the count of each status for each kind of swap; exits 1 when a
# run ended with 0 or another status than 4 and 5.  The user (veldorswap)
# and the scratch folder are removed afterwards.
set -euo pipefail
exe=$(realpath "$1")
runs=${2:-400}
[[ $(id -u) == 0 ]] || { echo "swap_race.sh: run it as root (it makes a second user)" >&2; exit 2; }
user=veldorswap
work=$(mktemp -d /tmp/veldor-swap.XXXXXX)
chmod 0755 "$work"
cleanup() {
  [[ -n ${swapper:-} ]] && kill "$swapper" 2>/dev/null && wait "$swapper" 2>/dev/null
  userdel "$user" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
id "$user" >/dev/null 2>&1 || useradd --no-create-home --shell /usr/sbin/nologin "$user"

# The second user's swapper: exchanges A and B, waits up to MICROS
# microseconds, exchanges them back, waits again, for ever (0: exchanges
# them once).
cat >"$work/swap.c" <<'C'
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <linux/fs.h>
static int exchange(const char* a, const char* b) {
  return (int)syscall(SYS_renameat2, AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}
int main(int argc, char** argv) {
  const int micros = atoi(argv[3]);
  if (micros == 0) return exchange(argv[1], argv[2]) == 0 ? 0 : 1;  /* once */
  srand((unsigned)getpid());
  for (;;) {
    if (exchange(argv[1], argv[2]) != 0) { perror("renameat2"); return 1; }
    usleep((useconds_t)(rand() % micros));
    if (exchange(argv[1], argv[2]) != 0) { perror("renameat2"); return 1; }
    usleep((useconds_t)(rand() % micros));
  }
}
C
gcc -O2 -o "$work/swap" "$work/swap.c"

sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
previous=$(sjis '前回LOG OUT ') logout=$(sjis '        LOG OUT －－－ ')
yesterday=$(date -d yesterday +%m%d) today=$(date +%m%d)
y=$(date -d yesterday +%y/%m/%d) t=$(date +%y/%m/%d)
dir=$work/conf
mkdir -p "$dir/LOG" "$work/home"
chmod 0777 "$dir/LOG"
printf '*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n%s 22:00:00\r\n*z\r\n' "$y" >"$dir/VELDOR.DEF"
printf '%s%s 20:00:00\r\n%s%s 22:00:00\r\n' "$previous" "$y" "$logout" "$y" >"$dir/LOG/NF$yesterday.LOG"
# The intruder's login shows a later logout than the one recorded.
printf '%s%s 23:30:00\r\n%s%s 00:30:00\r\n' "$previous" "$y" "$logout" "$t" >"$dir/LOG/NF$today.LOG"
chmod 0644 "$dir"/LOG/*.LOG "$dir/VELDOR.DEF"
clean=$(printf '%s%s 22:00:00\r\n%s%s 23:00:00\r\n' "$previous" "$y" "$logout" "$y")

status=0
for kind in file link fifo; do
  rm -f "$dir/LOG/his" "$dir/LOG/his.target"
  case $kind in
    file) printf '%s' "$clean" >"$dir/LOG/his" ;;
    link) printf '%s' "$clean" >"$dir/LOG/his.target"; ln -s his.target "$dir/LOG/his" ;;
    fifo) mkfifo "$dir/LOG/his" ;;
  esac
  chown -h "$user" "$dir/LOG/his"
  [[ -e $dir/LOG/his.target ]] && chown "$user" "$dir/LOG/his.target"
  setpriv --reuid="$user" --regid=nogroup --clear-groups "$work/swap" "$dir/LOG/his" "$dir/LOG/NF$today.LOG" 300 &
  swapper=$!
  declare -A counts=()
  for ((i = 0; i < runs; i++)); do
    set +e
    (cd "$dir" && HOME=$work/home XDG_CONFIG_HOME=$work/home "$exe" -n -s </dev/null >/dev/null 2>"$work/err")
    got=$?
    set -e
    counts[$got]=$(( ${counts[$got]:-0} + 1 ))
    if [[ $got != 4 && $got != 5 ]]; then
      status=1
      echo "$kind: run $i ended with $got:" >&2
      cat "$work/err" >&2
    fi
  done
  kill "$swapper"
  wait "$swapper" 2>/dev/null || true
  swapper=
  # Today's log back under its name, whichever way the last swap left it.
  if [[ $(stat -c %U "$dir/LOG/NF$today.LOG") == "$user" ]]; then
    "$work/swap" "$dir/LOG/his" "$dir/LOG/NF$today.LOG" 0
  fi
  line="$kind:"
  for s in $(printf '%s\n' "${!counts[@]}" | sort -n); do line+=" status $s: ${counts[$s]}"; done
  echo "$line"
  unset counts
done
exit $status
