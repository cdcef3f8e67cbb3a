#!/usr/bin/env bash
# Builds the Debian package from a build tree, validates its desktop files, installs it,
# runs the installed program and removes it again, leaving nothing behind.
# As root it installs into this machine; otherwise into a scratch root of its own.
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

if [ "$(id -u)" -eq 0 ] && [ "${VESPERA_PACKAGE_SCRATCH:-0}" != 1 ]; then
    dpkg -i "$deb" >/dev/null
    trap 'dpkg --purge vespera >/dev/null 2>&1 || true' EXIT
    version=$(/usr/bin/vespera --version)
    dpkg --purge vespera >/dev/null
    trap - EXIT
    leftovers=$(ls /usr/bin/vespera /usr/share/applications/app.vespera.Vespera.desktop \
        /usr/share/metainfo/app.vespera.Vespera.metainfo.xml 2>/dev/null || true)
else
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/var/lib/dpkg/updates" "$scratch/var/lib/dpkg/info"
    touch "$scratch/var/lib/dpkg/status"
    opts=(--root="$scratch" --admindir="$scratch/var/lib/dpkg" --force-not-root
        --force-depends --force-script-chrootless --log=/dev/null)
    dpkg "${opts[@]}" -i "$deb" >/dev/null
    version=$("$scratch/usr/bin/vespera" --version)
    dpkg "${opts[@]}" --purge vespera >/dev/null
    leftovers=$(find "$scratch/usr" -type f 2>/dev/null || true)
fi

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
