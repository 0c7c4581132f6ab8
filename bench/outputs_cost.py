#!/usr/bin/env python3
"""What the web page and the metrics file add to a busy hub's run.

Usage: outputs_cost.py HUBTALLY BOARD RUN_DIR RUNS [RUNNER...]

Times `hubtally E1 N M T` on the board without and with WebPage= and
Metrics= in its qvx.ini, the two alternating run by run (so that other work
on the machine weighs on both alike), each from a fresh run directory as
bench/run prepares it. Prints a Markdown table of the medians of the wall
time and of the CPU time (user + system) of each, and what the outputs add.
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

OUTPUTS = "WebPage=www/index.html\nMetrics=hubtally.prom\n"


def prepare(board, run, with_outputs):
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(os.path.join(run, "logs"))
    shutil.copy(os.path.join(board, "qvx.ini"), run)
    subprocess.run(["cp", "-al", os.path.join(board, "orvane"), os.path.join(run, "orvane")],
                   check=True)
    if with_outputs:
        os.makedirs(os.path.join(run, "www"))
        with open(os.path.join(run, "qvx.ini"), "a") as f:
            f.write(OUTPUTS)
    subprocess.run(["sync"], check=True)


def timed_run(command, run):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, cwd=run, stdout=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    hubtally, board, run, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    command = sys.argv[5:] + [hubtally, "E1", "N", "M", "T"]
    times = {False: [], True: []}
    sizes = {}
    for i in range(runs + 1):  # the first round warms up
        for with_outputs in (False, True) if i % 2 == 0 else (True, False):
            prepare(board, run, with_outputs)
            wall, cpu = timed_run(command, run)
            if i > 0:
                times[with_outputs].append((wall, cpu))
            if with_outputs:
                for name in ("www/index.html", "hubtally.prom"):
                    sizes[name] = os.path.getsize(os.path.join(run, name))
    shutil.rmtree(run, ignore_errors=True)

    def medians(with_outputs):
        return (statistics.median(t[0] for t in times[with_outputs]),
                statistics.median(t[1] for t in times[with_outputs]))

    plain, outputs = medians(False), medians(True)
    print("| run | wall (median) | CPU (median) |")
    print("|---|---|---|")
    print("| `E1 N M T` | %.3f s | %.3f s |" % plain)
    print("| `E1 N M T` with WebPage= and Metrics= | %.3f s | %.3f s |" % outputs)
    print("| added | %+.1f%% | %+.1f%% |" % (100 * (outputs[0] / plain[0] - 1),
                                          100 * (outputs[1] / plain[1] - 1)))
    print("\n%d runs of each, alternating; page %d bytes, metrics file %d bytes." % (
        runs, sizes["www/index.html"], sizes["hubtally.prom"]))


if __name__ == "__main__":
    main()
