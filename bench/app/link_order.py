#!/usr/bin/env python3
"""Writes app/link_order.txt: the functions of `ueber` that a start and usual typing run, for the linker to
place side by side. The kernel maps a program's code in blocks of 64 kB around each page it touches, so code
spread over the whole executable makes nearly all of it resident; packed together, a start maps a fraction.

The list comes from callgrind (exact, independent of the machine's load): a first start in an empty directory,
a usual start, then a session that types into the payee's name and the amount. What the starts run comes first,
the rest of the session after it, each sorted by name so that the file changes little from run to run. A stale
list costs nothing but memory: the linker skips names it does not find.

Usage, after a Release build:  python3 bench/app/link_order.py [--build build-rel] [--out app/link_order.txt]
"""
import argparse, bisect, os, shutil, signal, subprocess, sys, tempfile

from keys_vs_dialog import BS, LEFT, LETTERS, PGDN, RIGHT, TAB, Prog


def symbols(exe):
    """The executable's code symbols as (start, end, mangled name), sorted by start."""
    out = subprocess.run(['nm', '--defined-only', '-S', exe], capture_output=True, text=True, check=True).stdout
    syms = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in 'tTwW':
            start = int(parts[0], 16)
            syms.append((start, start + int(parts[1], 16), parts[3]))
    return sorted(syms)


def functions(cmd, cwd, steps, end, syms):
    """Names of the symbols whose code ran under callgrind. By address, not by callgrind's function names:
    those fold a function's cold part (its own symbol, e.g. the landing pads an exception runs) into it."""
    out = os.path.join(cwd, 'callgrind.out')
    p = Prog(['valgrind', '--tool=callgrind', '--dump-instr=yes', '--compress-pos=no', '--compress-strings=no',
              '--callgrind-out-file=' + out] + cmd, cwd)
    p.collect(3.0, limit=60)
    for k in steps:
        os.write(p.fd, k)
        p.collect(0.3, limit=10)
    p.finish(end)
    starts = [s[0] for s in syms]
    names, ob = set(), None
    with open(out) as f:
        for line in f:
            if line.startswith('ob='):
                ob = line[3:].strip()
            elif line.startswith('0x') and ob == cmd[0]:
                address = int(line.split()[0], 16)  # relative to where the executable was loaded
                i = bisect.bisect_right(starts, address) - 1
                if i >= 0 and address < syms[i][1]:
                    names.add(syms[i][2])
    os.unlink(out)
    return names


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default=os.environ.get('UEBER_BUILD', 'build-rel'))
    ap.add_argument('--out', default=os.path.join(here, '..', '..', 'app', 'link_order.txt'))
    args = ap.parse_args()
    ueber = os.path.abspath(os.path.join(args.build, 'app', 'ueber'))
    if not os.access(ueber, os.X_OK):
        sys.exit(f'{ueber} missing: build Release first')
    if not shutil.which('valgrind'):
        sys.exit('valgrind is not installed')
    letters = [bytes([c]) for c in LETTERS]
    typing = ([TAB] + letters + [LEFT] * 3 + [RIGHT] * 3 + [BS] * 3 + [TAB, b'12345678', PGDN]
              + [str(d).encode() for d in range(1, 7)] + [BS] * 3)
    with tempfile.TemporaryDirectory() as cwd:
        syms = symbols(ueber)
        start = functions([ueber], cwd, [], signal.SIGTERM, syms)  # a first start: creates the data files
        start |= functions([ueber], cwd, [], signal.SIGTERM, syms)
        session = functions([ueber], cwd, typing, b'\x1bx', syms)
    with open(args.out, 'w') as f:
        f.writelines(n + '\n' for n in sorted(start) + sorted(session - start))
    print(f'{os.path.normpath(args.out)}: {len(start)} functions of the start, {len(session - start)} more of typing')


if __name__ == '__main__':
    main()
