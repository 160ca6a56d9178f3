#!/usr/bin/env bash
# Builds the readers' fuzz target with clang in <build dir> and runs it for <seconds>.
# Usage: tests/fuzz/run_fuzz.sh [build dir] [seconds]; exit code non-zero when it found a fault.
# <build dir> is the fuzz build itself or a main build (e.g. build-asan), whose fuzz build lives in
# its fuzz-clang folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../build-fuzz}
seconds=${2:-20}
# Absolute: the run below starts from inside the build folder.
build=$(realpath -m "$build")
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_PROJECT_NAME:STATIC=zorlen_fuzz$' "$build/CMakeCache.txt"; then
    build=$build/fuzz-clang
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" >/dev/null
# New inputs go to a scratch corpus; the seeds in the tree stay as they are.
work=$build/corpus
mkdir -p "$work"
cd "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec ./fuzz_readers -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -dict="$here/readers.dict" "$work" "$here/corpus"
