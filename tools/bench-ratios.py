#!/usr/bin/env python3
"""Prints each benchmark beside its floor (the benchmark of the same name
ending in "Bare"): medians of the repetitions, and the ratio of wall and
CPU time. Counters (the idle poll's) are printed as they are.

    tools/bench-ratios.py RESULTS.json
"""
import json
import sys


def main():
    with open(sys.argv[1]) as f:
        runs = json.load(f)["benchmarks"]
    medians = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        medians[run["run_name"]] = run
    print(f"{'operation':32} {'time':>12} {'floor':>12} {'wall':>6} {'cpu':>6}")
    for name, run in medians.items():
        if name.endswith("Bare"):
            continue
        floor = medians.get(name + "Bare")
        unit = run["time_unit"]
        line = f"{name:32} {run['real_time']:9.3f} {unit:2}"
        if floor:
            line += (f" {floor['real_time']:9.3f} {unit:2}"
                     f" {run['real_time'] / floor['real_time']:5.2f}x"
                     f" {run['cpu_time'] / floor['cpu_time']:5.2f}x")
        counters = {k: v for k, v in run.items() if k in ("fs_calls", "bytes_read", "threads_created")}
        if counters:
            line += "  " + " ".join(f"{k}={v:g}" for k, v in counters.items())
        print(line)


if __name__ == "__main__":
    main()
