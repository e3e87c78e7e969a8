#!/usr/bin/env bash
# A whole run of the Windows build (under wine) and of the Linux build on
# the same sample day: the screens must be the same bytes up to the pause,
# the Windows pause must be the interpreter's own, and both must leave the
# same VELDOR.DEF but for the place's log name, which is each one's own
# absolute path.
#   same_bytes.sh LINUX_VELDOR WINDOWS_VELDOR_EXE EXAMPLES_DIR WINE_EXEC
set -euo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") examples=$(realpath "$3") wine_exec=$(realpath "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-same.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Neither run may read or write the settings of the person who runs it;
# wine keeps the prefix that it found under the real home.
export VELDOR_WINEPREFIX="${VELDOR_WINEPREFIX:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/veldor/wineprefix}"
export HOME="$work" XDG_CONFIG_HOME="$work/.config"

today=$(date +%m%d)
day() {
  mkdir -p "$work/$1/LOG"
  cp "$examples/sample.DEF" "$work/$1/VELDOR.DEF"
  cp "$examples/sample.log" "$work/$1/LOG/NF$today.LOG"
}
day linux
day windows
(cd "$work/linux" && LC_ALL=C "$linux" </dev/null >"$work/linux.out") || { echo "Linux run failed: $?"; exit 1; }
# A wine that did not start (seen once under load) gets one more try, on a
# fresh copy of the day.
windows_run() { (cd "$work/windows" && "$wine_exec" "$windows" >"$work/windows.out"); }
if ! windows_run; then
  rm -rf "$work/windows" && day windows
  windows_run || { echo "Windows run failed: $?"; exit 1; }
fi
if [ "$(date +%m%d)" != "$today" ]; then
  echo "midnight passed during the runs; skipping"
  exit 77
fi

# Our own pause prompt ends the Linux screen; what stands before it must
# open the Windows screen, byte for byte.
prompt=$(printf '\x91\xb1\x8d\x73\x82\xb7\x82\xe9\x82\xc9\x82\xcd')  # the first characters of veldor's own prompt
report_length=$(LC_ALL=C grep -a -b -o -F "$prompt" "$work/linux.out" | head -n 1 | cut -d: -f1)
[ -n "$report_length" ] || { echo "no pause prompt in the Linux screen"; exit 1; }
if ! cmp -s <(head -c "$report_length" "$work/linux.out") <(head -c "$report_length" "$work/windows.out"); then
  echo "the screens differ before the pause:"
  cmp <(head -c "$report_length" "$work/linux.out") <(head -c "$report_length" "$work/windows.out") || true
  exit 1
fi
windows_pause=$(tail -c +"$((report_length + 1))" "$work/windows.out" | tr -d '\r')
# The interpreter words its prompt in the system's language; it is not
# veldor's own, and it is there.
if [ ${#windows_pause} -lt 8 ] || LC_ALL=C grep -q -a -F "$prompt" "$work/windows.out"; then
  echo "the Windows pause is not the interpreter's: '$windows_pause'"
  exit 1
fi
# The place's line without its last field, the log's absolute name.
without_name() { sed -E '/^\*p\r?$/{n;s/^([^ ]+ [^ ]+ [^ ]+) .*$/\1/}' "$1"; }
grep -q '^\*p' "$work/linux/VELDOR.DEF" || { echo "no place in the Linux build's VELDOR.DEF"; exit 1; }
cmp <(without_name "$work/linux/VELDOR.DEF") <(without_name "$work/windows/VELDOR.DEF") ||
  { echo "the settings files differ"; exit 1; }
echo "same $report_length bytes up to the pause; Windows pause: $windows_pause"
