#!/usr/bin/env python3
"""What the node and echo pages add to a busy hub's nightly run.

Usage: pages_cost.py BEFORE AFTER BOARD HISTORY RUN_DIR RUNS [RUNNER...]

Times `hubtally E1 N M T` on the board with History= (a fresh copy of the
history HISTORY, a year of days, say) and WebPage= in its qvx.ini, four
ways, alternating run by run so that other work on the machine weighs on
all alike, each from a fresh run directory as bench/run prepares it:

  - BEFORE, a build that writes no node or echo pages;
  - AFTER, with last night's pages in place, as a nightly run finds them:
    the pages a run of AFTER wrote, each with its last byte changed (a
    night later every page differs, in its day range and charts at least),
    so each is read back in full and then replaced, and the night before's
    kept beside each;
  - AFTER, with the very pages it writes in place, as a second run on the
    same day finds them (each left as it is, being the same);
  - AFTER into empty folders, as the first night with the pages.

Prints a Markdown table of the medians (and the fastest run) of the wall
time and of the CPU time (user + system) of each, and what the pages add.
"""
import os
import shutil
import statistics
import subprocess
import sys

from outputs_cost import timed_run  # wall and CPU time of one run

SETTINGS = "History=history.db\nWebPage=www/index.html\n"


def prepare(board, history, run, pages):
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(os.path.join(run, "logs"))
    shutil.copy(os.path.join(board, "qvx.ini"), run)
    with open(os.path.join(run, "qvx.ini"), "a") as f:
        f.write(SETTINGS)
    shutil.copy(history, os.path.join(run, "history.db"))
    subprocess.run(["cp", "-al", os.path.join(board, "orvane"), os.path.join(run, "orvane")],
                   check=True)
    if pages:
        subprocess.run(["cp", "-a", pages, os.path.join(run, "www")], check=True)
    else:
        os.makedirs(os.path.join(run, "www"))
    subprocess.run(["sync"], check=True)


def main():
    before, after, board, history, run = sys.argv[1:6]
    runs, runner = int(sys.argv[6]), sys.argv[7:]
    # Last night's pages, made once by AFTER.
    pages = run + ".pages"
    prepare(board, history, run, None)
    subprocess.run(runner + [after, "E1", "N", "M", "T"], cwd=run, stdout=subprocess.DEVNULL,
                   check=True)
    shutil.rmtree(pages, ignore_errors=True)
    shutil.copytree(os.path.join(run, "www"), pages, symlinks=True)
    count = sum(f.endswith(".html") for d in ("nodes", "echoes")
                for f in os.listdir(os.path.join(pages, d)))
    last_night = run + ".last-night"
    shutil.rmtree(last_night, ignore_errors=True)
    shutil.copytree(pages, last_night, symlinks=True)
    for d in ("nodes", "echoes"):
        for f in os.listdir(os.path.join(last_night, d)):
            if f.endswith(".html"):
                # The night before's page, kept beside it as a night's run leaves it.
                path = os.path.join(last_night, d, f)
                shutil.copy2(path, os.path.join(last_night, d, "." + f + ".previous"))
                with open(path, "r+b") as page:
                    page.seek(-1, os.SEEK_END)
                    page.write(b" ")

    ways = [("before: no pages", before, None),
            ("after: last night's pages in place", after, last_night),
            ("after: a second run, the same pages in place", after, pages),
            ("after: the first night, empty folders", after, None)]
    times = {name: [] for name, _, _ in ways}
    for i in range(runs + 1):  # the first round warms up
        order = ways if i % 2 == 0 else list(reversed(ways))
        for name, binary, kept in order:
            prepare(board, history, run, kept)
            result = timed_run(runner + [binary, "E1", "N", "M", "T"], run)
            if i > 0:
                times[name].append(result)
    shutil.rmtree(run, ignore_errors=True)
    shutil.rmtree(pages, ignore_errors=True)
    shutil.rmtree(last_night, ignore_errors=True)

    def summary(name):
        wall = [t[0] for t in times[name]]
        cpu = [t[1] for t in times[name]]
        return statistics.median(wall), min(wall), statistics.median(cpu)

    base = summary(ways[0][0])
    print("| `E1 N M T`, History= and WebPage= | wall (median) | fastest | CPU (median) | "
          "wall added |")
    print("|---|---|---|---|---|")
    for name, _, _ in ways:
        wall, fastest, cpu = summary(name)
        print("| %s | %.1f ms | %.1f ms | %.1f ms | %+.1f ms |" % (
            name, 1000 * wall, 1000 * fastest, 1000 * cpu, 1000 * (wall - base[0])))
    print("\n%d runs of each, alternating; %d node and echo pages." % (runs, count))


if __name__ == "__main__":
    main()
