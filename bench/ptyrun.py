"""Benchmark support: a program in an 80x25 pseudo-terminal, started and ended."""
import fcntl
import os
import pty
import signal
import struct
import termios


def spawn(argv, env, cwd=None, path=None):
    """Starts argv (the program at path, else argv[0]) in a new 80x25 pseudo-terminal; its
    pid and the terminal's fd."""
    pid, fd = pty.fork()
    if pid == 0:
        if cwd is not None:
            os.chdir(cwd)
        os.execve(path or argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def stop(pid, fd, sig=signal.SIGTERM):
    """Ends the program (gone already is fine) and closes its terminal."""
    try:
        os.kill(pid, sig)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
