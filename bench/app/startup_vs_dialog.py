#!/usr/bin/env python3
"""Start-up of ueber to its title screen, side by side with `dialog --infobox` (an ncurses program that draws
one box), each in its own pseudo terminal of 80 x 25 with TERM=xterm-256color, alternating run by run.

Figures: spawn to the last byte of the first screen (the last byte before 200 ms of quiet), CPU time, and peak
RSS (/usr/bin/time's %M, the program's own peak). ueber runs in a fresh directory every time: with its two data
files in place (a usual start), and with --first-start in an empty one, so that it creates them too.

Usage, after a Release build:  python3 bench/app/startup_vs_dialog.py [--build build-rel] [--rounds 20] [--first-start]
"""
import argparse, os, select, shutil, signal, statistics, sys, tempfile, time

import pty_start


def run(cmd, cwd, quiet=0.2, limit=10.0):
    peak = os.path.join(cwd, '.peak-rss')
    cmd = ['/usr/bin/time', '-f', '%M', '-o', peak] + cmd
    start = time.perf_counter()
    pid, master = pty_start.start(cmd, cwd)
    last, total, exited = None, 0, False
    while time.perf_counter() - start < limit:
        r, _, _ = select.select([master], [], [], quiet)
        if not r:
            if last is not None:
                break
            continue
        try:
            data = os.read(master, 65536)
        except OSError:
            exited = True
            break
        if not data:
            exited = True
            break
        total += len(data)
        last = time.perf_counter()
    if not exited:  # the program, not time: time then reports and ends
        try:
            with open(f'/proc/{pid}/task/{pid}/children') as f:
                for child in f.read().split():
                    os.kill(int(child), signal.SIGTERM)
        except OSError:
            os.kill(pid, signal.SIGTERM)
    # Drain what the program writes while it ends, so that it never blocks on a full pty.
    while True:
        r, _, _ = select.select([master], [], [], 0.05)
        if not r:
            done, status, ru = os.wait4(pid, os.WNOHANG)
            if done:
                break
            continue
        try:
            if not os.read(master, 65536):
                pass
        except OSError:
            _, status, ru = os.wait4(pid, 0)
            break
    os.close(master)
    with open(peak) as f:
        rss = [int(l) for l in f.read().split() if l.isdigit()]
    return {'ms': (last - start) * 1e3 if last else None, 'bytes': total,
            'cpu_ms': (ru.ru_utime + ru.ru_stime) * 1e3, 'rss_kb': rss[-1] if rss else None}


def med(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else float('nan')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default=os.environ.get('UEBER_BUILD', 'build-rel'))
    ap.add_argument('--rounds', type=int, default=20)
    ap.add_argument('--first-start', action='store_true', help='start ueber in an empty directory')
    args = ap.parse_args()
    ueber = os.path.abspath(os.path.join(args.build, 'app', 'ueber'))
    if not os.access(ueber, os.X_OK):
        sys.exit(f'{ueber} missing: build Release first')
    if not shutil.which('dialog'):
        sys.exit('dialog is not installed (Debian package dialog)')
    progs = [('ueber', [ueber]), ('dialog --infobox', ['dialog', '--infobox', 'hi', '5', '20'])]
    res = {name: [] for name, _ in progs}
    for rnd in range(args.rounds):
        for name, cmd in (progs if rnd % 2 == 0 else progs[::-1]):
            with tempfile.TemporaryDirectory() as cwd:
                if name == 'ueber' and not args.first_start:
                    with open(os.path.join(cwd, 'BANKVERB.DAT'), 'wb') as f:
                        f.write(b''.join(b'%02d  MUSTER\r\n' % k for k in range(1, 51)))
                    with open(os.path.join(cwd, 'BANKNAME.DAT'), 'wb') as f:
                        f.write(b' ' * 64 + b'00\r\n')
                res[name].append(run(cmd, cwd))
    print(f'# start-up to the first screen, {args.rounds} rounds, medians'
          f'{" (ueber: first start, creating its files)" if args.first_start else ""}')
    for name, rs in res.items():
        print(f'{name:18s} first screen {med([r["ms"] for r in rs]):7.2f} ms   cpu {med([r["cpu_ms"] for r in rs]):6.2f} ms'
              f'   peak RSS {med([r["rss_kb"] for r in rs]) / 1024:5.2f} MB   bytes {med([r["bytes"] for r in rs]):.0f}')
    a, b = res['ueber'], res['dialog --infobox']
    ratios = [x['ms'] / y['ms'] for x, y in zip(a, b) if x['ms'] and y['ms']]
    print(f'ratio ueber / dialog, run by run: median {med(ratios):.2f}, min {min(ratios):.2f}, max {max(ratios):.2f}')


if __name__ == '__main__':
    main()
