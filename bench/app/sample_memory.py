#!/usr/bin/env python3
"""Samples the resident memory of the application's processes (the native
process and WebKit's web, network and GPU processes) in process group GROUP
every 10 ms until the file STOP appears (or its folder goes); prints the first sample and the peak
of their sum, in KiB. Shared pages are counted once per process, so the sum
overstates the total.

    sample_memory.py GROUP STOP
"""
import os
import subprocess
import sys
import time

NAMES = ('korva', 'WebKitWebProces', 'WebKitNetworkPr', 'WebKitGPUProces')


def main(group, stop):
    first, peak = None, 0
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
            if fields.get('Name', '').strip() in NAMES and 'VmRSS' in fields:
                total += int(fields['VmRSS'].split()[0])
        first = total if first is None else first
        peak = max(peak, total)
        time.sleep(0.01)
    print(first, peak)


if __name__ == '__main__':
    main(*sys.argv[1:])
