#!/usr/bin/env bash
# Builds the Debian package from a build tree, validates its desktop files, installs it,
# runs the installed program and removes it again, leaving nothing behind.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)

deb=$("$root/scripts/package.sh" "$build")
echo "package: $deb"

desktop-file-validate "$root/data/app.vespera.Vespera.desktop"
appstreamcli validate --no-net --explain "$root/data/app.vespera.Vespera.metainfo.xml" >/dev/null

# Lintian's errors fail the check; its warnings are printed for whoever reads the log.
report=$(lintian --tag-display-limit 0 "$deb" 2>/dev/null || true)
[ -n "$report" ] && echo "$report"
if grep -q '^E:' <<<"$report"; then
    echo "lintian found errors" >&2
    exit 1
fi

# A scratch root of its own: nothing on this machine is touched, root or not.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/var/lib/dpkg/updates" "$scratch/var/lib/dpkg/info"
touch "$scratch/var/lib/dpkg/status"
opts=(--root="$scratch" --admindir="$scratch/var/lib/dpkg" --force-not-root --force-depends
    --force-script-chrootless --log=/dev/null)
# The scratch root has none of the libraries the package depends on; this machine does.
dpkg "${opts[@]}" -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; exit 1; }
version=$("$scratch/usr/bin/vespera" --version)
dpkg "${opts[@]}" --purge vespera >/dev/null
leftovers=$(find "$scratch/usr" -type f 2>/dev/null || true)

echo "installed: $version"
case "$version" in
*1.0.0*) ;;
*)
    echo "the installed program did not report its version" >&2
    exit 1
    ;;
esac
if [ -n "$leftovers" ]; then
    echo "removal left files behind:" >&2
    echo "$leftovers" >&2
    exit 1
fi
echo "package: installed, ran and removed cleanly"
