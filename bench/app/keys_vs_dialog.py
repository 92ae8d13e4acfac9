#!/usr/bin/env python3
"""ueber's keys side by side with `dialog --inputbox`, each in its own pseudo terminal of 80 x 25 with
TERM=xterm-256color, alternating key by key: the bytes each key makes the program send and the CPU time it
takes (from the kernel's schedstat). ueber types into the payee's name (letters, Left, Right, Backspace) and
the amount (digits and Backspace); dialog into its input line.

--callgrind counts user instructions instead (valgrind's callgrind, exact and independent of how busy the
machine is): per typed letter (a run with 80 letters against one with 40) and for the start-up (start,
first screen, SIGTERM), for both programs.

Usage, after a Release build:  python3 bench/app/keys_vs_dialog.py [--build build-rel] [--rounds 3] [--callgrind]
"""
import argparse, os, re, select, shutil, signal, statistics, sys, tempfile, time

import pty_start

LEFT, RIGHT, BS, TAB, PGDN = b'\x1b[D', b'\x1b[C', b'\x7f', b'\t', b'\x1b[6~'
LETTERS = b'abcdefghijklmnopqrs'


class Prog:
    """One program on the slave side of a fresh pty, started in `cwd`."""

    def __init__(self, cmd, cwd):
        self.pid, master = pty_start.start(cmd, cwd)
        self.fd = master
        self.app_cursor = False

    def collect(self, quiet, limit=30.0):
        data = bytearray()
        end = time.perf_counter() + limit
        while time.perf_counter() < end:
            r, _, _ = select.select([self.fd], [], [], quiet)
            if not r:
                break
            try:
                b = os.read(self.fd, 65536)
            except OSError:
                break
            if not b:
                break
            data += b
        if b'\x1b[?1h' in data:
            self.app_cursor = True
        return bytes(data)

    def cpu_ns(self):
        total = 0
        for tid in os.listdir(f'/proc/{self.pid}/task'):
            with open(f'/proc/{self.pid}/task/{tid}/schedstat') as f:
                total += int(f.read().split()[0])
        return total

    def key(self, k, quiet):
        if self.app_cursor and k[:2] == b'\x1b[' and len(k) == 3:
            k = b'\x1bO' + k[2:]  # as an xterm sends cursor keys in application mode
        c0 = self.cpu_ns()
        os.write(self.fd, k)
        out = self.collect(quiet)
        return len(out), (self.cpu_ns() - c0) / 1e3

    def finish(self, how):
        try:
            if isinstance(how, bytes):
                os.write(self.fd, how)
            else:
                os.kill(self.pid, how)
        except OSError:
            pass
        end = time.perf_counter() + 60
        while True:
            self.collect(0.05, limit=0.2)
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                break
            if time.perf_counter() > end:
                os.kill(self.pid, signal.SIGKILL)
        os.close(self.fd)


def plans():
    text = []
    for _ in range(3):
        text += [('letter', bytes([c])) for c in LETTERS]
        text += [('left', LEFT)] * 5 + [('right', RIGHT)] * 5 + [('backspace', BS)] * 19
    amount = []
    for _ in range(10):
        amount += [('digit', str(d).encode()) for d in range(1, 7)] + [('digit_bs', BS)] * 6
    return text, amount


def med(xs):
    return statistics.median(xs) if xs else float('nan')


