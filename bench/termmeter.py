"""Key to frame, timed through a pseudo-terminal: the bytes a program writes in answer to each
key and the time from the key's bytes reaching its terminal to the last byte of that answer.

An answer is a burst: output that ends once the program has been quiet for GAP seconds.
Two ways to drive a program:
- PtyProgram: the program in a plain pseudo-terminal of ours; keys are written into it.
- XtermProgram: the program inside xterm on a virtual X server, behind this file run as a
  proxy (`termmeter.py proxy LOG -- ARGV...`), which forwards bytes both ways and logs each
  chunk with its time; keys are real X key events from xdotool.
Times are CLOCK_MONOTONIC (time.monotonic_ns), the same clock in every process.
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time
import tty

GAP = 0.030  # quiet that ends a burst
ROWS, COLS = 25, 80

# Key: (bytes xterm sends, bytes with application cursor keys on, xdotool name).
KEYS = {
    "Down": (b"\x1b[B", b"\x1bOB", "Down"),
    "Up": (b"\x1b[A", b"\x1bOA", "Up"),
    "Home": (b"\x1b[H", b"\x1bOH", "Home"),
    "End": (b"\x1b[F", b"\x1bOF", "End"),
    "PgDn": (b"\x1b[6~", None, "Next"),
    "PgUp": (b"\x1b[5~", None, "Prior"),
    "Ctrl+PgDn": (b"\x1b[6;5~", None, "ctrl+Next"),
    "Ctrl+PgUp": (b"\x1b[5;5~", None, "ctrl+Prior"),
    "F9": (b"\x1b[20~", None, "F9"),
    "F10": (b"\x1b[21~", None, "F10"),
    "Alt+F": (b"\x1bf", None, "alt+f"),
    "Esc": (b"\x1b", None, "Escape"),
}


def now():
    return time.monotonic_ns() / 1e9


def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * len(v)))] if v else None


class Result:
    """What one key cost, over its repeats: seconds and bytes per press."""

    def __init__(self):
        self.times, self.sizes, self.events, self.lost = [], [], [], 0

    def add(self, took, size, event=None):
        """took: from the key's bytes at the program's terminal; event: from the X event."""
        if took is None:
            self.lost += 1
        else:
            self.times.append(took)
            self.sizes.append(size)
            if event is not None:
                self.events.append(event)

    def ms(self, p=0.5, events=False):
        t = percentile(self.events if events else self.times, p)
        return None if t is None else t * 1000

    def size(self, p=0.5):
        return percentile(self.sizes, p)


class PtyProgram:
    """A program in an 80x25 pseudo-terminal of ours that answers none of its queries."""

    def __init__(self, argv, env, cwd=None):
        self.t_start = now()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if cwd:
                os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.app_cursor = False
        self.tail = b""

    def _read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return None
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            return b""
        # Cursor keys are sent the way the program last asked for (DECCKM).
        seen = self.tail + data
        on, off = seen.rfind(b"\x1b[?1h"), seen.rfind(b"\x1b[?1l")
        if on != off:
            self.app_cursor = on > off
        self.tail = seen[-8:]
        return data

    def burst(self, gap=GAP, wait=5.0):
        """The next burst: (time of its last byte, bytes), or (None, 0) when none came."""
        last, size = None, 0
        deadline = now() + wait
        while True:
            data = self._read(gap if last is not None else max(0.0, deadline - now()))
            if data is None:
                return last, size
            if data == b"":
                return last, size
            last, size = now(), size + len(data)

    def first_frame(self, quiet=0.5, wait=120.0):
        """Seconds from the start to the last byte before the program went quiet."""
        last, _ = self.burst(gap=quiet, wait=wait)
        return None if last is None else last - self.t_start

    def frame_with(self, marker, gap=0.1, wait=300.0):
        """Seconds from the start to the end of the burst that drew marker, and the bytes
        sent until then; (None, 0) when it never came."""
        seen, size, deadline = b"", 0, now() + wait
        while now() < deadline:
            data = self._read(max(0.0, deadline - now()))
            if not data:
                break
            seen, size = seen[-len(marker):] + data, size + len(data)
            if marker in seen:
                t_marker = now()
                last, more = self.burst(gap=gap, wait=gap)
                return (last or t_marker) - self.t_start, size + more
        return None, 0

    def key(self, name, wait=5.0):
        plain, app, _ = KEYS[name]
        data = app if self.app_cursor and app else plain
        t0 = now()
        os.write(self.fd, data)
        last, size = self.burst(wait=wait)
        return (None, 0, None) if last is None else (last - t0, size, None)

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        for _ in range(100):
            if os.waitpid(self.pid, os.WNOHANG)[0]:
                break
            time.sleep(0.02)
        else:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.fd)


class XServer:
    """Xvfb on a display it picks itself; None when it cannot start."""

    def __init__(self):
        self.proc, self.display, self.keys = None, None, None
        if not all(shutil.which(t) for t in ("Xvfb", "xterm", "xdotool")):
            return
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while True:
            c = os.read(r, 1)
            if not c or c == b"\n":
                break
            number += c
        os.close(r)
        if number:
            self.display = ":" + number.decode()
            self.keys = xkeys(self.display)
        else:
            self.close()

    def close(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()
            self.proc = None


class XKeys:
    """Real key events through the XTEST extension on one open connection, so that the time
    of the event is known to the microsecond (no program started per key)."""

    MODS = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}

    def __init__(self, display):
        import ctypes as c
        self.c = c
        self.x, self.t = c.CDLL("libX11.so.6"), c.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype, self.x.XOpenDisplay.argtypes = c.c_void_p, [c.c_char_p]
        self.x.XStringToKeysym.restype, self.x.XStringToKeysym.argtypes = c.c_ulong, [c.c_char_p]
        self.x.XKeysymToKeycode.restype = c.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [c.c_void_p, c.c_ulong]
        self.t.XTestFakeKeyEvent.argtypes = [c.c_void_p, c.c_uint, c.c_int, c.c_ulong]
        self.x.XFlush.argtypes = [c.c_void_p]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise OSError("no X display")

    def send(self, combo):
        """Presses and releases combo ("Down", "alt+f", "ctrl+Next"); the time of the
        first press."""
        codes = [self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(self.MODS.get(n, n).encode()))
                 for n in combo.split("+")]
        t = now()
        for code in codes:
            self.t.XTestFakeKeyEvent(self.d, code, 1, 0)
        for code in reversed(codes):
            self.t.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x.XFlush(self.d)
        return t


def xkeys(display):
    """XKeys on display, or None where libX11/libXtst are missing (xdotool is used then)."""
    try:
        return XKeys(display)
    except OSError:
        return None


class XtermProgram:
    """A program inside xterm behind the proxy; keys are X key events into its window."""

    serial = 0

    def __init__(self, xserver, argv, env, cwd, logdir):
        XtermProgram.serial += 1
        self.env = dict(os.environ, DISPLAY=xserver.display)
        self.log = os.path.join(logdir, f"proxy{XtermProgram.serial}.log")
        open(self.log, "w").close()
        title = f"ZKBENCH{os.getpid()}_{XtermProgram.serial}"
        cmd = ["xterm", "-title", title, "-geometry", f"{COLS}x{ROWS}", "-e", sys.executable,
               os.path.abspath(__file__), "proxy", self.log, "--", *argv]
        xenv = dict(env, DISPLAY=xserver.display)
        self.t_start = now()
        self.proc = subprocess.Popen(cmd, env=xenv, cwd=cwd, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.events, self.offset, self.window = [], 0, None
        self.xkeys, self.streak = xserver.keys, 0
        for _ in range(100):
            out = self._x("search", "--onlyvisible", "--name", title)
            if out:
                self.window = out.split()[0]
                break
            time.sleep(0.1)
        self.focus()

    def focus(self):
        """Points at the window and gives it the keyboard: without a window manager a
        window mapped under a pointer that stays put may never get the keys."""
        if self.window:
            self._x("mousemove", "0", "0")
            self._x("mousemove", "--window", self.window, "100", "100")
            self._x("windowfocus", "--sync", self.window)

    def _x(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                              text=True).stdout.strip()

    def _poll(self):
        with open(self.log) as f:
            f.seek(self.offset)
            text = f.read()
        end = text.rfind("\n") + 1
        self.offset += end
        for line in text[:end].splitlines():
            kind, t, n = line.split()[:3]
            self.events.append((kind, int(t) / 1e9, int(n)))

    def burst(self, after, gap=GAP, wait=5.0, need_input=True):
        """Waits for the answer to what came in after `after`: (key time, last byte, bytes)."""
        deadline = now() + wait
        t_in, last, size, seen = None, None, 0, len(self.events)
        while now() < deadline:
            self._poll()
            for kind, t, n in self.events[seen:]:
                if kind == "I" and t_in is None and t >= after:
                    t_in = t
                elif kind == "O" and (t_in is not None or not need_input) and t >= after:
                    last, size = t, size + n
            seen = len(self.events)
            if last is not None and now() - last >= gap:
                return t_in, last, size
            time.sleep(0.002)
        return t_in, last, size

    def first_frame(self, quiet=1.0, wait=60.0):
        _, last, _ = self.burst(self.t_start, gap=quiet, wait=wait, need_input=False)
        return None if last is None else last - self.t_start

    def key(self, name, wait=5.0):
        """(seconds from the key's bytes at the program's terminal to the frame, bytes,
        seconds from the X key event to the frame). After three keys in a row that never
        arrived (or once xterm is gone) every key is lost at once, not after its wait."""
        if self.streak >= 3 or self.proc.poll() is not None:
            return None, 0, None
        for _ in range(2):
            if self.xkeys:
                t0 = self.xkeys.send(KEYS[name][2])
            else:
                t0 = now()
                self._x("key", KEYS[name][2])
            t_in, last, size = self.burst(t0, wait=wait)
            if t_in is not None:
                break
            self.focus()  # the key never reached the program: once more with the focus set
        self.streak = self.streak + 1 if t_in is None else 0
        if t_in is None or last is None:
            return None, 0, None
        return last - t_in, size, (last - t0 if self.xkeys else None)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def proxy(log, argv):
    """Runs argv on a pseudo-terminal of its own, the size of ours, forwarding both ways and
    logging each chunk: `I|O <monotonic ns> <bytes>`."""
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, size)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    out = open(log, "a", buffering=1)
    try:
        while True:
            r, _, _ = select.select([0, fd], [], [])
            if fd in r:
                try:
                    data = os.read(fd, 1 << 16)
                except OSError:
                    break
                if not data:
                    break
                t = time.monotonic_ns()
                os.write(1, data)
                out.write(f"O {t} {len(data)}\n")
            if 0 in r:
                data = os.read(0, 1 << 16)
                if not data:
                    break
                os.write(fd, data)
                out.write(f"I {time.monotonic_ns()} {len(data)} {data.hex()}\n")
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)


def ensure_mc():
    """True when mc is there, installed as root when missing; else says why in one line."""
    if shutil.which("mc"):
        return True
    if os.getuid() == 0:
        subprocess.run(["apt-get", "install", "-y", "-qq", "mc"], env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if shutil.which("mc"):
        return True
    print("mc is not installed and could not be installed: its figures are skipped")
    return False


def mc_home(root):
    """A HOME of its own for mc: pull-downs drop at F9 (as the suite's Alt+F does), nothing
    saved at exit, no question at F10."""
    home = os.path.join(root, "mchome")
    os.makedirs(os.path.join(home, ".config", "mc"), exist_ok=True)
    with open(os.path.join(home, ".config", "mc", "ini"), "w") as f:
        f.write("[Midnight-Commander]\ndrop_menus=true\nauto_save_setup=false\nconfirm_exit=false\n")
    return home


def programs(dist, root, drive_c, big, empty):
    """(argv, env, cwd) of the file manager and of mc showing the directory big; mc's other
    panel shows the empty directory, the file manager opens one window."""
    base = {k: v for k, v in os.environ.items() if not k.startswith("ZK")}
    base.update(TERM="xterm", LANG="C.UTF-8")
    work = os.path.join(drive_c, "W")
    os.makedirs(work, exist_ok=True)
    suite = (["ZKFRUN.EXE", "C:\\W"],
             dict(base, ZKDRIVES=f"C={drive_c};E={dist}", ZKCODEPAGE="437", ZKMEM="268435456"), big)
    suite[0][0] = os.path.join(dist, "ZKFRUN.EXE")
    mc = (["mc", "-u", big, empty], dict(base, HOME=mc_home(root)), big)
    return suite, mc


def table(rows, events=False):
    """Prints rows of (what, suite Result, mc Result) with medians, p90s and ratios; the
    times from the X key events when events is set."""
    def fmt(v, pattern):
        return "-" if v is None else format(v, pattern)

    def ratio(a, b):
        return "-" if a is None or b is None or b == 0 else f"{a / b:.2f}"

    print(f"{'what':<34} {'suite ms':>15} {'mc ms':>15} {'x mc':>5} {'suite B':>8} {'mc B':>7} {'x mc':>5}")
    print(f"{'':<34} {'median/p90':>15} {'median/p90':>15}")
    for what, s, m in rows:
        lost = f"  (lost: suite {s.lost}, mc {m.lost})" if s.lost or m.lost else ""
        sm, mm = s.ms(events=events), m.ms(events=events)
        print(f"{what:<34} {fmt(sm, '.2f'):>7}/{fmt(s.ms(0.9, events), '.2f'):<7} "
              f"{fmt(mm, '.2f'):>7}/{fmt(m.ms(0.9, events), '.2f'):<7} {ratio(sm, mm):>5} "
              f"{fmt(s.size(), 'd'):>8} {fmt(m.size(), 'd'):>7} {ratio(s.size(), m.size()):>5}{lost}")


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


if __name__ == "__main__" and len(sys.argv) > 3 and sys.argv[1] == "proxy" and sys.argv[3] == "--":
    proxy(sys.argv[2], sys.argv[4:])
