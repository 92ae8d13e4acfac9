"""Starts a program on the slave side of a fresh pseudo terminal of 80 x 25, as a terminal would: its own
session with the pty as controlling terminal, TERM=xterm-256color, a UTF-8 locale, nothing else of our
environment but PATH, HOME and USER."""
import fcntl, os, struct, termios


def start(cmd, cwd, rows=25, cols=80):
    """Forks and runs `cmd` in `cwd`; returns (pid, master fd)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', rows, cols, 0, 0))
    env = {k: v for k, v in os.environ.items() if k in ('PATH', 'HOME', 'USER')}
    env.update(TERM='xterm-256color', LANG='C.UTF-8', LC_ALL='C.UTF-8')
    pid = os.fork()
    if pid == 0:
        os.setsid()
        os.close(master)
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.chdir(cwd)
        os.execvpe(cmd[0], cmd, env)
    os.close(slave)
    return pid, master
