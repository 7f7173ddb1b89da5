#!/usr/bin/env bash
# Kills a child at random moments and checks the data folder after each kill.
#
#   scripts/killtest.sh [KILLS]           a saving child (default 1,000 kills): after each kill
#                                         both store files are byte for byte the old or the new
#                                         version and load, and no temporary files pile up
#   scripts/killtest.sh restore [KILLS]   a restoring child (default 600 kills): after each kill
#                                         and the next start's recovery, the three store files
#                                         are all of one version, never mixed
#
# (after ./scripts/kalvora.sh test has built build/; KALVORA_RESTORE_LOOP names the restoring
# child where it is built elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == restore ]]; then
  kills=${2:-600}
  child=${KALVORA_RESTORE_LOOP:-build/tests/kalvora_restore_loop}
  [[ -x $child ]] || { echo "build first: ./scripts/kalvora.sh test" >&2; exit 2; }
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  "$child" prepare "$dir"
  mixed=0 finished=0 rolled=0 failed=0 leftovers=0
  for ((k = 1; k <= kills; k++)); do
    "$child" loop "$dir" &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 300)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    state=$("$child" check "$dir") || { echo "kill $k: $state"; mixed=$((mixed + 1)); }
    case $state in
      *abgeschlossen) finished=$((finished + 1)) ;;
      *zurueckgerollt) rolled=$((rolled + 1)) ;;
      *fehlgeschlagen) failed=$((failed + 1)) ;;
    esac
    extra=$(find "$dir/daten" -name '*.kvtmp-*' -o -name '*.kvjournal' | wc -l)
    ((extra > 0)) && leftovers=$((leftovers + 1))
  done
  echo "$kills kills: $mixed mixed folders; $finished restores finished and $rolled rolled back at the next start;" \
       "$failed recoveries failed; $leftovers starts left a temporary file or journal"
  ((mixed == 0 && failed == 0 && leftovers == 0))
  exit
fi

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
