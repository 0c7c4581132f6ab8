#!/usr/bin/env python3
"""What History= adds to a run, alternating builds and histories run by run.

Usage: history_cost.py [--setting LINE]... BOARD RUN_DIR RUNS ARGS VARIANT... [-- RUNNER...]

Each VARIANT is NAME=HUBTALLY or NAME=HUBTALLY:HISTORY_DB: a build, and the
history copied into the run directory (History= set; its write-ahead log
too, when HISTORY_DB-wal is there) or none. Every round
runs each variant once from a fresh run directory as bench/run prepares it
(qvx.ini copied, the host logs hard-linked, the history copied, then sync),
the order reversed every other round so that other work on the machine
weighs on all alike; the first round warms up and is not counted. ARGS is
the command line, e.g. "E1 N M T L". Prints a Markdown table of the medians
(and fastest) of the wall time and the CPU time (user + system) of each, and
for each build what each history adds to its run without one (the median of
the differences within each round). Each --setting LINE goes into the qvx.ini
of the runs with a history (WebPage=www/index.html, say).
"""
import os
import shutil
import statistics
import subprocess
import sys

from outputs_cost import timed_run  # wall and CPU time of one run


def prepare(board, run, history, settings):
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(os.path.join(run, "logs"))
    shutil.copy(os.path.join(board, "qvx.ini"), run)
    subprocess.run(["cp", "-al", os.path.join(board, "orvane"), os.path.join(run, "orvane")],
                   check=True)
    if history:
        shutil.copy(history, os.path.join(run, "history.db"))
        if os.path.exists(history + "-wal"):  # days a run left to the next run's fold
            shutil.copy(history + "-wal", os.path.join(run, "history.db-wal"))
        with open(os.path.join(run, "qvx.ini"), "a") as f:
            f.write("History=history.db\n" + "".join(line + "\n" for line in settings))
        os.makedirs(os.path.join(run, "www"))
    subprocess.run(["sync"], check=True)


def main():
    argv = sys.argv[1:]
    settings = []
    while argv and argv[0] == "--setting":
        settings.append(argv[1])
        argv = argv[2:]
    runner = []
    if "--" in argv:
        runner = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    board, run, runs, args = argv[0], argv[1], int(argv[2]), argv[3].split()
    variants = []
    for variant in argv[4:]:
        name, rest = variant.split("=", 1)
        binary, _, history = rest.partition(":")
        variants.append((name, os.path.realpath(binary), history and os.path.realpath(history)))
    times = {name: [] for name, _, _ in variants}
    for i in range(runs + 1):  # the first round warms up
        order = variants if i % 2 == 0 else list(reversed(variants))
        for name, binary, history in order:
            prepare(board, run, history, settings)
            wall, cpu = timed_run(runner + [binary] + args, run)
            if i > 0:
                times[name].append((wall, cpu))
    shutil.rmtree(run, ignore_errors=True)

    print("| %s | wall: median (fastest) | CPU: median | added: wall / CPU |" % " ".join(args))
    print("|---|---|---|---|")
    for name, binary, history in variants:
        walls = [t[0] for t in times[name]]
        cpus = [t[1] for t in times[name]]
        base = next((n for n, b, h in variants if b == binary and not h), None)
        added = ""
        if history and base:
            # The median of each round's difference: a round's runs follow
            # each other closely, so the machine's drift weighs on both.
            added = "%+.1f ms / %+.1f ms" % tuple(
                1000 * statistics.median(t[k] - b[k] for t, b in zip(times[name], times[base]))
                for k in (0, 1))
        print("| %s | %.1f ms (%.1f) | %.1f ms | %s |" % (
            name, 1000 * statistics.median(walls), 1000 * min(walls),
            1000 * statistics.median(cpus), added))
    print("\n%d runs of each, alternating; added: the median of each round's difference "
          "from the same build without a history." % runs)


if __name__ == "__main__":
    main()
