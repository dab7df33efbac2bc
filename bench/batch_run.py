#!/usr/bin/env python3
"""A large batch through varnik-cli: makes a tree of documents (bench/batch_tree), cuts it every
2 pages, checks that every document is reported as it should be and every good one has its
pieces, and prints the figures: documents by status, time, peak memory, and memory as the run
goes on (after 100, 500, ... documents), for varnik-cli and for its LibreOffices. The tree is cut
once for each --jobs value (default: 1 and the number of processor cores), and a table sets the
runs side by side.

    bench/batch_run.py [--count N] [--jobs N ...] [--work FOLDER] [--build build/default]
"""

import argparse
import collections
import os
import shutil
import subprocess
import sys
import threading
import time


def kib(status_text, field):
    for line in status_text.splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    return 0


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def descendants(pid):
    children = collections.defaultdict(list)
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = read(f"/proc/{entry}/stat")
            if ")" in stat:
                children[int(stat.rsplit(")", 1)[1].split()[1])].append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children[todo.pop()]:
            found.append(child)
            todo.append(child)
    return found


class Sampler(threading.Thread):
    """Memory of the program and of everything it started, with how many documents the run
    has taken up so far (output folders made)."""

    def __init__(self, pid, out):
        super().__init__(daemon=True)
        self.pid, self.out, self.samples, self.done = pid, out, [], False
        self.office_peak = 0

    def run(self):
        start = time.monotonic()
        while not self.done:
            status = read(f"/proc/{self.pid}/status")
            if not status:
                break
            office = sum(kib(read(f"/proc/{p}/status"), "VmRSS") for p in descendants(self.pid))
            self.office_peak = max(self.office_peak, office)
            try:
                folders = sum(1 for _ in os.scandir(self.out))
            except OSError:
                folders = 0
            self.samples.append((time.monotonic() - start, kib(status, "VmRSS"),
                                 kib(status, "VmHWM"), office, folders))
            time.sleep(0.25)


def cut(cli, tree, out, jobs, expected, count):
    """One run of varnik-cli over the tree: prints its figures, returns (time, varnik-cli's
    peak, its LibreOffices' peak, documents not as expected)."""
    print(f"\n== --jobs {jobs}")
    began = time.monotonic()
    run = subprocess.Popen([cli, "split", "--every", "2", "--naming", "range", "--jobs", str(jobs),
                            "--export", out, tree],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    sampler = Sampler(run.pid, out)
    sampler.start()
    stdout, stderr = run.communicate()
    sampler.done = True
    sampler.join()
    elapsed = time.monotonic() - began

    reported, wrong = {}, []
    for line in stdout.splitlines():
        status, folder, path = line.split("\t")
        reported[path] = (status, folder)
    for path, (kind, status, pieces) in sorted(expected.items()):
        if path not in reported:
            wrong.append(f"not reported: {path}")
            continue
        got, folder = reported[path]
        if got != status:
            wrong.append(f"{kind} {path}: {got}, expected {status}")
        elif status == "Done":
            made = [n for n in os.listdir(folder) if not n.startswith(".")]
            if len(made) != pieces or any(".part~" in n for n in made):
                wrong.append(f"{kind} {path}: pieces {sorted(made)}, expected {pieces}")
    for path in reported:
        if path not in expected:
            wrong.append(f"reported but not made: {path}")
    listed = [line.split("\t")[2] for line in stdout.splitlines()]
    if listed != sorted(listed, key=lambda p: order_key(tree, p)):
        wrong.append("the lines are not in the list's order")

    by_status = collections.Counter(status for status, _ in reported.values())
    by_kind = collections.Counter((kind, reported.get(p, ("missing",))[0])
                                  for p, (kind, _, _) in expected.items())
    print(f"run: exit status {run.returncode}, {elapsed:.1f} s, {len(reported)} documents reported")
    print("by status: " + ", ".join(f"{s} {n}" for s, n in sorted(by_status.items())))
    print("by kind: " + ", ".join(f"{k} {s} {n}" for (k, s), n in sorted(by_kind.items())))
    print(f"standard error: {len(stderr.splitlines())} lines")
    samples = sampler.samples
    peak = samples[-1][2] if samples else 0
    if samples:
        print(f"peak RSS: varnik-cli {peak / 1024:.1f} MiB, "
              f"its LibreOffices together {sampler.office_peak / 1024:.1f} MiB")
        marks = [m for m in (100, 250, 500, 750, 1000) if m <= count]
        for mark in marks:
            at = next((s for s in samples if s[4] >= mark), None)
            if at:
                print(f"RSS after {mark} documents cut ({at[0]:.0f} s): varnik-cli "
                      f"{at[1] / 1024:.1f} MiB, LibreOffice {at[3] / 1024:.1f} MiB")
        last = samples[-1]
        print(f"RSS at the last sample ({last[4]} output folders, {last[0]:.0f} s): "
              f"varnik-cli {last[1] / 1024:.1f} MiB")
    if wrong:
        print(f"{len(wrong)} documents not as expected:")
        for line in wrong[:30]:
            print("  " + line)
    else:
        print("every document reported as expected, in list order; every good one Done with its "
              "pieces")
    return elapsed, peak, sampler.office_peak, len(wrong)


def order_key(tree, path):
    """Where varnik-cli lists a file of the tree: each folder's entries in name order (bytes),
    a subfolder's files where the subfolder's name falls."""
    return [part.encode() for part in os.path.relpath(path, tree).split(os.sep)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--jobs", type=int, nargs="+", default=[1, os.cpu_count() or 1])
    parser.add_argument("--work", default="build/batch")
    parser.add_argument("--build", default="build/default")
    args = parser.parse_args()
    cli = os.path.join(args.build, "bin", "varnik-cli")
    tree_maker = os.path.join(args.build, "bench", "batch_tree")
    for program in (cli, tree_maker):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the default preset first (scripts/build)")

    shutil.rmtree(args.work, ignore_errors=True)
    tree = os.path.join(args.work, "tree 文档")
    os.makedirs(args.work)
    began = time.monotonic()
    listing = subprocess.run([tree_maker, tree, str(args.count)], check=True,
                             capture_output=True, text=True).stdout
    expected = {}
    for line in listing.splitlines():
        path, kind, status, pieces = line.split("\t")
        expected[os.path.abspath(path)] = (kind, status, int(pieces))
    print(f"tree: {len(expected)} documents made in {time.monotonic() - began:.1f} s; "
          f"{os.cpu_count()} processor cores")

    results = []
    for jobs in dict.fromkeys(args.jobs):
        out = os.path.join(args.work, f"out 输出 {jobs}")
        os.makedirs(out)
        results.append((jobs, *cut(cli, tree, out, jobs, expected, args.count)))

    print(f"\n{'--jobs':>6} {'time':>9} {'per document':>13} {'varnik-cli peak':>16} "
          f"{'LibreOffices peak':>18}")
    for jobs, elapsed, peak, office, _ in results:
        print(f"{jobs:>6} {elapsed:>7.1f} s {1e3 * elapsed / len(expected):>10.1f} ms "
              f"{peak / 1024:>12.1f} MiB {office / 1024:>14.1f} MiB")
    return 1 if any(wrong for *_, wrong in results) else 0


if __name__ == "__main__":
    sys.exit(main())
