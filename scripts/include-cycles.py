#!/usr/bin/env python3
"""Reports cycles between the units (header + implementation) of the windows' folders, and a
document window's header included outside its own folder by anything but the main window (the
windows ask the host, in words of their own, instead of knowing each other).

    scripts/include-cycles.py        exit 1 and the cycles when there are any
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
UI = ("app", "charts", "dictionary", "pyramids", "interpretations", "platform")
INCLUDE = re.compile(r'^\s*#include\s+"([^"]+)\.h"', re.M)

DOCUMENT_WINDOW = re.compile(r"class\s+\w+\s+(?:final\s+)?:\s*public\s+TFrmKV\b")
HOST = "app/MainWindow"

graph = {}
windows = set()
for folder in UI:
    for source in (ROOT / folder).glob("*.[ch]*"):
        if source.suffix not in (".h", ".cpp"):
            continue
        unit = f"{folder}/{source.stem}"
        targets = graph.setdefault(unit, set())
        text = source.read_text(encoding="utf-8")
        if source.suffix == ".h" and DOCUMENT_WINDOW.search(text):
            windows.add(unit)
        for included in INCLUDE.findall(text):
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
reaching = sorted(f"{unit} includes {target}" for unit, targets in graph.items() for target in targets
                  if target in windows and unit != HOST and unit.split("/")[0] != target.split("/")[0])
for line in reaching:
    print("window header: " + line)
print(f"{len(graph)} units, {sum(len(t) for t in graph.values())} includes, {len(cycles)} cycles, "
      f"{len(windows)} document windows")
sys.exit(1 if cycles or reaching else 0)
