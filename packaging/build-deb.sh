#!/bin/sh
# Builds the Debian package the way Debian does, with dpkg-buildpackage, from
# a clean copy of this tree (its files as git sees them, changes included, no
# build folders): the source package (.dsc, .tar.xz), the binary packages
# and the .changes land in OUT, the copy in OUT/karvelon-VERSION. Further
# arguments go to dpkg-buildpackage (-a arm64, -b, ...).
#
# usage: packaging/build-deb.sh OUT [DPKG-BUILDPACKAGE-ARGUMENT...]
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 OUT [DPKG-BUILDPACKAGE-ARGUMENT...]" >&2
    exit 2
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
shift
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
copy=$out/karvelon-$version
rm -rf "$copy"
mkdir "$copy"
if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # A file deleted but not yet committed is not there to copy: left out.
    (cd "$tree" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$copy"
else
    (cd "$tree" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$copy"
fi
cd "$copy"
dpkg-buildpackage -us -uc -j"$(nproc)" "$@"
