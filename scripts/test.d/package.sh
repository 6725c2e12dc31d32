#!/usr/bin/env bash
# The Debian package: built from the test build, installed with dpkg, one real
# dialogue run against the installed karvelon, removed again.
set -euo pipefail
cd "$1"
# A package that the user installed stays as it is: this step would replace
# it and purge it afterwards. Said before anything is built.
if [ "$(dpkg-query -W -f='${db:Status-Status}' karvelon 2>/dev/null)" = installed ]; then
    version=$(dpkg-query -W -f='${Version}' karvelon)
    echo "package: karvelon $version is installed on this machine; this step would replace and" \
        "remove it, so it does not run (dpkg --purge karvelon, then run it again)"
    exit 0
fi
sh packaging/test-installed.sh build/test
