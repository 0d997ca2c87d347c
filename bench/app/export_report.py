#!/usr/bin/env python3
"""Summarises bench/app/export.sh: the runner's table of files and memory and
the page's events, one events file per wallpaper (events-<id>.jsonl)."""
import json
import re
import statistics
import sys
from collections import defaultdict


def main(results_path, event_paths):
    events = {}
    for path in event_paths:
        wallpaper = re.search(r'events-(.+)\.jsonl$', path).group(1)
        with open(path) as lines:
            events[wallpaper] = [json.loads(line) for line in lines if line.strip()]

    runs = defaultdict(list)
    seen = defaultdict(int)
    with open(results_path) as table:
        for line in table:
            wallpaper, size, _run, clicked, born, modified, renamed, before, peak = line.rstrip('\n').split('\t')
            n = seen[wallpaper]
            seen[wallpaper] += 1
            page = events[wallpaper]
            click = [e for e in page if e['event'] == 'click'][n]
            encoded = [e for e in page if e['event'] == 'encoded'][n]
            convert = [e for e in page if e['event'] == 'convert'][n]
            assert click['size'] == size, (wallpaper, n, click, size)
            born, modified, renamed = (float(t) * 1000 for t in (born, modified, renamed))
            runs[(wallpaper, size)].append({
                'input': click['at'] - float(clicked) * 1000,
                'render': encoded['rendered'] - click['at'],
                'encode': encoded['at'] - encoded['rendered'],
                'transfer': born - encoded['at'],
                'array': convert['arrayFrom'],
                'json': convert['json'],
                'write': renamed - born,
                'total': renamed - click['at'],
                'png_mib': encoded['size'] / 2**20,
                'json_mib': convert['jsonLength'] / 2**20,
                'before_mib': int(before) / 1024,
                'peak_mib': int(peak) / 1024,
            })

    columns = ['total', 'render', 'encode', 'transfer', 'array', 'json', 'write',
               'png_mib', 'json_mib', 'before_mib', 'peak_mib']
    print('| wallpaper | size | runs | click → file (ms) | render | PNG encoding | transfer | of which number array | '
          'of which JSON text | native write | PNG (MiB) | JSON (MiB) | memory before (MiB) | peak memory (MiB) |')
    print('|---|---|---:|' + '---:|' * len(columns))
    for (wallpaper, size), rows in runs.items():
        medians = [statistics.median(r[c] for r in rows) for c in columns]
        cells = [f'{m:.0f}' if i < 7 else f'{m:.1f}' for i, m in enumerate(medians)]
        print(f'| {wallpaper} | {size} | {len(rows)} | ' + ' | '.join(cells) + ' |')
    print()
    for (wallpaper, size), rows in runs.items():
        print(f"{wallpaper} {size}, first run in a fresh process: memory before {rows[0]['before_mib']:.1f} MiB, "
              f"peak {rows[0]['peak_mib']:.1f} MiB")
    print('input latency (xdotool click → page event), median ms:',
          f"{statistics.median(r['input'] for rows in runs.values() for r in rows):.1f}")


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2:])
