#!/usr/bin/env bash
# The bash completion that cmake --install puts where bash-completion looks:
#   completion_test.sh function    BUILD_DIR SOURCE_DIR  installed in its place; its
#                                                        function, called as bash does,
#                                                        offers the options and the
#                                                        folders with their separator
#   completion_test.sh interactive BUILD_DIR SOURCE_DIR  Tab in an interactive bash with
#                                                        bash-completion (tmux), which
#                                                        finds it under the prefix
# Exits 1 when a check fails, and 77 (a SKIP for ctest) when a tool that
# the part needs is missing.
set -u
part=$1
build=$2
source=$3

if [ "$part" = interactive ]; then
  . "$(dirname "$0")/tmux_screen.sh"  # sets work, and skips without tmux
  if [ ! -f /usr/share/bash-completion/bash_completion ]; then
    echo "SKIP: bash-completion is not installed (apt-get install bash-completion)"
    exit 77
  fi
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-completion.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  fail() { echo "FAIL: $*"; exit 1; }
fi

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
installed=$prefix/share/bash-completion/completions/veldor
cmp -s "$installed" "$source/packaging/veldor.bash-completion" || fail "no $installed, or not the source's"

# Folders to complete, and a file that is none.
mkdir -p "$work/here/conf" "$work/here/config.d" "$work/here/-dash" "$work/here/two words"
: >"$work/here/copy.txt"

case "$part" in
  function)
    # complete WORD...: what the function offers for the last word, one a line, sorted.
    complete_words() {
      (cd "$work/here" && bash -c '
        . "$0"
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _veldor veldor "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort
      ' "$installed" "$@")
    }
    # expect "WORDS" "OFFERED": the offers, one a line.
    expect() {
      local got
      got=$(complete_words $1)
      [ "$got" = "$2" ] || fail "for '$1': got '$got', not '$2'"
    }
    expect "veldor --ver" "--verdict-status
--version"
    expect "veldor --vers" "--version"
    expect "veldor --verd" "--verdict-status"
    expect "veldor -n --h" "--help
--history"
    all=$(complete_words veldor -)
    for option in -n --dry-run -s --verdict-status -w --watch --history -h --help --version --; do
      grep -qx -e "$option" <<<"$all" || fail "'veldor -' does not offer $option: $all"
    done
    # Folders alone; readline adds the separator to each (-o filenames).
    expect "veldor co" "conf
config.d"
    expect "veldor -s confi" "config.d"
    [ "$(complete_words veldor tw)" = "two words" ] || fail "a folder with a blank: $(complete_words veldor tw)"
    [ "$(complete_words veldor -- -)" = "-dash" ] || fail "after --: $(complete_words veldor -- -)"
    expect "veldor conf/ c" ""
    expect "veldor conf/ -" ""
    (cd "$work/here" && bash -c '. "$0"; complete -p veldor' "$installed") | grep -q -- '-F _veldor veldor' ||
      fail "sourcing it does not make _veldor the completion of veldor"
    ;;
  interactive)
    # bash -i with bash-completion, as a Debian user has it; the program
    # on PATH, and its prefix's share/ among the folders that
    # bash-completion looks in (as /usr/local/share and /usr/share are by
    # default).
    cat >"$work/rc" <<RC
XDG_DATA_DIRS=$prefix/share:/usr/local/share:/usr/share
. /usr/share/bash-completion/bash_completion
PATH=$prefix/bin:\$PATH
cd "$work/here"
PS1='$ '
RC
    open_window "bash --rcfile '$work/rc' -i"
    wait_for_text '$' 10 || fail "no prompt"
    keys -l "veldor con"
    keys Tab
    wait_for_text '$ veldor conf' 10 || fail "Tab did not complete the folders' common start"
    keys Tab Tab
    wait_for_text 'config.d/' 10 || fail "two Tabs did not list both folders"
    screen | grep -q 'copy.txt' && fail "a file is offered"
    keys -l "ig"
    keys Tab
    keys -l "X"
    wait_for_text '$ veldor config.d/X' 10 || fail "the folder was not completed with its separator and no blank"
    keys C-u
    keys -l "veldor tw"
    keys Tab
    keys -l "X"
    wait_for_text '$ veldor two\ words/X' 10 || fail "a folder with a blank was not quoted"
    keys C-u
    keys -l "veldor --verd"
    keys Tab
    keys -l "X"
    wait_for_text '$ veldor --verdict-status X' 10 || fail "Tab did not complete the option"
    keys C-u
    ;;
  *)
    fail "unknown part $part"
    ;;
esac
echo "PASS: $part"
