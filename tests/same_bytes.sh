#!/usr/bin/env bash
# A whole run of the Windows build (under wine) and of the Linux build on
# the same sample day, each into a file: the screens must be the same
# bytes, with no pause, and both must leave the same VELDOR.DEF but for
# the place's log name, which is each one's own absolute path.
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

# Into a file neither build pauses: the whole screens are the same bytes,
# and neither holds a prompt, ours or the interpreter's.
if ! cmp -s "$work/linux.out" "$work/windows.out"; then
  echo "the screens differ:"
  cmp "$work/linux.out" "$work/windows.out" || true
  exit 1
fi
prompt=$(printf '\x91\xb1\x8d\x73\x82\xb7\x82\xe9\x82\xc9\x82\xcd')  # the first characters of veldor's own prompt
if LC_ALL=C grep -q -a -F "$prompt" "$work/linux.out" || LC_ALL=C grep -q -a -i 'press' "$work/windows.out"; then
  echo "a pause's prompt went into the file"
  exit 1
fi
report_length=$(wc -c <"$work/linux.out")
# The place's line without its last field, the log's absolute name.
without_name() { sed -E '/^\*p\r?$/{n;s/^([^ ]+ [^ ]+ [^ ]+) .*$/\1/}' "$1"; }
grep -q '^\*p' "$work/linux/VELDOR.DEF" || { echo "no place in the Linux build's VELDOR.DEF"; exit 1; }
cmp <(without_name "$work/linux/VELDOR.DEF") <(without_name "$work/windows/VELDOR.DEF") ||
  { echo "the settings files differ"; exit 1; }
echo "the same $report_length bytes, with no pause"
