#!/usr/bin/env bash
# --history in a real terminal (tmux, 80x25): every row of the table fits
# the 80 columns, none wraps, and a warning's reason stands on a line of its
# own; into a pipe the stored rows come back with LF line ends.
#   history_terminal_test.sh VELDOR_EXECUTABLE
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/tmux_screen.sh"

printf '*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n\r\n*z\r\n' >"$work/VELDOR.DEF"
reason='the host reports 2027/01/09 23:58:41, but no log read holds the 2027/01/09 23:00:00 recorded: the days between are not checked'
{
  printf '2027-01-09 09:00:00\tOK\t2027/01/08 23:00:00\t2027/01/08 23:00:00\tLOG/NF0109.LOG:1\t2027/01/09 01:00:00\tmoved\t\n'
  printf '2027-01-10 09:00:00\twarning\t2027/01/09 23:58:41\t2027/01/09 23:00:00\tLOG/NF0110.LOG:12\t2027/01/10 01:00:00\tmoved\t%s\n' "$reason"
} >"$work/VELDOR.HIS"
chmod 600 "$work/VELDOR.HIS"

open_window "sh -i"
wait_for_text '$' 10 || fail "no shell prompt"
# The typed line holds "status-$?", the shell's answer "status-0".
keys -l "HOME=$work '$exe' --history; echo status-\$?"
keys Enter
wait_for_text 'status-0' 10 || fail "--history did not end with status 0"
# The terminal shows the rows unwrapped: each expected line stands on a
# row of its own, as a whole.
for line in \
  'run                  verdict   host                 expected             moved' \
  '2027-01-10 09:00:00  warning   2027/01/09 23:58:41  2027/01/09 23:00:00  moved' \
  '  2027/01/10 01:00:00  LOG/NF0110.LOG:12' \
  '  the host reports 2027/01/09 23:58:41, but no log read holds the 2027/01/09' \
  '    23:00:00 recorded: the days between are not checked'; do
  screen | sed 's/ *$//' | grep -q -x -F -e "$line" || fail "no row '$line'"
done

# Into a pipe: the stored rows, LF line ends.
(cd "$work" && HOME=$work "$exe" --history </dev/null | cmp -s - VELDOR.HIS) || fail "--history into a pipe is not the stored rows"
echo "history terminal test passed"
