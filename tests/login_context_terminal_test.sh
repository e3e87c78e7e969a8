#!/usr/bin/env bash
# The lines around a warned login on standard error, in a real terminal
# (tmux, 80x25) after a screenful of output: a friend's mail that quotes a
# logout and a login line at line starts gives the warning, and the lines
# around that login show it as a quote.  On a UTF-8 terminal (a Shift-JIS
# and a UTF-8 log) and on a Shift-JIS one (the program on a pseudo-terminal
# in a Shift-JIS locale, its bytes decoded from Shift-JIS before the
# screen), each line is shown decoded for the terminal, the mail's ESC,
# BEL and right-to-left override made visible (the screen is not cleared,
# the text keeps its direction), and the long line cut to fit the 80
# columns, none wrapped.
#   login_context_terminal_test.sh VELDOR_EXECUTABLE
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/tmux_screen.sh"
for tool in iconv script; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
mkdir -p "$work/LOG"

# The session's text, in UTF-8 with ESC and BEL as words and the
# right-to-left override as U202E; the user's login shows the
# record, the mail quotes the 22:30:55 logout and a 23:59:00 login.
cat >"$work/session.txt" <<'TEXT'
CONNECT 9600
前回LOG OUT 2027/01/13 22:30:55
ＭＡＩＬ：友人からのメールです。
> 昨日のログを貼ります。ESC[2J色ESC[0mBEL RLOU202E逆向き
        LOG OUT －－－ 2027/01/13 22:30:55
前回LOG OUT 2027/01/13 23:59:00
あいうえおかきくけこさしすせそたちてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん０１２３４５６７８９
        LOG OUT －－－ 2027/01/14 00:10:00
NO CARRIER
TEXT
rlo=$(printf '\342\200\256')
sed -e "s/ESC/$(printf '\033')/g; s/BEL/$(printf '\007')/g; s/U202E/$rlo/; s/\$/$(printf '\r')/" \
  "$work/session.txt" >"$work/utf8.log"
# Shift-JIS has no right-to-left override.
sed -e "s/$rlo//" "$work/utf8.log" | iconv -f UTF-8 -t CP932 >"$work/sjis.log" || fail "iconv has no CP932"

banner="NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」         by T.Kavorne"
# $1: the terminal (utf8, sjis), $2: the log's character set (utf8, sjis).
check_case() {
  local name="$1 terminal, $2 log"
  run_warned_day "$1" "$2" "seq 40"
  local quoted='  > 昨日のログを貼ります。^[[2J色^[[0m^G RLO\u202E逆向き'
  [ "$2" = sjis ] && quoted='  > 昨日のログを貼ります。^[[2J色^[[0m^G RLO逆向き'
  local joined
  joined=$(tmux -L "$sock" capture-pane -p -J -t check | sed 's/ *$//')
  # Each line on a row of its own, whole and unwrapped; the long one cut
  # at 78 columns after its two of mark, the pause's prompt right below.
  local line
  for line in "$quoted" \
    '          LOG OUT －－－ 2027/01/13 22:30:55' \
    '->前回LOG OUT 2027/01/13 23:59:00' \
    '  あいうえおかきくけこさしすせそたちてとなにぬねのはひふへほまみむめもやゆよらり'; do
    printf '%s\n' "$joined" | grep -q -x -F -e "$line" || fail "$name: no row '$line'"
  done
  printf '%s\n' "$joined" | grep -A 1 -F -e '  あいうえお' | tail -n 1 | grep -q '^続行するには' ||
    fail "$name: the long line is not followed by the pause's prompt"
  printf '%s\n' "$joined" | grep -q -F -e 'LOG/NF' || fail "$name: no warning's reason"
  # The mail's ESC[2J reached the screen as text: the report stands.
  [ "$(row 1)" = "$banner" ] || fail "$name: the screen was cleared after the report: row 1 '$(row 1)'"
  echo "$name: passed"
}

check_case utf8 sjis
check_case utf8 utf8
check_case sjis sjis
echo "login context terminal test passed"
