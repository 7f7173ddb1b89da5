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

report=$(mktemp)
trap 'rm -f "$report"' EXIT
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null >"$report" || true

# One line per function: its place, name, and whichever of the two measures is over.
python3 - "$report" "$PWD" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
root = sys.argv[2].rstrip("/") + "/"
found = {}
head = re.compile(r"^(\S+?):(\d+):\d+: warning: function '([^']+)' (.*?) \[(readability-[a-z-]+)\]$", re.M)
for path, line, name, what, check in head.findall(text):
    key = (path.replace(root, ""), int(line), name)
    entry = found.setdefault(key, {})
    if check == "readability-function-cognitive-complexity":
        entry["complexity"] = re.search(r"complexity of (\d+)", what).group(1)
for block in re.finditer(r"^(\S+?):(\d+):\d+: warning: function '([^']+)' exceeds recommended size/complexity "
                         r"thresholds \[readability-function-size\]\n(?:.*\n)*?.*?(\d+) lines including", text, re.M):
    key = (block.group(1).replace(root, ""), int(block.group(2)), block.group(3))
    found.setdefault(key, {})["lines"] = block.group(4)
for (path, line, name), entry in sorted(found.items()):
    measures = "  ".join(f"{k} {v}" for k, v in (("lines", entry.get("lines")), ("complexity", entry.get("complexity"))) if v)
    print(f"{path}:{line}  {name}  {measures}")
print(f"{len(found)} functions over 60 lines or a cognitive complexity of 25", file=sys.stderr)
PY
