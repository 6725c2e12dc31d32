#!/bin/sh
# Fills OUT with a link to each program of the system's own folders, the
# first found by each name, except the programs that this project builds: an
# installed package puts those beside the system's. The tests' PATH leads
# here, so that no test starts an installed copy in place of the build's own.
#
# usage: system_tools.sh OUT NAME...     (NAME: a program of this project)
set -eu
out=$1
shift
rm -rf "$out.new"
mkdir -p "$out.new"
for dir in /usr/bin /bin; do
    [ -d "$dir" ] || continue
    # -n: the first folder's program of a name stays (/bin may be /usr/bin).
    find "$dir/" -mindepth 1 -maxdepth 1 ! -xtype d -exec cp -s -n -t "$out.new" {} +
done
for name in "$@"; do
    rm -f "$out.new/$name"
done
rm -rf "$out"
mv "$out.new" "$out"
