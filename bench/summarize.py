#!/usr/bin/env python3
"""Summary of a bench/run: medians and spread of hubtally and of the floor per
board, their ratio, peak memory, and how the time grows with the board.

Usage: summarize.py OUT_DIR NICENESS [MB LOG_BYTES WRITTEN_BYTES PEAK_KB]...
(reads OUT_DIR/hubtally-<MB>mb.json and OUT_DIR/floor-<MB>mb.json, written by
hyperfine; OUT_DIR/before-<MB>mb.json when an earlier binary was timed with
--before; OUT_DIR/micro.json when the micro-benchmarks ran).
"""
import json
import os
import statistics
import sys


def load(path):
    """Wall-clock times of every run, and the mean CPU time (user + system)."""
    with open(path) as f:
        result = json.load(f)["results"][0]
    return result["times"], result["user"] + result["system"]


def spread(ts):
    return "median %.3f s (min %.3f, max %.3f, stdev %.3f, %d runs)" % (
        statistics.median(ts), min(ts), max(ts), statistics.pstdev(ts), len(ts))


def main():
    out, niceness, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    rows = [rest[k:k + 4] for k in range(0, len(rest), 4)]
    medians = {}
    print("# hubtally E1 N M T against the floor\n")
    print("Niceness %s; %d CPUs; load average %s.\n" % (
        niceness, os.cpu_count(), " ".join("%.2f" % x for x in os.getloadavg())))
    print("Wall-clock time is what the targets are stated in; CPU time (user + system, mean")
    print("of the runs) is steadier when other work shares the machine.\n")
    print("| board | logs | written | hubtally wall | floor wall | ratio | hubtally CPU | "
          "floor CPU | CPU ratio | peak RSS |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for mb, log_bytes, written, peak_kb in rows:
        h, h_cpu = load(os.path.join(out, "hubtally-%smb.json" % mb))
        f, f_cpu = load(os.path.join(out, "floor-%smb.json" % mb))
        medians[int(mb)] = statistics.median(h)
        ratio = statistics.median(h) / statistics.median(f)
        print("| %s MB | %.1f MB | %.1f MB | %s | %s | %.2f | %.3f s | %.3f s | %.2f | %.1f MiB |"
              % (mb, int(log_bytes) / 1e6, int(written) / 1e6, spread(h), spread(f), ratio,
                 h_cpu, f_cpu, h_cpu / f_cpu, int(peak_kb) / 1024))
    befores = [(mb, os.path.join(out, "before-%smb.json" % mb)) for mb, *_ in rows]
    befores = [(mb, path) for mb, path in befores if os.path.exists(path)]
    if befores:
        print("\n| board | before wall | after wall | before CPU | after CPU | after / before CPU |")
        print("|---|---|---|---|---|---|")
        for mb, path in befores:
            b, b_cpu = load(path)
            h, h_cpu = load(os.path.join(out, "hubtally-%smb.json" % mb))
            print("| %s MB | %.3f s | %.3f s | %.3f s | %.3f s | %.2f |" % (
                mb, statistics.median(b), statistics.median(h), b_cpu, h_cpu, h_cpu / b_cpu))
    sizes = sorted(medians)
    if len(sizes) >= 2:
        small, large = sizes[0], sizes[-1]
        print("\nScaling: the %d MB run takes %.2f times the %d MB run (logs %.1f times larger)."
              % (large, medians[large] / medians[small], small, large / small))
    micro = os.path.join(out, "micro.json")
    if os.path.exists(micro) and os.path.getmtime(micro) >= os.path.getmtime(
            os.path.join(out, "hubtally-%smb.json" % rows[-1][0])):
        with open(micro) as f:
            benchmarks = json.load(f)["benchmarks"]
        print("\n| micro-benchmark | time per iteration |")
        print("|---|---|")
        for b in benchmarks:
            print("| %s | %.3f %s |" % (b["name"], b["real_time"], b["time_unit"]))


if __name__ == "__main__":
    main()
