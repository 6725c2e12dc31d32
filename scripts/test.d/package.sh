#!/usr/bin/env bash
# The Debian package: built twice by dpkg-buildpackage from clean copies and
# compared, judged by lintian, then installed, run and purged in a private
# copy of the system (packaging/test-package.sh); and cross-built for arm64
# and armhf, whose unit tests and one whole dialogue run under qemu-user
# (packaging/test-cross.sh).
set -euo pipefail
cd "$1"
sh packaging/test-package.sh build/test
for arch in arm64 armhf; do
    sh packaging/test-cross.sh "$arch" build/test
done
