#!/usr/bin/env python3
"""Time from exec to the main window, for one or more builds of yoriai.

Each program runs `yoriai --demo` under the offscreen platform on a demo
office of its own; the start counts as done when the file named by
YORIAI_START_MARKER appears, which the program and the floor
(yoriai-start-floor) both make right after their main window is shown. Runs of the programs are
interleaved and the medians printed, with each program's ratio to the
first.

    tools/start-time.py [-n RUNS] [--no-bus] PROGRAM [PROGRAM...]

A PROGRAM may carry arguments ("yoriai-start-floor --menus").

--no-bus starts them without a session bus (DBUS_SESSION_BUS_ADDRESS unset).
"""
import argparse
import os
import shlex
import signal
import statistics
import subprocess
import tempfile
import time


def one_start(program, scratch, no_bus):
    marker = scratch + "/started"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=scratch + "/config",
               YORIAI_DEMO_DIR=scratch + "/office", XDG_RUNTIME_DIR=scratch, YORIAI_START_MARKER=marker)
    if no_bus:
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    os.makedirs(scratch, exist_ok=True)
    if os.path.exists(marker):
        os.remove(marker)
    begin = time.perf_counter()
    process = subprocess.Popen(shlex.split(program) + ["--demo"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    while not os.path.exists(marker):
        if process.poll() is not None:
            raise SystemExit(f"{program} ended before its window was shown")
        if time.perf_counter() - begin > 30:
            process.kill()
            raise SystemExit(f"{program} showed no window within 30 s")
        time.sleep(0.0002)
    elapsed = time.perf_counter() - begin
    process.send_signal(signal.SIGTERM)  # ends as a session end does, removing the marker
    process.wait()
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-n", type=int, default=30, help="runs of each program")
    parser.add_argument("--no-bus", action="store_true", help="no session bus")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    times = {p: [] for p in args.programs}
    with tempfile.TemporaryDirectory() as tmp:
        scratch = {p: os.path.join(tmp, str(i)) for i, p in enumerate(args.programs)}
        for p in args.programs:  # the demo office is made on the first start
            one_start(p, scratch[p], args.no_bus)
        for _ in range(args.n):
            for p in args.programs:
                times[p].append(one_start(p, scratch[p], args.no_bus))
    first = statistics.median(times[args.programs[0]])
    for p in args.programs:
        median = statistics.median(times[p])
        print(f"{median * 1000:7.1f} ms  {median / first:4.2f}x  {p}")


if __name__ == "__main__":
    main()
