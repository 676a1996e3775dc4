#!/usr/bin/python3
"""Compares the import of a generated timetable feed with pandas reading its stop_times.txt.

Runs bench_import on a feed of Houston's size (generated into a temporary folder), then times
pandas.read_csv on that feed's stop_times.txt alone, and prints the ratio of the two medians:
the whole import (reading, merging, patterns, writing the project) against pandas only reading
one file of it. The import should take at most as long (a ratio of 1 or less).

    bench/import_vs_pandas.py BUILD/bin/bench_import [--rows N]   (Debian's python3 with python3-pandas)
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import pandas


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench_import", help="the bench_import program")
    parser.add_argument("--rows", type=int, default=1400000, help="stop_times rows of the feed")
    parser.add_argument("--repeat", type=int, default=5, help="runs of pandas; their median counts")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        feed = os.path.join(work, "feed")
        report = os.path.join(work, "import.json")
        subprocess.run([args.bench_import, f"--rows={args.rows}", f"--feed-dir={feed}",
                        "--benchmark_filter=^BM_Import/", f"--benchmark_out={report}",
                        "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL)
        with open(report) as f:
            runs = [b for b in json.load(f)["benchmarks"]
                    if b["name"].startswith("BM_Import/") and b.get("run_type", "iteration") == "iteration"]
        if not runs:
            sys.exit("bench_import reported no import")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[runs[0]["time_unit"]]
        import_seconds = statistics.median(b["real_time"] for b in runs) * scale
        import_cpu = statistics.median(b["cpu_time"] for b in runs) * scale

        stop_times = os.path.join(feed, "stop_times.txt")
        real, cpu = [], []
        for _ in range(args.repeat):
            start, start_cpu = time.perf_counter(), time.process_time()
            frame = pandas.read_csv(stop_times)
            real.append(time.perf_counter() - start)
            cpu.append(time.process_time() - start_cpu)
        pandas_seconds, pandas_cpu = statistics.median(real), statistics.median(cpu)
        rows = len(frame)

    print(f"stop_times rows:                       {rows}")
    print(f"import of the whole feed:              {import_seconds:.3f} s real, {import_cpu:.3f} s CPU")
    print(f"pandas read_csv of stop_times.txt:     {pandas_seconds:.3f} s real, {pandas_cpu:.3f} s CPU"
          f" (pandas {pandas.__version__})")
    # Real time is what a user waits; CPU time is steadier on a machine shared with others.
    print(f"import / pandas, real time:            {import_seconds / pandas_seconds:.2f} (at most 1)")
    print(f"import / pandas, CPU time:             {import_cpu / pandas_cpu:.2f} (at most 1)")


if __name__ == "__main__":
    main()
