#!/usr/bin/env python3
"""Samples the resident memory of the application's processes (the native
process and WebKit's web, network and GPU processes) in process group GROUP
every 10 ms until the file STOP appears (or its folder goes); prints the first sample and the peak
of their sum, in KiB. Shared pages are counted once per process, so the sum
overstates the total. Each process's own first sample and peak go to
standard error.

    sample_memory.py GROUP STOP
"""
import os
import subprocess
import sys
import time

NAMES = ('korva', 'WebKitWebProces', 'WebKitNetworkPr', 'WebKitGPUProces')


def main(group, stop):
    first, peak = None, 0
    own = {}  # pid → [name, first, peak]
    # The processes stay the same while one picture is made: listed once, not per sample.
    pids = subprocess.run(['pgrep', '-g', group], capture_output=True, text=True).stdout.split()
    folder = os.path.dirname(os.path.abspath(stop))
    # Also ends when the stop file's folder goes (the runner failed and cleaned up).
    while not os.path.exists(stop) and os.path.isdir(folder):
        total = 0
        for pid in pids:
            try:
                with open(f'/proc/{pid}/status') as status:
                    fields = dict(line.split(':', 1) for line in status if ':' in line)
            except OSError:
                continue
            name = fields.get('Name', '').strip()
            if name in NAMES and 'VmRSS' in fields:
                rss = int(fields['VmRSS'].split()[0])
                total += rss
                seen = own.setdefault(pid, [name, rss, rss])
                seen[2] = max(seen[2], rss)
        first = total if first is None else first
        peak = max(peak, total)
        time.sleep(0.01)
    print(first, peak)
    for name, own_first, own_peak in own.values():
        print(f'  {name}: {own_first // 1024} → {own_peak // 1024} MiB', file=sys.stderr)


if __name__ == '__main__':
    main(*sys.argv[1:])
