#!/usr/bin/env python3
"""Start-up of Kalvora against a bare Qt window with an MDI area and a menu bar.

Starts both alternately on one virtual screen (Xvfb), each with a fresh data folder, so every
Kalvora start is a first start that installs the factory dictionary. Each program prints the
monotonic clock once its event loop runs; the time from the spawn to that line is its start-up.

    bench/startup-compare.py [BUILD_DIR] [RUNS]      (defaults: build 15)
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
programs = {"kalvora": os.path.join(build, "app", "kalvora"), "bare": os.path.join(build, "bench", "bare_window")}

display = ":97"
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1.0)


def start(program):
    home = tempfile.mkdtemp(prefix="kalvora-start-")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=home,
               XDG_CONFIG_HOME=home, KALVORA_READY_PROBE="1")
    begin = time.monotonic_ns()
    out = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60).stdout
    shutil.rmtree(home, ignore_errors=True)
    ready = [line for line in out.splitlines() if line.startswith("ready ")]
    if not ready:
        sys.exit(f"{program} did not report ready:\n{out}")
    return (int(ready[0].split()[1]) - begin) / 1e6


try:
    for name in programs:  # warm the file cache once
        start(programs[name])
    times = {name: [] for name in programs}
    for _ in range(runs):
        for name, program in programs.items():
            times[name].append(start(program))
finally:
    xvfb.terminate()

for name, values in times.items():
    print(f"{name:8s} median {statistics.median(values):7.1f} ms  worst {max(values):7.1f} ms  ({len(values)} starts)")
ratio = statistics.median(times["kalvora"]) / statistics.median(times["bare"])
print(f"ratio kalvora / bare window: {ratio:.2f}  (target at most 1.5)")
