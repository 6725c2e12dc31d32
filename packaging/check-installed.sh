#!/bin/sh
# Checks an installed karvelon package as an operator meets it: karvelon and
# auto7 on PATH, --version and --help, the layout under
# /usr/libexec/karvelon, the manual pages, the documents Debian wants, and one
# whole dialogue against the installed karvelon in a pseudo-terminal.
#
# usage: packaging/check-installed.sh E2E_TESTS
#   E2E_TESTS  the end-to-end test program of a build with tests
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 E2E_TESTS" >&2
    exit 2
fi
e2e=$1
package=karvelon

fail() {
    echo "check-installed: $*" >&2
    exit 1
}

dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed ||
    fail "$package is not installed"
version=$(dpkg-query -W -f='${Version}' "$package")

# Found on PATH from a login-like environment, not by its path.
found=$(env -i PATH=/usr/local/bin:/usr/bin:/bin sh -c 'command -v karvelon') ||
    fail "karvelon is not on PATH"
[ "$found" = /usr/bin/karvelon ] || fail "karvelon on PATH is $found, not /usr/bin/karvelon"
[ "$(karvelon --version </dev/null)" = "karvelon $version" ] ||
    fail "karvelon --version does not say $version"
karvelon --help </dev/null | grep -q 'man karvelon' || fail "karvelon --help does not point to its page"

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
for doc in changelog.gz copyright; do
    [ -f "/usr/share/doc/$package/$doc" ] || fail "/usr/share/doc/$package/$doc is missing"
done

for page in karvelon karvelon-cmd karvelon-7plus auto7; do
    where=$(man -w "$page") || fail "no manual page for $page"
    [ "$where" = "/usr/share/man/man1/$page.1.gz" ] || fail "manual page $page is at $where"
    # groff's warnings name what a reader would see broken.
    warnings=$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $page: $warnings"
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
KARVELON_INSTALLED=$found "$e2e" --gtest_filter='InstalledPackage.*' >"$log" 2>&1 || {
    cat "$log"
    fail "the dialogue against the installed karvelon failed"
}
cat "$log"
# A run that skipped, or selected nothing, passes too: ask for the one test.
grep -q '^\[       OK \] InstalledPackage\.DecodesAndUnpacksARealFileSet' "$log" ||
    fail "the dialogue against the installed karvelon did not pass"
echo "check-installed: $package $version passed"
