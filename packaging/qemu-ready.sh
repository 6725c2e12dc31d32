#!/bin/sh
# Makes sure that this machine runs ARCH's programs through qemu-user
# (qemu-user-static and binfmt-support): binfmt_misc mounted and the
# processor's entry enabled, as root. Says what is missing otherwise.
#
# usage: packaging/qemu-ready.sh ARCH
set -eu
arch=$1
cpu=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
entry=qemu-$cpu
binfmt=/proc/sys/fs/binfmt_misc
[ -e "$binfmt/status" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
if ! grep -qx enabled "$binfmt/$entry" 2>/dev/null; then
    update-binfmts --enable "$entry" >/dev/null 2>&1 || true
fi
if ! grep -qx enabled "$binfmt/$entry" 2>/dev/null; then
    echo "qemu-ready: $entry is not enabled in $binfmt (qemu-user-static, binfmt-support)" >&2
    exit 1
fi
