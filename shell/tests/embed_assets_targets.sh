#!/usr/bin/env bash
# The embedded-asset assembly must assemble for every target the shell ships on: Linux (ELF)
# and macOS (Mach-O, x86_64 and arm64), exporting the blob under each target's C symbol name.
set -euo pipefail
embed=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/web"
printf '<!doctype html><p>probe</p>\n' > "$work/web/index.html"
"$embed" table "$work/web" "$work/blob.bin" "$work/blob.S" "$work/index.cpp" 5 >/dev/null

check() {  # target, expected object kind, expected symbol
  clang --target="$1" -c "$work/blob.S" -o "$work/$1.o"
  file "$work/$1.o" | grep -q "$2" || { echo "$1: not a $2 object: $(file "$work/$1.o")"; exit 1; }
  llvm-nm "$work/$1.o" | grep -Eq " [RSs] $3\$" || { echo "$1: no symbol $3"; llvm-nm "$work/$1.o"; exit 1; }
  echo "$1: ok"
}
check x86_64-apple-macos "Mach-O 64-bit x86_64" _sorvanta_asset_blob
check arm64-apple-macos "Mach-O 64-bit arm64" _sorvanta_asset_blob
check x86_64-linux-gnu "ELF 64-bit" sorvanta_asset_blob
