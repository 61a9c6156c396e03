#!/usr/bin/env bash
# Builds the fuzz targets with clang and, given a number of seconds, runs one of them that long on
# its seed corpus: fuzz/build.sh [seconds [entity|models|expressions|drawing|script|search|router|config|csv|names|archive|logos|cloud]]
# (the entity-graph reader by default).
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
  len=65536
  case "${2:-entity}" in
    entity) target=entity_json_reader_fuzz; dict=entity_json.dict; seeds=corpus ;;
    models) target=json_models_fuzz; dict=json_models.dict; seeds=corpus-models ;;
    expressions) target=expression_tree_fuzz; dict=expressions.dict; seeds=corpus-expressions ;;
    drawing) target=drawing_json_fuzz; dict=; seeds=corpus-drawing ;;
    script) target=script_interpreter_fuzz; dict=script.dict; seeds=corpus-script ;;
    # Long enough for a line over the reader's line limit.
    search) target=search_index_reader_fuzz; dict=search_index.dict; seeds=corpus-search; len=140000 ;;
    router) target=report_router_fuzz; dict=report_router.dict; seeds=corpus-router ;;
    config) target=config_file_fuzz; dict=config_file.dict; seeds=corpus-config ;;
    csv) target=catalogue_csv_fuzz; dict=; seeds=corpus-csv ;;
    names) target=file_names_fuzz; dict=; seeds=corpus-names ;;
    archive) target=catalogue_archive_fuzz; dict=; seeds=corpus-archive ;;
    logos) target=logo_associations_fuzz; dict=; seeds=corpus-logos ;;
    cloud) target=cloud_answer_fuzz; dict=json_models.dict; seeds=corpus-cloud ;;
    *) echo "unknown target: $2" >&2; exit 2 ;;
  esac
  seed_dir="$here/$seeds"
  extra=()
  if [ "$target" = script_interpreter_fuzz ]; then
    # The corpus scripts are the seeds; a run that takes seconds is a hang the step limit missed.
    seed_dir="$here/../tests/data/script"
    extra=(-timeout=10)
  fi
  mkdir -p "$out/$seeds"
  cd "$out"
  "./$target" -max_total_time="$1" ${dict:+-dict="$here/$dict"} -max_len="$len" -print_final_stats=1 "${extra[@]}" \
    "$seeds" "$seed_dir"
fi
