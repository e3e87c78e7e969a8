#!/usr/bin/env bash
# Checks what the build installs and packages, one part per run:
#   package_test.sh install   BUILD_DIR SOURCE_DIR  the files that cmake --install
#                                                   puts down, the compressed ones
#                                                   as Debian wants them
#   package_test.sh manual    BUILD_DIR SOURCE_DIR  the manual page renders without
#                                                   a warning
#   package_test.sh deb       BUILD_DIR SOURCE_DIR  the .deb holds the same files,
#                                                   with its control fields
#   package_test.sh lintian   BUILD_DIR SOURCE_DIR  lintian finds no error or warning
#                                                   in the .deb
#   package_test.sh hardening BUILD_DIR SOURCE_DIR  hardening-check passes on the
#                                                   program
# Exits 1 when a check fails, and 77 (a SKIP for ctest) when a tool that
# the part needs is missing.
set -eu
part=$1
build=$2
source=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# What it runs (the installed program, man, lintian) has its home in the
# scratch folder, not the home of the person who runs the test.
export HOME="$work" XDG_CONFIG_HOME="$work/.config"
fail() { echo "FAIL: $*"; exit 1; }
# needs TOOL PACKAGE: skips the part when TOOL is missing.
needs() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "SKIP: $1 is missing (apt-get install $2)"
  exit 77
}

expected="bin/veldor
share/bash-completion/completions/veldor
share/doc/veldor/README.md
share/doc/veldor/VELDOR.DEF
share/doc/veldor/changelog.gz
share/doc/veldor/copyright
share/man/man1/veldor.1.gz"

# Builds the .deb into $work/deb and prints its path.
make_deb() {
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$work/cpack.log")"
  ls "$work"/deb/veldor_*.deb
}

case "$part" in
  install)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    installed=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)
    [ "$installed" = "$expected" ] || fail "installed files: $installed"
    version=$("$work/prefix/bin/veldor" --version)
    [[ $version =~ ^veldor\ [0-9.]+$ ]] || fail "installed veldor --version: $version"
    # gzip -9n: no name, no time stamp, the best compression, from Unix.
    for file in share/man/man1/veldor.1.gz share/doc/veldor/changelog.gz; do
      header=$(head -c 10 "$work/prefix/$file" | od -An -tx1 | tr -d ' \n')
      [ "$header" = 1f8b0800000000000203 ] || fail "$file: gzip header $header, not that of gzip -9n"
    done
    # The manual page names the documentation folder of the prefix it was
    # installed under.
    cmp -s <(gzip -dc "$work/prefix/share/man/man1/veldor.1.gz") \
      <(sed "s|@VELDOR_DOCDIR@|$work/prefix/share/doc/veldor|g" "$source/man/veldor.1.in") ||
      fail "the installed manual page is not man/veldor.1.in for its prefix"
    top=$(gzip -dc "$work/prefix/share/doc/veldor/changelog.gz" | head -n 1)
    [[ $top == "veldor (${version#veldor }) "* ]] || fail "the changelog's latest entry is not $version: $top"
    head -n 1 "$work/prefix/share/doc/veldor/copyright" |
      grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "the copyright file is not in the machine-readable format"
    ;;
  manual)
    needs groff groff-base
    needs man man-db
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$build/man/veldor.1" 2>&1)
    [ -z "$warnings" ] || fail "manual page warnings: $warnings"
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build/man/veldor.1" 2>&1 >/dev/null)
    [ -z "$rendered" ] || fail "man --warnings: $rendered"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$build/man/veldor.1" 2>&1 | grep -q 'EXIT STATUS' || fail "man -l did not render"
    ;;
  deb)
    needs dpkg-deb dpkg
    needs dpkg-shlibdeps dpkg-dev
    deb=$(make_deb)
    in_deb=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)
    [ "$in_deb" = "$expected" ] || fail "files in the .deb: $in_deb"
    manual=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/veldor.1.gz | gzip -dc)
    grep -q '^\.I /usr/share/doc/veldor/README\.md$' <<<"$manual" || fail "the .deb's manual page does not name /usr/share/doc/veldor"
    grep -q '@' <<<"$manual" && fail "the .deb's manual page holds a placeholder: $(grep '@' <<<"$manual")"
    # The computed dependencies name the C library (after the sanitizers'
    # libraries, in a sanitized build).
    for field in "Package: veldor" "Section: utils" "Maintainer: " "Depends: .*libc6"; do
      dpkg-deb -f "$deb" | grep -q "^$field" || fail "control field $field"
    done
    # The synopsis is the one-line summary; the long description follows it.
    synopsis=$(dpkg-deb -f "$deb" Description | head -n 1)
    [ "$synopsis" = "console password monitor for dial-up online service subscribers" ] ||
      fail "Description synopsis: $synopsis"
    ;;
  lintian)
    needs dpkg-shlibdeps dpkg-dev
    needs lintian lintian
    deb=$(make_deb)
    status=0
    findings=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || status=$?
    # lintian's own note that it runs as root is no finding.
    grep -v 'running with root privileges is not recommended' <<<"$findings" || true
    [ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"
    ;;
  hardening)
    needs hardening-check devscripts
    # Control-flow protection is asked of the compiler (-fcf-protection),
    # but the linker marks a program with it only when every object has the
    # mark, and Debian 12's C start files (Scrt1.o, crti.o, crtn.o) have
    # none: no program linked here has it, Debian's own neither.  The
    # other checks all hold.
    if readelf -n "$("${CXX:-c++}" -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT'; then
      hardening-check "$build/veldor" || fail "hardening-check"
    else
      hardening-check --nocfprotection "$build/veldor" || fail "hardening-check --nocfprotection"
    fi
    ;;
  *)
    echo "package_test.sh: unknown part: $part" >&2
    exit 2
    ;;
esac
echo "package test, $part: passed"
