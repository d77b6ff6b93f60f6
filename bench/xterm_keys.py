#!/usr/bin/env python3
"""A highlight move and a pull-down opened, in xterm with real X key events, beside mc in
the same run: bytes sent to the terminal per key and key to frame (median, p90), timed by a
proxy between xterm and the program. The same again in a plain pseudo-terminal (no X),
where both programs run at once and take each key in turn.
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


def measure(progs):
    """Down and Up in turn (the highlight moves between the first two lines), then the
    pull-down opened and closed, each key pressed in every program of progs in turn, so
    that a change in the machine's load falls on all of them alike: {which: Results}."""
    got = {which: (tm.Result(), tm.Result(), tm.Result()) for which in progs}
    for _ in range(REPEATS):
        for which, prog in progs.items():
            down, up, _ = got[which]
            down.add(*prog.key("Down"))
            up.add(*prog.key("Up"))
    for _ in range(REPEATS):
        for which, prog in progs.items():
            opener, closers = PULL[which]
            got[which][2].add(*prog.key(opener))
            for k in closers:
                prog.key(k, wait=1.0)
            time.sleep(0.05)
    return got


def run(mode, make, have_mc, suite, mc, together):
    """Both programs measured; together: at once, key by key in turn, else one after the
    other (X key events go to one window: the keyboard is not moved between keys)."""
    empty = (tm.Result(), tm.Result(), tm.Result())
    got, progs = {"suite": empty, "mc": empty}, {}
    try:
        for which, (argv, env, cwd) in (("suite", suite), ("mc", mc)):
            if which == "mc" and not have_mc:
                continue
            prog = started(lambda: make(argv, env, cwd))
            if prog is None:
                print(f"{mode}: {which} drew no frame or took no keys: skipped")
            elif together:
                progs[which] = prog
            else:
                try:
                    got.update(measure({which: prog}))
                finally:
                    prog.stop()
        if together:
            got.update(measure(progs))
    finally:
        for prog in progs.values():
            prog.stop()
    s, m = got["suite"], got["mc"]
    rows = [("highlight Down (40 files)", s[0], m[0]), ("highlight Up", s[1], m[1]),
            ("pull-down: Alt+F / mc F9", s[2], m[2])]
    how = "key by key in turn" if together else "one after the other"
    print(f"== {mode} ({how}): key at the program's terminal to frame, {REPEATS} presses each,"
          f" load {tm.load()}")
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
            run("xterm under Xvfb", lambda a, e, d: tm.XtermProgram(xs, a, e, d, root), have_mc, suite, mc,
                together=False)
        else:
            print("xterm: no virtual X server (Xvfb, xterm and xdotool needed): skipped")
        run("plain pseudo-terminal", tm.PtyProgram, have_mc, suite, mc, together=True)
    finally:
        if xs:
            xs.close()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
