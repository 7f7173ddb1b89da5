#!/usr/bin/env python3
"""Reports cycles between the units (header + implementation) of the windows' folders.

    scripts/include-cycles.py        exit 1 and the cycles when there are any
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
UI = ("app", "charts", "dictionary", "pyramids", "interpretations", "platform")
INCLUDE = re.compile(r'^\s*#include\s+"([^"]+)\.h"', re.M)

graph = {}
for folder in UI:
    for source in (ROOT / folder).glob("*.[ch]*"):
        if source.suffix not in (".h", ".cpp"):
            continue
        unit = f"{folder}/{source.stem}"
        targets = graph.setdefault(unit, set())
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            if included.split("/")[0] in UI and included != unit:
                targets.add(included)

# Tarjan's strongly connected components: every component of more than one unit is a cycle.
index, low, stack, on_stack, cycles = {}, {}, [], set(), []


def visit(unit):
    index[unit] = low[unit] = len(index)
    stack.append(unit)
    on_stack.add(unit)
    for target in graph.get(unit, ()):
        if target not in index:
            visit(target)
            low[unit] = min(low[unit], low[target])
        elif target in on_stack:
            low[unit] = min(low[unit], index[target])
    if low[unit] == index[unit]:
        component = []
        while True:
            member = stack.pop()
            on_stack.discard(member)
            component.append(member)
            if member == unit:
                break
        if len(component) > 1:
            cycles.append(sorted(component))


sys.setrecursionlimit(10000)
for unit in sorted(graph):
    if unit not in index:
        visit(unit)
for cycle in cycles:
    print("cycle: " + " <-> ".join(cycle))
print(f"{len(graph)} units, {sum(len(t) for t in graph.values())} includes, {len(cycles)} cycles")
sys.exit(1 if cycles else 0)
