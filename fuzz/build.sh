#!/usr/bin/env bash
# Builds the entity-graph JSON reader fuzz target with clang and, given a number of seconds, runs
# it that long on the seed corpus: fuzz/build.sh [seconds]. Builds into $FUZZ_BUILD_DIR
# (default build-fuzz at the top of the work tree).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${FUZZ_BUILD_DIR:-$here/../build-fuzz}"
CXX=clang++ cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$out"
if [ $# -gt 0 ]; then
  mkdir -p "$out/corpus"
  cd "$out"
  ./entity_json_reader_fuzz -max_total_time="$1" -dict="$here/entity_json.dict" -max_len=65536 \
    corpus "$here/corpus"
fi
