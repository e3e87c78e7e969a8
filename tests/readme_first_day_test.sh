#!/usr/bin/env bash
# Does what the README's "First day" tells a new user to do, in a scratch
# home, and checks each verdict that it promises.  The commands come from
# the README itself, so that this test fails when the README drifts from
# the program:
#  - a fenced block after a line "<!-- first-day: write PATH -->" is
#    written to PATH (a leading ~/ is the scratch home), before any
#    command runs;
#  - the lines of each ```sh block are run in order, in one shell;
#  - a line that runs veldor and whose comment begins with a verdict
#    (ＯＫ！！, 警告！！ or ・・・・？) must end with status 0 and show that
#    verdict on its screen.
# The section must promise each of the three verdicts at least once.
#   readme_first_day_test.sh README VELDOR_EXECUTABLE
set -u
readme=$(realpath "$1")
exe=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The README makes its Shift-JIS logs with iconv's CP932.
if ! printf '\357\274\215' | iconv -f UTF-8 -t CP932 >/dev/null 2>&1; then
  echo "SKIP: iconv cannot convert to CP932 (the C library's gconv modules)"
  exit 77
fi

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LC_ALL=C TZ=UTC
export PATH="$(dirname "$exe"):$PATH"
mkdir -p "$HOME"

# The section, and from it the script to run.
awk '/^## First day/ { on = 1; next } on && /^## / { exit } on' "$readme" >"$work/section.md"
[ -s "$work/section.md" ] || fail "the README has no section \"First day\""
awk -v home="$HOME" '
  function quote(s) { gsub(/\047/, "\047\\\047\047", s); return "\047" s "\047" }
  /^<!-- first-day: write .* -->$/ {
    target = $0; sub(/^<!-- first-day: write /, "", target); sub(/ -->$/, "", target); sub(/^~\//, home "/", target)
    dir = target; sub(/\/[^\/]*$/, "", dir); system("mkdir -p " quote(dir)); printf "" > target
    next
  }
  /^```sh$/ && !in_block { in_block = 1; in_sh = 1; next }
  /^```/ && !in_block { in_block = 1; writing = target != ""; next }
  /^```/ && in_block { if (writing) close(target); in_block = in_sh = writing = 0; target = ""; next }
  writing { print > target; next }
  in_sh {
    if ($0 ~ /^veldor( [^#]*)?# *(ＯＫ！！|警告！！|・・・・？)/) {
      command = $0; sub(/ *#.*/, "", command)
      for (v = 1; v <= 3; v++) {
        verdict = v == 1 ? "ＯＫ！！" : v == 2 ? "警告！！" : "・・・・？"
        if (index($0, "# " verdict) || index($0, "#" verdict)) break
      }
      print "expect_verdict " quote(verdict) " " command
    } else print
  }
' "$work/section.md" >"$work/steps.sh"

for verdict in 'ＯＫ！！' '警告！！' '・・・・？'; do
  grep -q -F -e "expect_verdict '$verdict'" "$work/steps.sh" || fail "the first day promises no $verdict"
done

cat >"$work/prelude.sh" <<'EOF'
set -u
# expect_verdict VERDICT COMMAND...: runs the command with no input; it
# must end with status 0 and show VERDICT (in Shift-JIS: in the C locale
# the screen's bytes go into a file unchanged).
expect_verdict() {
  local verdict status
  verdict=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932) || exit 1
  shift
  "$@" </dev/null >"$CHECKS.out" 2>"$CHECKS.err"
  status=$?
  # The verdict's parts stand between colour sequences: without them.
  LC_ALL=C sed 's/\x1B\[[0-9;]*[A-Za-z]//g' "$CHECKS.out" >"$CHECKS.text"
  if [ "$status" -ne 0 ] || ! LC_ALL=C grep -q -a -F -e "$verdict" "$CHECKS.text"; then
    echo "FAIL: '$*' did not end with status 0 showing $(printf '%s' "$verdict" | iconv -f CP932 -t UTF-8) (status $status)"
    echo "--- screen:"; iconv -f CP932 -t UTF-8 "$CHECKS.out" | cat -v
    echo "--- standard error:"; cat "$CHECKS.err"
    exit 1
  fi
  echo "ok: $* shows $(printf '%s' "$verdict" | iconv -f CP932 -t UTF-8)"
}
EOF
# The settings are in the configuration folder, which the README says veldor
# finds from any folder.
mkdir -p "$XDG_CONFIG_HOME/veldor"
cd "$HOME" || exit 1
CHECKS="$work/check" bash -c ". '$work/prelude.sh'; . '$work/steps.sh'" || {
  echo "--- the steps, from the README:"; cat "$work/steps.sh"; exit 1
}
echo "the README's first day gives the verdicts it promises"