def keys(args, ueber):
    text, amount = plans()
    res = {}
    for rnd in range(args.rounds):
        with tempfile.TemporaryDirectory() as cwd:
            a = Prog([ueber], cwd)
            b = Prog(['dialog', '--inputbox', 'Name', '10', '70'], cwd)
            a.collect(0.5)
            b.collect(0.5)
            a.key(TAB, 0.3)  # the title screen: on to the payee's name
            for phase, plan in (('text', text), ('amount', amount)):
                if phase == 'amount':
                    a.key(PGDN, 0.3)  # the last field: the amount
                for i, (kind, k) in enumerate(plan):
                    for name, p in ((('ueber', a), ('dialog', b)) if (i + rnd) % 2 == 0 else (('dialog', b), ('ueber', a))):
                        n, cpu = p.key(k, args.settle_ms / 1000)
                        res.setdefault(kind, {}).setdefault(name, []).append((n, cpu))
            a.finish(b'\x1bx')
            b.finish(signal.SIGTERM)
    print(f'# keys, ueber vs dialog --inputbox, {args.rounds} rounds, medians (bytes; CPU us)')
    for kind in ('letter', 'left', 'right', 'backspace', 'digit', 'digit_bs'):
        u, d = res[kind]['ueber'], res[kind]['dialog']
        ub, db = med([x[0] for x in u]), med([x[0] for x in d])
        uc, dc = med([x[1] for x in u]), med([x[1] for x in d])
        ratios = [x[1] / y[1] for x, y in zip(u, d) if y[1] > 0]
        print(f'{kind:10s} ueber {ub:5.1f} B {uc:7.1f} us   dialog {db:5.1f} B {dc:7.1f} us   '
              f'CPU ratio {uc / dc:5.2f} (key by key median {med(ratios):5.2f})')
    all_u = [x[1] for k in res for x in res[k]['ueber']]
    all_d = [x[1] for k in res for x in res[k]['dialog']]
    print(f'CPU per key, all keys: ueber {med(all_u):.1f} us, dialog {med(all_d):.1f} us, ratio {med(all_u) / med(all_d):.2f}')


def callgrind_total(path):
    with open(path) as f:
        for line in f:
            if line.startswith('summary:') or line.startswith('totals:'):
                return int(line.split()[1])
    return None


def counted(cmd, cwd, steps, end):
    """Instructions of `cmd` under callgrind: `steps` (keys, each followed by quiet) and then `end`."""
    out = os.path.join(cwd, 'callgrind.out')
    p = Prog(['valgrind', '--tool=callgrind', '--callgrind-out-file=' + out] + cmd, cwd)
    p.collect(3.0, limit=60)
    for k in steps:
        os.write(p.fd, k)
        p.collect(0.3, limit=10)
    p.finish(end)
    return callgrind_total(out)


def callgrind(args, ueber):
    if not shutil.which('valgrind'):
        sys.exit('valgrind is not installed')
    n = 40  # twice that fits either field
    letters = [bytes([LETTERS[i % len(LETTERS)]]) for i in range(2 * n)]
    peer = ['dialog', '--inputbox', 'Name', '10', '70']
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as cwd:
        first_start = counted([ueber], first, [], signal.SIGTERM)  # creates the data files
        counted([ueber], cwd, [], signal.SIGTERM)
        start = counted([ueber], cwd, [], signal.SIGTERM)
        peer_start = counted(['dialog', '--infobox', 'hi', '5', '20'], cwd, [], signal.SIGTERM)
        # Letters n + 1 to 2n: the start, the first letters and the end are the same in both runs.
        u1 = counted([ueber], cwd, [TAB] + letters[:n], b'\x1bx')
        u2 = counted([ueber], cwd, [TAB] + letters, b'\x1bx')
        d1 = counted(peer, cwd, letters[:n], b'\x1b')
        d2 = counted(peer, cwd, letters, b'\x1b')
    print('# user instructions (callgrind)')
    print(f'per typed letter: ueber {(u2 - u1) / n:,.0f}, dialog --inputbox {(d2 - d1) / n:,.0f}, '
          f'ratio {(u2 - u1) / (d2 - d1):.3f}')
    print(f'start-up to the first screen and SIGTERM: ueber {start:,} (first start {first_start:,}), '
          f'dialog --infobox {peer_start:,}, ratio {start / peer_start:.2f} (first start {first_start / peer_start:.2f})')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default=os.environ.get('UEBER_BUILD', 'build-rel'))
    ap.add_argument('--rounds', type=int, default=3)
    ap.add_argument('--settle-ms', type=int, default=40)
    ap.add_argument('--callgrind', action='store_true')
    args = ap.parse_args()
    ueber = os.path.abspath(os.path.join(args.build, 'app', 'ueber'))
    if not os.access(ueber, os.X_OK):
        sys.exit(f'{ueber} missing: build Release first')
    if not shutil.which('dialog'):
        sys.exit('dialog is not installed (Debian package dialog)')
    (callgrind if args.callgrind else keys)(args, ueber)


if __name__ == '__main__':
    main()
