#!/bin/sh
# Builds the Debian package in BUILD_DIR, installs it on this machine with
# dpkg, and checks the installation as an operator meets it: karvelon on PATH,
# the manual pages, the layout under /usr/libexec/karvelon, and one whole
# dialogue against the installed karvelon in a pseudo-terminal; lintian
# judges the package first. Removes the package again at the end, also when a
# check fails.
#
# usage: packaging/test-installed.sh BUILD_DIR     (as root; needs dpkg-dev, lintian)
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
package=karvelon

fail() {
    echo "test-installed: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"
if dpkg -s "$package" >/dev/null 2>&1; then
    fail "$package is installed already; this test would remove it afterwards"
fi

cmake --build "$build" -j"$(nproc)"
rm -f "$build"/${package}_*.deb
(cd "$build" && cpack -G DEB)
set -- "$build"/${package}_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    fail "cpack made no single ${package}_*.deb in $build"
fi
deb=$1
echo "test-installed: $deb"
dpkg-deb --info "$deb"
# As Debian would judge it: any error or warning fails (overrides, with their
# reasons, are in debian/karvelon.lintian-overrides).
lintian --fail-on error,warning --display-info "$deb" ||
    fail "lintian finds errors or warnings in $deb"

trap 'dpkg --purge "$package" >/dev/null 2>&1 || true' EXIT
# dpkg does not fetch dependencies; apt-get -f does, and finishes the install.
if ! dpkg -i "$deb"; then
    apt-get install -f -y
fi
dpkg-query -W -f='${Status}\n' "$package" | grep -qx 'install ok installed' ||
    fail "$package is not installed after dpkg -i"

# Found on PATH from a login-like environment, not by its path.
found=$(env -i PATH=/usr/local/bin:/usr/bin:/bin sh -c 'command -v karvelon') ||
    fail "karvelon is not on PATH"
[ "$found" = /usr/bin/karvelon ] || fail "karvelon on PATH is $found, not /usr/bin/karvelon"

for program in karvelon karvelon-cmd companions/pkunzip companions/arj companions/lha \
    companions/auto7; do
    [ -x "/usr/libexec/karvelon/$program" ] || fail "/usr/libexec/karvelon/$program is missing"
done

# auto7 is on PATH too, to apply a correction by hand, with its page.
found_auto7=$(env -i PATH=/usr/local/bin:/usr/bin:/bin sh -c 'command -v auto7') ||
    fail "auto7 is not on PATH"
[ "$found_auto7" = /usr/bin/auto7 ] || fail "auto7 on PATH is $found_auto7, not /usr/bin/auto7"
[ "$(readlink -f /usr/bin/auto7)" = /usr/libexec/karvelon/companions/auto7 ] ||
    fail "/usr/bin/auto7 is not the companion"
man -w auto7 >/dev/null || fail "no manual page for auto7"
[ -z "$(MANWIDTH=80 man --warnings auto7 2>&1 >/dev/null)" ] || fail "manual page auto7 has warnings"
for doc in changelog.gz copyright; do
    [ -f "/usr/share/doc/$package/$doc" ] || fail "/usr/share/doc/$package/$doc is missing"
done

for page in karvelon karvelon-cmd; do
    where=$(man -w "$page") || fail "no manual page for $page"
    [ "$where" = "/usr/share/man/man1/$page.1.gz" ] || fail "manual page $page is at $where"
    # groff's warnings name what a reader would see broken.
    warnings=$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $page: $warnings"
done

log=$build/test-installed.log
KARVELON_INSTALLED=$found "$build/tests/e2e_tests" --gtest_filter='InstalledPackage.*' 2>&1 |
    tee "$log"
# A run that skipped, or selected nothing, passes too: ask for the one test.
grep -q '^\[       OK \] InstalledPackage\.DecodesAndUnpacksARealFileSet' "$log" ||
    fail "the dialogue against the installed karvelon did not pass"
echo "test-installed: passed"
