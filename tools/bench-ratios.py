#!/usr/bin/env python3
"""Prints each benchmark beside its floor (the benchmark of the same name
ending in "Bare"): medians of the repetitions, and the ratio of wall and
CPU time. Counters (the idle poll's) are printed as they are; requests to the
simulated network drive also beside the floor's, as a ratio.

    tools/bench-ratios.py RESULTS.json
"""
import json
import sys

COUNTERS = ("requests", "fs_calls", "listings", "bytes_read", "threads_created", "appends_per_s", "worst_ms", "gave_up_share")


def main():
    with open(sys.argv[1]) as f:
        runs = json.load(f)["benchmarks"]
    medians = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        # "BM_X/items:0/iterations:5/real_time" pairs with "BM_XBare/items:0/...".
        parts = [p for p in run["run_name"].split("/")
                 if p != "real_time" and not p.startswith(("iterations:", "repeats:"))]
        medians["/".join(parts)] = run
    print(f"{'operation':32} {'time':>12} {'floor':>12} {'wall':>6} {'cpu':>6}")
    for name, run in medians.items():
        if name.split("/")[0].endswith("Bare"):
            continue
        first, _, args = name.partition("/")
        floor = medians.get(first + "Bare" + ("/" + args if args else ""))
        unit = run["time_unit"]
        line = f"{name:32} {run['real_time']:9.3f} {unit:2}"
        if floor:
            line += (f" {floor['real_time']:9.3f} {unit:2}"
                     f" {run['real_time'] / floor['real_time']:5.2f}x"
                     f" {run['cpu_time'] / floor['cpu_time']:5.2f}x")
        counters = {k: v for k, v in run.items() if k in COUNTERS}
        if counters:
            line += "  " + " ".join(f"{k}={v:g}" for k, v in counters.items())
        if floor and floor.get("requests"):
            line += f" floor={floor['requests']:g} ({run['requests'] / floor['requests']:.2f}x)"
        print(line)
        if floor and "appends_per_s" in floor:
            print(f"{'':32} floor: appends_per_s={floor['appends_per_s']:g} worst_ms={floor['worst_ms']:g}"
                  f"  throughput ratio {run['appends_per_s'] / floor['appends_per_s']:.2f}")


if __name__ == "__main__":
    main()
