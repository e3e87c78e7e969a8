#!/usr/bin/env bash
# Checks of the Windows build's program and package:
#   windows_package_test.sh imports BUILD_DIR OBJDUMP  veldor.exe needs no DLL
#                                                     beside the system's own
#   windows_package_test.sh zip BUILD_DIR              the ZIP holds the program,
#                                                     the README and the example
#                                                     VELDOR.DEF, and nothing else
set -eu
part=$1
build=$2
fail() { echo "FAIL: $*"; exit 1; }

case "$part" in
  imports)
    objdump=$3
    imports=$("$objdump" -p "$build/veldor.exe" | sed -n 's/.*DLL Name: //p')
    [ -n "$imports" ] || fail "no imports read from veldor.exe"
    for dll in $imports; do
      case "${dll,,}" in
        kernel32.dll|msvcrt.dll|user32.dll|advapi32.dll) ;;
        *) fail "veldor.exe needs $dll" ;;
      esac
    done
    echo "veldor.exe imports: $(tr '\n' ' ' <<<"$imports")"
    ;;
  zip)
    work=$(mktemp -d "${TMPDIR:-/tmp}/veldor-zip.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work" >"$work/cpack.log" 2>&1) ||
      fail "cpack: $(cat "$work/cpack.log")"
    zip=$(ls "$work"/veldor-*-win64.zip)
    # The files under the ZIP's one top folder.
    listing=$(cd "$work" && cmake -E tar tf "$zip" | sed -n 's|^[^/]*/\(.*[^/]\)$|\1|p' | sort)
    expected="README.md
VELDOR.DEF
veldor.exe"
    [ "$listing" = "$expected" ] || fail "files in ${zip##*/}: $listing"
    echo "${zip##*/}: $(tr '\n' ' ' <<<"$listing")"
    ;;
  *)
    echo "windows_package_test.sh: unknown part: $part" >&2
    exit 2
    ;;
esac
