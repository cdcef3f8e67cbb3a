#!/usr/bin/env bash
# Checks the macOS bridge without a Mac: compiles every bridge translation unit for arm64
# macOS against our own declarations (no SDK, no C or C++ library headers), links the objects
# against our own TBD stubs, and compares the symbols the result imports, with the library
# each comes from, with src/platform/mac/imports.txt. Any difference fails.
# Usage: scripts/check-macos.sh [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mac="$root/src/platform/mac"
work=${1:-$(mktemp -d)}
mkdir -p "$work"

clangxx=${VESPERA_MAC_CXX:-clang++-14}
ld64=${VESPERA_MAC_LD:-ld64.lld-14}
nm=${VESPERA_MAC_NM:-llvm-nm-14}

flags=(-std=c++20 -target arm64-apple-macos13 -nostdinc -nostdinc++ -isystem "$mac/decls"
       -fno-exceptions -fno-rtti -O2 -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast
       -Wcast-align -Wconversion -Wno-sign-conversion -Werror)

objects=()
for source in "$mac"/bridge/*.cpp; do
    object="$work/$(basename "$source" .cpp).o"
    "$clangxx" "${flags[@]}" -c "$source" -o "$object"
    objects+=("$object")
done
echo "compiled ${#objects[@]} translation units for arm64-apple-macos13"

image="$work/libvespera_mac_bridge.dylib"
"$ld64" -arch arm64 -platform_version macos 13.0 13.0 -dylib \
    -install_name @rpath/libvespera_mac_bridge.dylib -o "$image" "${objects[@]}" "$mac"/stubs/*.tbd
echo "linked against $(ls "$mac"/stubs/*.tbd | wc -l) stubs"

"$nm" -u -m "$image" | sed -E 's/.*external ([^ ]+) \(from ([^)]+)\).*/\1 \2/' | sort >"$work/imports.txt"
if ! diff -u "$mac/imports.txt" "$work/imports.txt"; then
    echo "the bridge's imports differ from src/platform/mac/imports.txt (- expected, + actual)" >&2
    exit 1
fi
echo "imports match: $(wc -l <"$work/imports.txt") symbols"
