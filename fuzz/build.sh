#!/usr/bin/env bash
# Builds the fuzz targets with clang and, given a number of seconds, runs one of them that long on
# its seed corpus: fuzz/build.sh [seconds [name]], the names as FuzzTargets.cmake declares them
# (the entity-graph reader, "entity", by default; an unknown name lists them).
# Builds into $FUZZ_BUILD_DIR (default build-fuzz at the top of the work tree).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${FUZZ_BUILD_DIR:-$here/../build-fuzz}"
# clang with its libFuzzer runtime; installed here when missing, since only these targets need it.
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  { apt-get update && apt-get install -y clang libclang-rt-dev; } >/dev/null
fi
CXX=clang++ cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$out"
if [ $# -gt 0 ]; then
  # The targets as FuzzTargets.cmake declares them, written by the configuration above.
  name="${2:-entity}"
  line="$(awk -F'|' -v name="$name" '$1 == name' "$out/targets.txt")"
  if [ -z "$line" ]; then
    echo "unknown target: $name (one of: $(cut -d'|' -f1 "$out/targets.txt" | tr '\n' ' '))" >&2
    exit 2
  fi
  IFS='|' read -r _ target seed_dir dict len options <<<"$line"
  read -r -a extra <<<"$options"
  # New inputs go to a folder of the build, beside the seeds.
  mkdir -p "$out/corpus-$name"
  cd "$out"
  "./$target" -max_total_time="$1" ${dict:+-dict="$dict"} -max_len="$len" -print_final_stats=1 "${extra[@]}" \
    "corpus-$name" "$seed_dir"
fi
