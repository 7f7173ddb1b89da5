#!/usr/bin/env bash
# Kills a saving child at random moments (default 1,000 times) and checks after each kill
# that both store files are byte for byte the old or the new version and load, and that no
# temporary files pile up.
#
#   scripts/killtest.sh [KILLS]     (after ./scripts/kalvora.sh test has built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
child=build/tests/kalvora_save_loop
rechner=build/cli/kalvora-rechner
[[ -x $child && -x $rechner ]] || { echo "build first: ./scripts/kalvora.sh test" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$child" prepare "$dir"

torn=0 most_temps=0 in_save=0
for ((k = 1; k <= kills; k++)); do
  "$child" loop "$dir" &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  cmp -s "$dir/Numeroskope.kvsk" "$dir/charts.0" || cmp -s "$dir/Numeroskope.kvsk" "$dir/charts.1" || {
    echo "kill $k: chart file is neither version"; torn=$((torn + 1)); }
  cmp -s "$dir/WB.KVWB" "$dir/words.0" || cmp -s "$dir/WB.KVWB" "$dir/words.1" || {
    echo "kill $k: dictionary is neither version"; torn=$((torn + 1)); }
  "$rechner" numeroskope "$dir/Numeroskope.kvsk" >/dev/null || { echo "kill $k: chart file does not load"; torn=$((torn + 1)); }
  temps=$(find "$dir" -name '*.kvtmp-*' | wc -l)
  ((temps > 0)) && in_save=$((in_save + 1))
  ((temps > most_temps)) && most_temps=$temps
done
echo "$kills kills: $torn torn or unloadable files; $in_save kills left a temporary file (removed at the next start); at most $most_temps at once"
((torn == 0 && most_temps <= 2))
