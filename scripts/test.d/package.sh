#!/usr/bin/env bash
# The Debian package: built from the test build, installed with dpkg, one real
# dialogue run against the installed karvelon, removed again.
set -euo pipefail
cd "$1"
sh packaging/test-installed.sh build/test
