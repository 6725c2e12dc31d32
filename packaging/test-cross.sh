#!/bin/sh
# The package for another Debian architecture (arm64, armhf), as the test
# command checks it on this machine:
# - cross-built by dpkg-buildpackage -a ARCH from a clean copy, with Debian's
#   cross toolchain; lintian on the .deb and the .changes;
# - every program static that is static on this machine's architecture
#   (those of debian/karvelon.lintian-overrides);
# - under qemu-user (binfmt), the unit tests, cross-built, and one whole
#   dialogue in a pseudo-terminal through the package's own launcher,
#   interpreter and companions, driven by this machine's end-to-end tests.
# The package stays in BUILD_DIR/package/ARCH. The rest of the suite under
# qemu runs on demand: scripts/cross-suite ARCH.
#
# usage: packaging/test-cross.sh ARCH BUILD_DIR   (BUILD_DIR: a build with tests)
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 ARCH BUILD_DIR" >&2
    exit 2
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
arch=$1
build=$(cd "$2" && pwd)
package=karvelon

fail() {
    echo "test-cross $arch: $*" >&2
    exit 1
}

sh "$tree/packaging/qemu-ready.sh" "$arch" || fail "qemu-user cannot run $arch programs here"
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
out=$build/package/$arch
rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d "$build/cross-scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

echo "test-cross $arch: building $package $version"
sh "$tree/packaging/build-deb.sh" "$out" -a "$arch" -B >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log"
    fail "dpkg-buildpackage -a $arch failed; all of it in $out/build.log"
}
rm -rf "$out/$package-$version"
deb=$out/${package}_${version}_$arch.deb
[ -f "$deb" ] || fail "dpkg-buildpackage made no $deb"
lintian --fail-on error,warning --display-info "$out/${package}_${version}_$arch.changes" ||
    fail "lintian finds errors or warnings"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
machine=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
case $machine in
aarch64) elf='ARM aarch64' ;;
arm) elf='ARM, EABI5' ;;
*) fail "no ELF machine known for $arch" ;;
esac
sed -n 's/^karvelon: statically-linked-binary \[\(.*\)\]$/\1/p' \
    "$tree/debian/karvelon.lintian-overrides" >"$scratch/static"
[ -s "$scratch/static" ] || fail "debian/karvelon.lintian-overrides names no static program"
while IFS= read -r program; do
    kind=$(file -b "$root/$program")
    case $kind in
    *"$elf"*"statically linked"*) ;;
    *) fail "$program is not a static $arch program: $kind" ;;
    esac
done <"$scratch/static"
echo "test-cross $arch: static, as debian/karvelon.lintian-overrides has them: $(tr '\n' ' ' <"$scratch/static")"

echo "test-cross $arch: one whole dialogue through the package's launcher, under qemu"
log=$scratch/dialogue.log
KARVELON_INSTALLED=$root/usr/bin/karvelon "$build/tests/e2e_tests" \
    --gtest_filter='InstalledPackage.*' >"$log" 2>&1 || {
    cat "$log"
    fail "the dialogue through the $arch package failed"
}
grep -q '^\[       OK \] InstalledPackage\.DecodesAndUnpacksARealFileSet' "$log" ||
    fail "the dialogue through the $arch package did not run"

echo "test-cross $arch: the unit tests, cross-built, under qemu"
cross=$build/cross-$arch
sh "$tree/packaging/cross-build.sh" "$arch" "$cross" unit_tests >"$out/unit-build.log" 2>&1 || {
    tail -n 40 "$out/unit-build.log"
    fail "the unit tests do not build for $arch; all of it in $out/unit-build.log"
}
# Two tests ask what qemu-user cannot give, and hold on the processor itself:
# it turns the vfork of posix_spawn into a fork, so a program that cannot
# start shows as one that exits with 127 instead of as an error of the start;
# and it takes no seccomp filter, so links cannot be refused.
"$cross/tests/unit_tests" --gtest_brief=1 \
    --gtest_filter='-Spawn.AProgramThatIsNotThereGivesTheErrorAndNoProcess:NoLinks.TheCallsThatMakeThemAreRefused' ||
    fail "unit tests fail on $arch"
echo "test-cross $arch: passed; the package is in $out"
