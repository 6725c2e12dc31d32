#!/bin/sh
# The Debian package as the test command checks it:
# - built by dpkg-buildpackage from a clean copy of the tree, twice: in
#   folders of different paths, under another umask, time zone and locale,
#   and later; the two .deb files must be byte for byte the same (the time
#   stamps come from debian/changelog through SOURCE_DATE_EPOCH);
# - lintian on the .dsc, the .changes and the .deb: any error or warning
#   fails (overrides, with their reasons, are in debian/*.lintian-overrides);
# - installed with dpkg, checked as an operator meets it (the layout, the
#   pages, one whole dialogue) and purged, in a private copy of the system
#   (packaging/private-system.sh), so that nothing is installed here.
# The packages stay in BUILD_DIR/package.
#
# usage: packaging/test-package.sh BUILD_DIR   (as root; a build with tests)
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
package=karvelon

fail() {
    echo "test-package: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
out=$build/package
rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d "$build/package-scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A package that the user installed stays as it is: everything below
# installs and purges only in the private copy. Said before anything is built.
if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ]; then
    echo "test-package: $package $(dpkg-query -W -f='${Version}' "$package") is installed on" \
        "this machine and stays so: the package is installed and purged only in a private copy"
fi

echo "test-package: building $package $version for $arch"
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 sh "$tree/packaging/build-deb.sh" "$out") \
    >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log"
    fail "dpkg-buildpackage failed; all of it in $out/build.log"
}
deb=$out/${package}_${version}_$arch.deb
[ -f "$deb" ] || fail "dpkg-buildpackage made no $deb"

echo "test-package: building it again elsewhere, to compare"
again=$scratch/another/and/longer/path
(umask 002 && TZ=Pacific/Chatham LC_ALL=C sh "$tree/packaging/build-deb.sh" "$again") \
    >"$out/build-again.log" 2>&1 || {
    tail -n 40 "$out/build-again.log"
    fail "the second dpkg-buildpackage failed; all of it in $out/build-again.log"
}
for made in "$out"/*.deb; do
    name=$(basename "$made")
    if ! cmp -s "$made" "$again/$name"; then
        dpkg-deb -c "$made" >"$scratch/first.list"
        dpkg-deb -c "$again/$name" >"$scratch/second.list"
        diff "$scratch/first.list" "$scratch/second.list" || true
        fail "$name differs between two builds of the same tree: not reproducible"
    fi
done
echo "test-package: the two builds gave the same packages: $(cd "$out" && ls -- *.deb | tr '\n' ' ')"

echo "test-package: lintian"
lintian --fail-on error,warning --display-info "$out/${package}_$version.dsc" \
    "$out/${package}_${version}_$arch.changes" "$deb" ||
    fail "lintian finds errors or warnings"

echo "test-package: installing, checking and purging in a private copy of the system"
sh "$tree/packaging/private-system.sh" "$scratch/system" sh -c '
    set -eu
    deb=$1 e2e=$2 tree=$3 list=$4
    # A fresh install, also where the machine has the package.
    if dpkg-query -W -f="\${db:Status-Status}" karvelon 2>/dev/null | grep -qx installed; then
        dpkg --purge karvelon >/dev/null
    fi
    # dpkg does not fetch dependencies; apt-get -f does, and finishes the install.
    dpkg -i "$deb" || apt-get install -f -y
    dpkg -L karvelon >"$list"
    sh "$tree/packaging/check-installed.sh" "$e2e"
    dpkg --purge karvelon
    while IFS= read -r path; do
        [ -d "$path" ] && continue
        if [ -e "$path" ] || [ -L "$path" ]; then
            echo "test-package: $path is still there after dpkg --purge" >&2
            exit 1
        fi
    done <"$list"
' sh "$deb" "$build/tests/e2e_tests" "$tree" "$scratch/installed.list" || fail "the installed package failed its checks"
rm -rf "$out/$package-$version"
echo "test-package: passed; the packages are in $out"
