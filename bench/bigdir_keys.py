#!/usr/bin/env python3
"""Big directories beside mc, in the same run and the same way for both: the directory
opened to its first frame, and keys in it (Down, PgDn, to the last entry, Up, to the first
entry), key to frame through a pseudo-terminal (median, p90) with the bytes each key sent.
Both programs run at once and take each key in turn.
Usage: bench/bigdir_keys.py [build/dist] [COUNTS...]  (default 100000; ZKBENCH_MILLION=1
adds 1000000). ZKBENCH_ROUNDS sets the presses of each key (default 50).
"""
import os
import shutil
import sys
import tempfile

import termmeter as tm

DIST = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "dist"))
COUNTS = [int(a) for a in sys.argv[2:]] or [100000] + ([1000000] if os.environ.get("ZKBENCH_MILLION") else [])
ROUNDS = int(os.environ.get("ZKBENCH_ROUNDS", "50"))

# What each program calls the keys, and what its listing draws first (the first file's
# name; set for each directory).
KEYMAP = {"suite": {"Last": "Ctrl+PgDn", "First": "Ctrl+PgUp"}, "mc": {"Last": "End", "First": "Home"}}
MARKER = {}
ROUND = ["Down", "PgDn", "Last", "Up", "First"]
SHOWN = {"Last": "Ctrl+PgDn / mc End", "First": "Ctrl+PgUp / mc Home"}


def opens(setups, runs):
    """Each program started on the directory runs times, the programs in turn (so that the
    machine's load falls on both alike): {which: Result}."""
    took = {which: tm.Result() for which in setups}
    for _ in range(runs):
        for which, (argv, env, cwd) in setups.items():
            prog = tm.PtyProgram(argv, env, cwd)
            try:
                took[which].add(*prog.frame_with(MARKER[which]))
            finally:
                prog.stop()
    return took


def keys(setups):
    """Every program started on the directory at once, then each key pressed in each in
    turn: {which: {key: Result}}."""
    got = {which: {k: tm.Result() for k in ROUND} for which in setups}
    progs = {}
    try:
        for which, (argv, env, cwd) in setups.items():
            prog = tm.PtyProgram(argv, env, cwd)
            progs[which] = prog
            if prog.frame_with(MARKER[which])[0] is None:
                print(f"{which} drew no frame: its keys are skipped")
                del progs[which]
                prog.stop()
        for _ in range(ROUNDS):
            for k in ROUND:
                for which, prog in progs.items():
                    got[which][k].add(*prog.key(KEYMAP[which].get(k, k), wait=30.0))
    finally:
        for prog in progs.values():
            prog.stop()
    return got


def make(parent, name, n, fmt):
    d = os.path.join(parent, name)
    os.makedirs(d)
    for i in range(1, n + 1):
        os.close(os.open(os.path.join(d, fmt % i), os.O_CREAT | os.O_WRONLY, 0o644))
    return d


def main():
    have_mc = tm.ensure_mc()
    for n in COUNTS:
        root = tempfile.mkdtemp(prefix="zkbench-bigdir-")
        try:
            c = os.path.join(root, "C")
            empty = os.path.join(root, "empty")
            os.makedirs(empty)
            runs = 5 if n <= 100000 else 3
            rows = []
            # Short names are their own DOS names; long ones need aliases.
            short = make(c, f"S{n}", n, "F%07d.TXT")
            suite, mc = tm.programs(DIST, root, c, short, empty)
            MARKER.update(suite=b"F0000001", mc=b"F0000001")
            took = opens({"suite": suite, **({"mc": mc} if have_mc else {})}, runs)
            rows.append((f"open, short 8.3 names ({runs} runs)", took["suite"], took.get("mc", tm.Result())))
            shutil.rmtree(short)
            big = make(c, f"D{n}", n, "file%07d.txt")
            suite, mc = tm.programs(DIST, root, c, big, empty)
            MARKER.update(suite=b"FILE0", mc=b"file0000001")
            setups = {"suite": suite, **({"mc": mc} if have_mc else {})}
            took = opens(setups, runs)
            rows.append((f"open, long names ({runs} runs)", took["suite"], took.get("mc", tm.Result())))
            got = keys(setups)
            nothing = {k: tm.Result() for k in ROUND}
            for k in ROUND:
                rows.append((f"key {SHOWN.get(k, k)}", got["suite"][k], got.get("mc", nothing)[k]))
            print(f"== {n} entries, keys among long names, {ROUNDS} presses of each, load {tm.load()}")
            tm.table(rows)
        finally:
            shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
