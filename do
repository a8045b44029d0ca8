#!/usr/bin/env bash
# One entry point for building, testing, benchmarking, fuzzing, the sample app and installing.
#   ./do test            build with ASan+UBSan and -Werror, run every test
#   ./do tsan            the same under ThreadSanitizer
#   ./do bench           Release build with -Werror, run the benchmarks
#   ./do fuzz [seconds]  build the libFuzzer targets with clang, run each for a bounded time
#   ./do demo [--keep]   run the sample app against a fresh local emulator (--keep: leave it running)
#   ./do emulator [...]  run the local emulator alone where ./do demo and ./do install point (--help)
#   ./do install PREFIX [-DNAME=VALUE...]  build the library alone (Release) and install it in PREFIX
# BUILD_ROOT overrides where build folders go (default: ./build); TV_DEMO_PORT the port of the local
# emulator that ./do demo, ./do emulator and ./do install build for (default 8642).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_ROOT="${BUILD_ROOT:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"

# Debian packages the library needs; the emulator, the tests and the benchmarks add the rest, the fuzz
# build adds clang.
LIBRARY_PACKAGES=(cmake g++ make pkg-config ccache
  libthrift-dev libboost-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev
  libplist-dev libplist++-dev libpng-dev libjpeg-dev libgif-dev)
PACKAGES=("${LIBRARY_PACKAGES[@]}" thrift-compiler libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev)

# The local emulator of ./do demo, ./do emulator and ./do install: their library reaches it as its
# testing host.
DEMO_HOST="127.0.0.1:${TV_DEMO_PORT:-8642}"

ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "do: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

launcher_args() {
  if command -v ccache >/dev/null; then
    echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}

configure_and_build() { # dir, extra cmake args... (TARGET="a b" builds only those targets)
  local dir="$1"; shift
  # shellcheck disable=SC2046
  cmake -S "$ROOT" -B "$dir" $(launcher_args) "$@" >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$JOBS" ${TARGET:+--target $TARGET}
}

# The test builds' library reaches its testing host on a local port of their own, where the package
# test runs an emulator; one port per build folder keeps checkouts that test at once apart.
test_host() { # dir
  local sum
  sum="$(printf %s "$1" | cksum | cut -d' ' -f1)"
  echo "127.0.0.1:$((20000 + sum % 10000))"
}

run_ctest() { # dir
  local dir="$1"
  (cd "$dir" && ctest --output-on-failure -j "$JOBS" --timeout 300)
}

cmd="${1:-}"
shift || true
case "$cmd" in
  test)
    ensure_packages "${PACKAGES[@]}"
    configure_and_build "$BUILD_ROOT/asan" -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=address -DTV_WERROR=ON -DTV_SHARED_LIBS=ON \
      -DTV_API_TESTING_HOST="$(test_host "$BUILD_ROOT/asan")"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    run_ctest "$BUILD_ROOT/asan"
    ;;
  tsan)
    ensure_packages "${PACKAGES[@]}"
    configure_and_build "$BUILD_ROOT/tsan" -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=thread -DTV_WERROR=ON -DTV_SHARED_LIBS=ON \
      -DTV_API_TESTING_HOST="$(test_host "$BUILD_ROOT/tsan")"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tsan.supp"
    run_ctest "$BUILD_ROOT/tsan"
    ;;
  bench)
    ensure_packages "${PACKAGES[@]}"
    TARGET=tv_bench_all configure_and_build "$BUILD_ROOT/release" -DCMAKE_BUILD_TYPE=Release -DTV_BENCH=ON -DTV_WERROR=ON
    shopt -s nullglob
    benches=("$BUILD_ROOT"/release/bench/bench_*)
    [ ${#benches[@]} -eq 0 ] && echo "do: no benchmarks yet"
    for b in "${benches[@]}"; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" --benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_report_aggregates_only=true
    done
    ;;
  fuzz)
    secs="${1:-20}"
    # clang 16: the core uses std::source_location, which libstdc++ offers to clang 15 and later.
    ensure_packages "${PACKAGES[@]}" clang-16 libclang-rt-16-dev
    CC=clang-16 CXX=clang++-16 TARGET=tv_fuzz_all configure_and_build "$BUILD_ROOT/fuzz" -DCMAKE_BUILD_TYPE=Debug -DTV_FUZZ=ON
    shopt -s nullglob
    targets=("$BUILD_ROOT"/fuzz/fuzz/fuzz_*)
    [ ${#targets[@]} -eq 0 ] && echo "do: no fuzz targets yet"
    for t in "${targets[@]}"; do
      [ -x "$t" ] || continue
      name="$(basename "$t")"
      corpus="$BUILD_ROOT/fuzz/corpus/$name"
      mkdir -p "$corpus"
      seeds=()
      [ -d "$ROOT/fuzz/seeds/$name" ] && seeds=("$ROOT/fuzz/seeds/$name")
      echo "== $name for ${secs}s"
      "$t" -max_total_time="$secs" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "${seeds[@]}"
    done
    ;;
  demo)
    ensure_packages "${PACKAGES[@]}"
    # The sample app reaches the API at the build's testing host, where its emulator listens.
    TARGET=tellovant-demo configure_and_build "$BUILD_ROOT/demo" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTV_API_TESTING_HOST="$DEMO_HOST"
    exec "$BUILD_ROOT/demo/examples/tellovant-demo" "$@"
    ;;
  emulator)
    ensure_packages "${PACKAGES[@]}"
    # Built beside the sample app; it listens by default on the port of the build's testing host.
    TARGET=tellovant-emulator configure_and_build "$BUILD_ROOT/demo" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTV_API_TESTING_HOST="$DEMO_HOST"
    exec "$BUILD_ROOT/demo/emulator/tellovant-emulator" "$@"
    ;;
  install)
    [ $# -ge 1 ] || { echo "usage: ./do install PREFIX [-DNAME=VALUE...]" >&2; exit 2; }
    prefix="$(realpath -m "$1")"
    shift
    ensure_packages "${LIBRARY_PACKAGES[@]}"
    # The library alone; its testing host is the local emulator unless a -D setting says otherwise.
    configure_and_build "$BUILD_ROOT/install" -DCMAKE_BUILD_TYPE=Release \
      -DTV_TESTS=OFF -DTV_EMULATOR=OFF -DTV_EXAMPLES=OFF -DTV_API_TESTING_HOST="$DEMO_HOST" "$@"
    cmake --install "$BUILD_ROOT/install" --prefix "$prefix"
    ;;
  *)
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
