#!/bin/sh
# Configures and builds this tree for another Debian architecture with
# Debian's cross toolchain (crossbuild-essential-ARCH) into BUILD, tests
# included; the libraries the tests link (libgtest-dev, libvterm-dev) come
# from that architecture's packages (dpkg --add-architecture ARCH). Further
# arguments are build targets (all when none).
#
# usage: packaging/cross-build.sh ARCH BUILD [TARGET...]    (JOBS: build jobs, all cores unless set)
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 ARCH BUILD [TARGET...]" >&2
    exit 2
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
arch=$1
build=$2
shift 2
triplet=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
cpu=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
# The tests' libraries of that architecture, found by the build machine's
# pkg-config.
PKG_CONFIG_LIBDIR=/usr/lib/$triplet/pkgconfig:/usr/share/pkgconfig \
    cmake -S "$tree" -B "$build" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$cpu" \
    -DCMAKE_C_COMPILER="$triplet-gcc" -DCMAKE_CXX_COMPILER="$triplet-g++" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVELON_TESTS=ON >/dev/null
if [ $# -eq 0 ]; then
    cmake --build "$build" -j"${JOBS:-$(nproc)}"
else
    for target in "$@"; do
        cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "$target"
    done
fi
