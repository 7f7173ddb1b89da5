#!/usr/bin/env bash
# Lists every function of the program (not the tests, benchmarks, fuzz targets or build tools)
# over 60 lines or over a cognitive complexity of 25, as .clang-tidy's two checks find them:
#   file:line  function  lines N  complexity N
# A listing to read, not a check that fails: the exit code is 0 whatever it finds.
# Needs a configured build/ (scripts/kalvora.sh configures it); BUILD=dir names another.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-missing.sh
install_missing clang-tidy

build=${BUILD:-build}
cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The generated sources (moc, resources) exist after a build; the program's own are enough here.
mapfile -t sources < <(git ls-files 'app/*.cpp' 'charts/*.cpp' 'cli/*.cpp' 'dictionary/*.cpp' 'engine/*.cpp' \
  'interpretations/*.cpp' 'platform/*.cpp' 'pyramids/*.cpp' 'util/*.cpp')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One output file per source, so that parallel runs do not mix their lines.
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -I{} sh -c 'clang-tidy -p "$1" --quiet --extra-arg=-Wno-error "$2" >"$3/$(echo "$2" | tr / _).txt" 2>/dev/null || true' \
    sh "$build" {} "$work"
report="$work/all"
cat "$work"/*.txt >"$report"

# One line per function: its place, name, and whichever of the two measures is over.
python3 - "$report" "$PWD" <<'PY'
import re, sys
root = sys.argv[2].rstrip("/") + "/"
names, lines, complexity = {}, {}, {}
warning = re.compile(r"^(\S+?):(\d+):\d+: warning: function '([^']+)' (.*) \[readability-function-[a-z-]+\]$")
note = re.compile(r"^(\S+?):(\d+):\d+: note: (\d+) lines including")
for text in open(sys.argv[1], encoding="utf-8", errors="replace"):
    text = text.rstrip("\n")
    if m := warning.match(text):
        key = (m.group(1).replace(root, ""), int(m.group(2)))
        names[key] = m.group(3)
        if c := re.search(r"cognitive complexity of (\d+)", m.group(4)):
            complexity[key] = int(c.group(1))
    elif m := note.match(text):
        key = (m.group(1).replace(root, ""), int(m.group(2)))
        if key in names:
            lines[key] = int(m.group(3))
listed = 0
for key in sorted(names):
    if key not in lines and key not in complexity:
        continue  # over another measure of the size check (statements, branches), not ours
    measures = [f"lines {lines[key]}"] if key in lines else []
    measures += [f"complexity {complexity[key]}"] if key in complexity else []
    print(f"{key[0]}:{key[1]}  {names[key]}  {'  '.join(measures)}")
    listed += 1
print(f"{listed} functions over 60 lines or a cognitive complexity of 25", file=sys.stderr)
PY
