#!/usr/bin/env bash
# The Debian package: built twice by dpkg-buildpackage from clean copies and
# compared, judged by lintian, then installed, run and purged in a private
# copy of the system (packaging/test-package.sh).
set -euo pipefail
cd "$1"
sh packaging/test-package.sh build/test
