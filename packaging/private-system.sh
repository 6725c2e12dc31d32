#!/bin/sh
# Runs COMMAND in a private copy of this system: in a mount namespace of its
# own, /usr, /etc and /var are seen through overlays whose changes go to
# SCRATCH, so that a package installed and purged there never reaches the
# machine, nor the tests that others run on it meanwhile.
#
# usage: packaging/private-system.sh SCRATCH COMMAND [ARGUMENT...]   (as root)
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 SCRATCH COMMAND [ARGUMENT...]" >&2
    exit 2
fi
mkdir -p "$1"
scratch=$(cd "$1" && pwd)
shift
case $scratch in
/usr/* | /etc/* | /var/*)
    echo "private-system: $scratch lies in a folder that is overlaid" >&2
    exit 2
    ;;
esac
exec unshare --mount --propagation private sh -c '
    set -eu
    scratch=$1
    shift
    for dir in usr etc var; do
        mkdir -p "$scratch/$dir/upper" "$scratch/$dir/work"
        mount -t overlay "private-$dir" \
            -o "lowerdir=/$dir,upperdir=$scratch/$dir/upper,workdir=$scratch/$dir/work" "/$dir"
    done
    exec "$@"' sh "$scratch" "$@"
