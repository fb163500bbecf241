#!/usr/bin/env bash
# One entry point for everything a developer or CI does:
#   ./run.sh gallery   build, then render every effect over the sample frames (out/gallery/)
#   ./run.sh test      build and run all tests, then again under ASan + UBSan (and, in CI,
#                      each fuzz target for 60 s)
#   ./run.sh bench     build and run the benchmarks (one thread, 1920 x 1080), then one
#                      table of every job
#   ./run.sh fuzz      build the fuzz targets with clang and run each for FUZZ_SECONDS (10)
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

jobs=$(nproc)
root=$PWD

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build() {
  local dir=$1
  shift
  configure "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
}

run_tests() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

# Builds the fuzz targets with clang and runs each for $1 seconds over a copy of its seeds:
# fuzz_NAME takes fuzz/corpus/NAME, and fuzz_NAME_parser takes fuzz/corpus/NAME too.
run_fuzzers() {
  local seconds=$1
  configure build-fuzz -DKESTROVA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build build-fuzz -j "$jobs" --target fuzz
  for f in build-fuzz/bin/fuzz_*; do
    [[ -x "$f" ]] || continue
    local name=${f##*/fuzz_}
    local seeds=fuzz/corpus/$name
    [[ -d "$seeds" ]] || seeds=fuzz/corpus/${name%_parser}
    local corpus
    corpus=$(mktemp -d)
    [[ -d "$seeds" ]] && cp -r "$seeds/." "$corpus/"
    echo "fuzz: $name for ${seconds}s"
    "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ "$corpus"
    rm -rf "$corpus"
  done
}

case "${1:-}" in
  test)
    build build -DKESTROVA_WERROR=ON
    run_tests build
    # CI also fuzzes every parser of outside input for a minute (before the sanitizer run,
    # so that the test summary stays the last word).
    if [[ "${CI:-}" == true ]]; then
      run_fuzzers "${FUZZ_SECONDS:-60}"
    fi
    # The GL driver's threads keep dynamic thread-local storage of a library loaded at run
    # time; the leak checker's interception of its look-ups makes the exit-time scan crash
    # now and then after a GPU test that passed, so it reads thread-local storage without.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
    build build-asan -DKESTROVA_WERROR=ON -DKESTROVA_SANITIZE=ON
    # A test that failed is run once more here: LeakSanitizer's exit-time scan has been
    # seen to crash once, on a loaded machine, after a GPU test that had passed (Mesa's
    # worker threads still about). A real fault fails both runs.
    run_tests build-asan --repeat until-pass:2
    ;;
  gallery)
    build build
    build/bin/kestrova7-gallery render resources/samples out/gallery
    echo "gallery: out/gallery/index.html"
    ;;
  bench)
    build build-bench -DKESTROVA_BENCH=ON -DCMAKE_BUILD_TYPE=Release
    # Each program reports its own jobs; their result files then make one table of all.
    results=$(mktemp -d)
    trap 'rm -rf "$results"' EXIT
    for b in build-bench/bin/bench_*; do
      [[ -x "$b" ]] || continue
      "$b" --benchmark_out="$results/${b##*/}.json" --benchmark_out_format=json
    done
    echo
    echo "bench: every job beside memcpy of its frame and its fastest peer"
    build-bench/bin/kestrova7-bench-summary "$results"/*.json
    ;;
  fuzz)
    run_fuzzers "${FUZZ_SECONDS:-10}"
    ;;
  *)
    echo "usage: ./run.sh gallery|test|bench|fuzz" >&2
    exit 2
    ;;
esac
