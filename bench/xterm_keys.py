#!/usr/bin/env python3
"""A highlight move and a pull-down opened, in xterm with real X key events, beside mc in
the same run: bytes sent to the terminal per key and key to frame (median, p90), timed by a
proxy between xterm and the program. The same again in a plain pseudo-terminal (no X).
Usage: bench/xterm_keys.py [build/dist] [REPEATS]
"""
import os
import shutil
import sys
import tempfile
import time

import termmeter as tm

DIST = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "dist"))
REPEATS = int(sys.argv[2]) if len(sys.argv) > 2 else 60

# Per program: the key that opens a pull-down and the keys that close it again.
PULL = {"suite": ("Alt+F", ["Esc", "Esc"]), "mc": ("F9", ["F10"])}


def started(start):
    """The program drawn and taking keys (a Down and an Up, not counted), or None. A
    terminal whose keys never arrive is started again, three times at most."""
    for _ in range(3):
        prog = start()
        if prog.first_frame() is not None and prog.key("Down", wait=2.0)[0] is not None \
                and prog.key("Up", wait=2.0)[0] is not None:
            return prog
        prog.stop()
    return None


def measure(start, which):
    """Down and Up in turn (the highlight moves between the first two lines), then the
    pull-down opened and closed: the Results, or None when the program never drew."""
    prog = started(start)
    if prog is None:
        return None
    try:
        down, up, pull = tm.Result(), tm.Result(), tm.Result()
        for _ in range(REPEATS):
            down.add(*prog.key("Down"))
            up.add(*prog.key("Up"))
        opener, closers = PULL[which]
        for _ in range(REPEATS):
            pull.add(*prog.key(opener))
            for k in closers:
                prog.key(k, wait=1.0)
            time.sleep(0.05)
        return down, up, pull
    finally:
        prog.stop()


def run(mode, make, have_mc, suite, mc):
    got = {}
    for which, (argv, env, cwd) in (("suite", suite), ("mc", mc)):
        if which == "mc" and not have_mc:
            got[which] = (tm.Result(), tm.Result(), tm.Result())
            continue
        r = measure(lambda: make(argv, env, cwd), which)
        if r is None:
            print(f"{mode}: {which} drew no frame or took no keys: skipped")
            r = (tm.Result(), tm.Result(), tm.Result())
        got[which] = r
    s, m = got["suite"], got["mc"]
    rows = [("highlight Down (40 files)", s[0], m[0]), ("highlight Up", s[1], m[1]),
            ("pull-down: Alt+F / mc F9", s[2], m[2])]
    print(f"== {mode}: key at the program's terminal to frame, {REPEATS} presses each, load {tm.load()}")
    tm.table(rows)
    if any(r.events for _, a, b in rows for r in (a, b)):
        print(f"== {mode}: X key event (XTEST) to frame")
        tm.table(rows, events=True)


def main():
    root = tempfile.mkdtemp(prefix="zkbench-xterm-")
    xs = None
    try:
        c = os.path.join(root, "C")
        big, empty = os.path.join(c, "D"), os.path.join(root, "empty")
        os.makedirs(big)
        os.makedirs(empty)
        for i in range(1, 41):
            open(os.path.join(big, f"file{i}.txt"), "w").close()
        suite, mc = tm.programs(DIST, root, c, big, empty)
        have_mc = tm.ensure_mc()
        xs = tm.XServer()
        if xs.display:
            run("xterm under Xvfb", lambda a, e, d: tm.XtermProgram(xs, a, e, d, root), have_mc, suite, mc)
        else:
            print("xterm: no virtual X server (Xvfb, xterm and xdotool needed): skipped")
        run("plain pseudo-terminal", tm.PtyProgram, have_mc, suite, mc)
    finally:
        if xs:
            xs.close()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
