#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ and runs each for the given number of seconds (default 300), all targets or the
# ones named. New inputs collect in build-fuzz/corpus/<target>; a finding is saved in
# build-fuzz/findings/<target>/ and makes the script fail: fix it, then copy the file into
# fuzz/corpus/<target>/ so that ctest replays it from then on.
#
#   scripts/fuzz.sh [SECONDS] [chart_file|word_store|wildcards|number_text|rtf|archive|import|chart_import ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
[[ $# -gt 0 ]] && shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(chart_file word_store wildcards number_text rtf archive import chart_import)

packages=(clang libclang-rt-14-dev cmake make qt6-base-dev)
source scripts/install-missing.sh
install_missing "${packages[@]}"

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
failed=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  echo "== $t: ${seconds} s"
  # The number texts reach the pyramid's bound only with long inputs.
  extra=()
  [[ $t == number_text ]] && extra=(-max_len=65536)
  if ! "build-fuzz/fuzz/fuzz_$t" "${extra[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$t/" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
      > "build-fuzz/$t.log" 2>&1; then
    echo "   FINDING, see build-fuzz/$t.log and build-fuzz/findings/$t/"
    failed=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov: " "build-fuzz/$t.log" | tail -3 | sed 's/^/   /'
done
exit $failed
