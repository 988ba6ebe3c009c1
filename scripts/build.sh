#!/bin/sh
# Configures and builds the release tree in build/release (the program ends up
# in build/release/marlin/ together with head.swf and lang/).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLIN_BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$(nproc)"
