#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the files, renders
# the manual page with warnings on, and builds the .deb and checks that it
# holds the same files.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
expected="bin/veldor
share/doc/veldor/README.md
share/doc/veldor/VELDOR.DEF
share/man/man1/veldor.1"
installed=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail "installed files: $installed"
"$work/prefix/bin/veldor" --version | grep -qx 'veldor [0-9.]*' || fail "installed veldor --version"

warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$source/man/veldor.1" 2>&1)
[ -z "$warnings" ] || fail "manual page warnings: $warnings"
if command -v man >/dev/null 2>&1; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$source/man/veldor.1" 2>&1 | grep -q 'EXIT STATUS' || fail "man -l did not render"
fi

if command -v dpkg-deb >/dev/null 2>&1 && command -v dpkg-shlibdeps >/dev/null 2>&1; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null) || fail "cpack"
  deb=$(ls "$work"/deb/veldor_*.deb)
  in_deb=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)
  [ "$in_deb" = "$expected" ] || fail "files in the .deb: $in_deb"
  # The computed dependencies name the C library (after the sanitizers'
  # libraries, in a sanitized build).
  for field in "Package: veldor" "Section: utils" "Maintainer: " "Depends: .*libc6"; do
    dpkg-deb -f "$deb" | grep -q "^$field" || fail "control field $field"
  done
else
  echo "note: dpkg-deb or dpkg-shlibdeps missing; the .deb was not checked"
fi
echo "install and package test passed"
