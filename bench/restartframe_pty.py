#!/usr/bin/env python3
"""The file manager started again on its saved layout (ZKF.WIN and ZKF.SCR, as the run
cycle starts it after a program it ran) with a window on a big directory, in an 80x25
pseudo-terminal: the time to the first frame, and to the first key acted on (Alt+F typed as
soon as the first frame shows: its pull-down opens once the windows are listed).
Usage: bench/restartframe_pty.py [build/dist] [FILES] [RUNS]
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from ptyrun import spawn, stop

DIST = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "dist"))
FILES = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 7
FIRST = b"FILE00~1"  # the saved window's first file: only the saved screen has it so soon
LISTED = b"Backup"  # the first item of the File pull-down


def prepare(root):
    """C:\\BIG with FILES files, and the layout and screen a first run saved on leaving."""
    big = os.path.join(root, "C", "BIG")
    os.makedirs(big)
    os.makedirs(os.path.join(root, "C", "W"))
    for i in range(FILES):
        with open(os.path.join(big, f"file{i:06d}.txt"), "wb"):
            pass
    keys = os.path.join(root, "keys")
    with open(keys, "w") as f:
        f.write("Alt+X\n")
    env = dict(os.environ, ZKCONSOLE="headless", ZKKEYS=keys, ZKDRIVES=f"C={root}/C;E={DIST}",
               ZKCODEPAGE="437")
    subprocess.run([os.path.join(DIST, "ZKFRUN.EXE"), "C:\\W"], env=env, cwd=big, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in ("ZKF.WIN", "ZKF.SCR"):
        if not os.path.exists(os.path.join(root, "C", "W", name)):
            sys.exit(f"the first run saved no {name}")


def restart(env, cwd):
    pid, fd = spawn(["ZKFRUN.EXE", "C:\\W"], env, cwd=cwd, path=os.path.join(DIST, "ZKFRUN.EXE"))
    t0 = time.monotonic()
    seen = b""
    first = listed = None
    while time.monotonic() - t0 < 30 and listed is None:
        r, _, _ = select.select([fd], [], [], 0.05)
        if not r:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        seen += data
        now = time.monotonic() - t0
        if first is None and FIRST in seen:
            first = now
            os.write(fd, b"\x1bf")
        if LISTED in seen:
            listed = now
    stop(pid, fd)
    return first, listed


def main():
    root = tempfile.mkdtemp(prefix="zkbench-restart-")
    try:
        prepare(root)
        env = dict(os.environ, TERM="xterm-256color", ZKDRIVES=f"C={root}/C;E={DIST}", ZKCODEPAGE="437")
        env.pop("ZKCONSOLE", None)
        env.pop("ZKKEYS", None)
        runs = [restart(env, os.path.join(root, "C")) for _ in range(RUNS)]
        firsts = sorted(f for f, _ in runs if f is not None)
        listeds = sorted(l for _, l in runs if l is not None)
        if not firsts or not listeds:
            print("restart: no frame seen")
            return 1

        def med(v):
            return v[len(v) // 2] * 1000

        print(f"restart on a saved layout, a window of {FILES} files ({RUNS} runs):")
        print(f"  first frame:           median {med(firsts):7.1f} ms (best {firsts[0] * 1000:.1f})")
        print(f"  first key acted on:    median {med(listeds):7.1f} ms (best {listeds[0] * 1000:.1f})")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
