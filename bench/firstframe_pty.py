#!/usr/bin/env python3
"""Time to the first frame of the file manager in a pseudo-terminal that answers none of
the start-up queries (kitty keys, synchronized output, device attributes), beside a pty
that answers them at once. Before, a silent terminal cost a 150 ms wait at every start.
Usage: bench/firstframe_pty.py [build/dist] [RUNS]
"""
import os
import select
import shutil
import sys
import tempfile
import time

from ptyrun import spawn, stop

DIST = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "dist"))
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 9
MARK = b"F10"  # the key bar: drawn with the first frame


def first_frame(env, answer):
    pid, fd = spawn(["ZKFRUN.EXE", "C:\\W"], env, path=os.path.join(DIST, "ZKFRUN.EXE"))
    t0 = time.monotonic()
    seen = b""
    took = None
    answered = False
    while time.monotonic() - t0 < 5:
        r, _, _ = select.select([fd], [], [], 0.05)
        if not r:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        seen += data
        if answer and not answered and b"\x1b[c" in seen:
            os.write(fd, b"\x1b[?62;22c")
            answered = True
        if MARK in seen:
            took = time.monotonic() - t0
            break
    stop(pid, fd)
    return took


def main():
    root = tempfile.mkdtemp(prefix="zkbench-frame-")
    try:
        os.makedirs(os.path.join(root, "C", "W"))
        env = dict(os.environ, TERM="xterm-256color", ZKDRIVES=f"C={root}/C;E={DIST}", ZKCODEPAGE="437")
        env.pop("ZKCONSOLE", None)
        os.chdir(os.path.join(root, "C"))
        for answer in (False, True):
            times = sorted(t for t in (first_frame(env, answer) for _ in range(RUNS)) if t is not None)
            if not times:
                print("first frame: never shown")
                return 1
            what = "answers the device-attributes query" if answer else "answers nothing"
            print(f"first frame, terminal that {what}: median {times[len(times) // 2] * 1000:.1f} ms"
                  f" (best {times[0] * 1000:.1f}, {len(times)} runs)")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
