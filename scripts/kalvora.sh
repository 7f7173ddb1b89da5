#!/usr/bin/env bash
# Installs what is missing, builds, and then starts Kalvora ("run"), runs every test ("test"),
# runs every test built with AddressSanitizer and UBSan ("sanitize") or builds the benchmarks
# ("bench"). KALVORA_WERROR=ON in the environment treats every compiler warning as an error
# (as .ci/run does).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
# An unknown mode is refused before anything is installed or built.
case $mode in
  run | test | sanitize | bench) ;;
  *) echo "usage: $0 [run|test|sanitize|bench]" >&2; exit 2 ;;
esac

packages=(g++ cmake make pkg-config qt6-base-dev qt6-translations-l10n libgl-dev zlib1g-dev fonts-liberation2 python3
          libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev poppler-utils)
source scripts/install-missing.sh
install_missing "${packages[@]}"

build=build
bench=OFF
sanitize=OFF
[[ $mode == bench ]] && bench=ON
if [[ $mode == sanitize ]]; then
  build=build-asan
  sanitize=ON
  # Leaks of the windowing libraries are not ours (test discovery runs the tests at build time).
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALVORA_BUILD_BENCH=$bench -DKALVORA_SANITIZE=$sanitize \
  -DKALVORA_WERROR="${KALVORA_WERROR:-OFF}"
cmake --build "$build" -j"$(nproc)"

case $mode in
  run)
    if [[ -x $build/app/kalvora ]]; then exec "$build/app/kalvora"; fi
    exec "$build/cli/kalvora-rechner" --help ;;
  test | sanitize)
    cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" ;;
  bench)
    echo "Benchmarks built in $build/bench" ;;
esac
