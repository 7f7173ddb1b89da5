#!/usr/bin/env python3
"""Start-up of Kalvora against a bare Qt window with an MDI area and a menu bar.

Starts both alternately on one virtual screen (Xvfb), each with a data folder of its own.
Each program prints the monotonic clock once its window's first exposure is painted
("ready"); Kalvora then prints when its stores are read ("loaded") and the longest pause of
its event loop meanwhile. The time from the spawn to "ready" is the start-up; the peak memory
is the process's maximum resident set.

    bench/startup-compare.py [BUILD_DIR] [RUNS] [CHARTS WORDS]   (defaults: build 15, first start)

With CHARTS and WORDS, every Kalvora start finds a data folder of that many charts and words
(written once by bench/make_data_folder); without, every start is a first start that installs
the factory dictionary.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
charts = int(sys.argv[3]) if len(sys.argv) > 3 else 0
words = int(sys.argv[4]) if len(sys.argv) > 4 else 0
programs = {"kalvora": os.path.join(build, "app", "kalvora"), "bare": os.path.join(build, "bench", "bare_window")}

template = None
file_bytes = 0
if charts or words:
    template = tempfile.mkdtemp(prefix="kalvora-data-")
    subprocess.run([os.path.join(build, "bench", "make_data_folder"), template, str(charts), str(words)], check=True)
    file_bytes = sum(os.path.getsize(os.path.join(template, f)) for f in os.listdir(template))

display = ":97"
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1.0)


def start(name):
    home = tempfile.mkdtemp(prefix="kalvora-start-")
    if template and name == "kalvora":
        os.makedirs(os.path.join(home, "Kalvora"))
        for f in os.listdir(template):  # linked, not copied: a save replaces, never writes into
            os.link(os.path.join(template, f), os.path.join(home, "Kalvora", f))
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=home,
               XDG_CONFIG_HOME=home, KALVORA_READY_PROBE="1")
    begin = time.monotonic_ns()
    process = subprocess.Popen([programs[name]], env=env, stdout=subprocess.PIPE, text=True)
    out = process.stdout.read()
    _, _, usage = os.wait4(process.pid, 0)
    shutil.rmtree(home, ignore_errors=True)
    lines = {line.split()[0]: line.split()[1:] for line in out.splitlines() if line.split()}
    if "ready" not in lines:
        sys.exit(f"{name} did not report ready:\n{out}")
    result = {"ready": (int(lines["ready"][0]) - begin) / 1e6, "peak": usage.ru_maxrss / 1024}
    if "loaded" in lines:
        result["loaded"] = (int(lines["loaded"][0]) - begin) / 1e6
        result["pause"] = int(lines["loaded"][1])
    return result


try:
    for name in programs:  # warm the file cache once
        start(name)
    results = {name: [] for name in programs}
    for _ in range(runs):
        for name in programs:
            results[name].append(start(name))
finally:
    xvfb.terminate()
    if template:
        shutil.rmtree(template, ignore_errors=True)


def median(name, key):
    return statistics.median(r[key] for r in results[name] if key in r)


print(f"data folder: {charts} charts, {words} words, {file_bytes / 2**20:.1f} MiB of store files")
for name in programs:
    worst = max(r["ready"] for r in results[name])
    print(f"{name:8s} window painted: median {median(name, 'ready'):7.1f} ms  worst {worst:7.1f} ms  "
          f"peak memory {median(name, 'peak'):7.1f} MiB  ({len(results[name])} starts)")
if any("loaded" in r for r in results["kalvora"]):
    print(f"kalvora  stores read: median {median('kalvora', 'loaded'):7.1f} ms; longest pause of the window "
          f"meanwhile: median {median('kalvora', 'pause')} ms, worst {max(r['pause'] for r in results['kalvora'])} ms")
ratio = median("kalvora", "ready") / median("bare", "ready")
print(f"ratio kalvora / bare window (window painted): {ratio:.2f}  (target at most 2)")
if file_bytes:
    files = file_bytes / 2**20
    extra = median("kalvora", "peak") - median("bare", "peak")
    print(f"peak memory beyond the bare window: {extra:.1f} MiB = {extra / files:.2f} times the store files "
          f"({files:.1f} MiB); whole process {median('kalvora', 'peak') / files:.2f} times")
