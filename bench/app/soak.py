#!/usr/bin/env python3
"""Runner side of bench/app/soak.sh.

  soak.py probe DOWNLOADS APPLIES TEMPLATE OUT   writes the page probe with its plan
  soak.py run CONFIG.json                        follows the page through the plan
  soak.py report RESULTS.tsv SVG                 prints the summary, draws the curves

`run` answers the page's probe (bench/app/soak_probe.js) through the flag
file, samples the resident memory of the application's processes before every
call and after the last, and checks what every call wrote: the PNG signature,
the IHDR size, the IEND chunk at the very end, the byte count the page encoded,
no other file left beside it. It stops at the first failure.
"""
import filecmp
import json
import os
import struct
import subprocess
import sys
import time

# Every pattern, light and dark; hills-stone has the largest PNG of the catalogue.
WALLPAPERS = ['hills-stone', 'wave-toxic-d', 'peaks-fire', 'arcs-neon-d', 'dunes-ocean', 'desert-blood-d',
              'hills-forest-d', 'wave-amber', 'peaks-cosmic-d', 'arcs-sunrise', 'dunes-purple-d', 'desert-charcoal']
SIZES = {'desktop': (3840, 2160), 'mobile': (1290, 2796)}
PROCESSES = {'korva': 'native', 'WebKitWebProces': 'web', 'WebKitNetworkPr': 'network'}
CALL_TIMEOUT_S = 300
IEND = b'\x00\x00\x00\x00IEND\xaeB`\x82'


def make_plan(downloads, applies):
    """Downloads and applies spread evenly, wallpapers in turn, download sizes alternating."""
    plan, done_downloads, done_applies = [], 0, 0
    total = downloads + applies
    for index in range(total):
        # Apply when the applies are behind their share of the calls so far.
        if done_applies < applies and (done_applies + 1) * total <= (index + 1) * applies:
            plan.append({'id': WALLPAPERS[index % len(WALLPAPERS)], 'kind': 'apply', 'size': 'desktop'})
            done_applies += 1
        else:
            size = 'desktop' if done_downloads % 2 == 0 else 'mobile'
            plan.append({'id': WALLPAPERS[index % len(WALLPAPERS)], 'kind': 'download', 'size': size})
            done_downloads += 1
    return plan


def memory(group):
    """Resident KiB of the native, web and network processes of the process group."""
    found = {kind: 0 for kind in PROCESSES.values()}
    pids = subprocess.run(['pgrep', '-g', str(group)], capture_output=True, text=True).stdout.split()
    for pid in pids:
        try:
            with open(f'/proc/{pid}/status') as status:
                fields = dict(line.split(':', 1) for line in status if ':' in line)
        except OSError:
            continue
        kind = PROCESSES.get(fields.get('Name', '').strip())
        if kind and 'VmRSS' in fields:
            found[kind] += int(fields['VmRSS'].split()[0])
    return found


def load():
    """The one-minute load average."""
    with open('/proc/loadavg') as loadavg:
        return loadavg.read().split()[0]


def check_png(path, size, encoded):
    """'' when the file is the whole PNG the page encoded, else what is wrong."""
    with open(path, 'rb') as picture:
        data = picture.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        return 'no PNG signature'
    if data[12:16] != b'IHDR' or struct.unpack('>II', data[16:24]) != size:
        return f'IHDR says {struct.unpack(">II", data[16:24])}, expected {size}'
    if not data.endswith(IEND):
        return 'does not end with IEND'
    if encoded is not None and len(data) != encoded:
        return f'{len(data)} bytes, the page encoded {encoded}'
    return ''


class Events:
    """The probe's events file, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.pending = []

    def next(self, timeout):
        deadline = time.monotonic() + timeout
        while not self.pending:
            with open(self.path) as events:
                events.seek(self.offset)
                chunk = events.read()
            complete = chunk[:chunk.rfind('\n') + 1]
            self.offset += len(complete.encode())
            self.pending = [json.loads(line) for line in complete.splitlines() if line.strip()]
            # The page's events only: not its polls, nor the probe library's native ones.
            self.pending = [event for event in self.pending if event.get('event') != 'poll' and
                            event.get('page', '') is not None]
            if not self.pending:
                if time.monotonic() > deadline:
                    raise TimeoutError('no event from the page')
                time.sleep(0.005)
        return self.pending.pop(0)


def raise_flag(flag, up):
    if up:
        open(flag, 'w').close()
    elif os.path.exists(flag):
        os.remove(flag)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(what)
        time.sleep(0.005)


def run(config):
    with open(config['plan']) as plan_file:
        plan = json.load(plan_file)
    events = Events(config['events'])
    downloads, korva_tmp, records = config['downloads'], config['korva_tmp'], config['records']
    rows = []
    applies = 0
    failure = ''

    def expect(event, name, step):
        if event.get('event') in ('alert', 'error', 'apply-failed'):
            raise RuntimeError(f'step {step}: the page reported {event}')
        if event.get('event') != name or event.get('step') != step:
            raise RuntimeError(f'step {step}: expected {name}, got {event}')

    try:
        for index, step in enumerate(plan):
            event = events.next(CALL_TIMEOUT_S)
            # The page may also report the encoded size of an earlier picture late: none expected here.
            expect(event, 'ready', index)
            before = memory(config['group'])
            raise_flag(config['flag'], True)
            click = events.next(60)
            expect(click, 'click', index)
            raise_flag(config['flag'], False)
            clicked_ms = click['at']
            encoded = None
            row = {'step': index, 'kind': step['kind'], 'id': step['id'], 'size': step['size'], 'load': load(),
                   **{f'{kind}_kib': value for kind, value in before.items()}}
            if step['kind'] == 'download':
                path = os.path.join(downloads, f"korva-{step['id']}-{step['size']}.png")
                wait_for(lambda: os.path.exists(path), CALL_TIMEOUT_S, f'step {index}: no {path}')
                written_ms = os.stat(path).st_ctime_ns / 1e6
                event = events.next(60)
                expect(event, 'encoded', index)
                encoded = event['size']
                problem = check_png(path, SIZES[step['size']], encoded)
                others = sorted(set(os.listdir(downloads)) - {os.path.basename(path)})
                if others:
                    problem = problem or f'more in Downloads: {others}'
                row.update(ms=written_ms - clicked_ms, answer_ms='', bytes=os.path.getsize(path))
                os.remove(path)
            else:
                applies += 1
                path = os.path.join(korva_tmp, f"korva-{step['id']}.png")
                record = os.path.join(records, f'feh.{applies}')
                wait_for(lambda: os.path.exists(record + '.at'), CALL_TIMEOUT_S, f'step {index}: no desktop tool')
                event = events.next(60)
                expect(event, 'encoded', index)
                encoded = event['size']
                # Applies paint at the screen's size (the private display's, from screen_info).
                applied_size = (event['width'], event['height'])
                event = events.next(60)
                expect(event, 'applied', index)
                answered_ms = event['at'] - config['applied_delay_ms']
                with open(record + '.at') as stamp:
                    tool_ms = float(stamp.read()) * 1000
                with open(record + '.args', 'rb') as arguments:
                    args = arguments.read().split(b'\0')
                problem = check_png(path, applied_size, encoded)
                # The tool gets a content-named sibling of the file (desktop/snapshot.hpp):
                # the same bytes, beside it.
                handed = args[1].decode()
                if not problem and (os.path.dirname(handed) != os.path.dirname(path) or
                                    not filecmp.cmp(handed, path, shallow=False)):
                    problem = f'the desktop tool was handed {handed!r}, not the bytes of {path}'
                row.update(ms=tool_ms - clicked_ms, answer_ms=answered_ms - clicked_ms, bytes=os.path.getsize(path))
            row['problem'] = problem
            rows.append(row)
            if problem:
                raise RuntimeError(f'step {index} ({step}): {problem}')
            raise_flag(config['flag'], True)
            expect(events.next(60), 'done', index)
            raise_flag(config['flag'], False)
            if index % 10 == 9:
                print(f'{index + 1} calls done', file=sys.stderr, flush=True)
        event = events.next(CALL_TIMEOUT_S)
        expect(event, 'finished', len(plan))
        after = memory(config['group'])
        rows.append({'step': len(plan), 'kind': 'end', 'id': '', 'size': '', 'ms': '', 'answer_ms': '', 'bytes': '',
                     'problem': '', 'load': load(), **{f'{kind}_kib': value for kind, value in after.items()}})
    except (RuntimeError, TimeoutError) as error:
        failure = str(error)
    columns = ['step', 'kind', 'id', 'size', 'ms', 'answer_ms', 'bytes', 'native_kib', 'web_kib', 'network_kib',
               'load', 'problem']
    with open(config['results'], 'w') as results:
        results.write('\t'.join(columns) + '\n')
        for row in rows:
            results.write('\t'.join(str(row.get(column, '')) for column in columns) + '\n')
    if failure:
        print(f'FAIL: {failure}', file=sys.stderr)
        return 1
    return 0


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def report(results_path, svg_path):
    with open(results_path) as results:
        header = results.readline().rstrip('\n').split('\t')
        rows = [dict(zip(header, line.rstrip('\n').split('\t'))) for line in results if line.strip()]
    calls = [row for row in rows if row['kind'] != 'end']
    end = [row for row in rows if row['kind'] == 'end']
    problems = [row for row in calls if row['problem']]
    loads = [float(r['load']) for r in rows if r.get('load')] or [float('nan')]
    print(f"calls: {len(calls)} ({sum(r['kind'] == 'download' for r in calls)} downloads, "
          f"{sum(r['kind'] == 'apply' for r in calls)} applies); failed or wrong: {len(problems)}; "
          f"load average during the run {min(loads):.1f}–{max(loads):.1f} (median {percentile(loads, 0.5):.1f})")
    print()
    print('| call | count | median (ms) | 95th percentile | max | first 50 median | last 50 median |')
    print('|---|---:|---:|---:|---:|---:|---:|')
    groups = [('download', 'desktop', 'ms', 'download 3840×2160, click → file'),
              ('download', 'mobile', 'ms', 'download 1290×2796, click → file'),
              ('apply', 'desktop', 'ms', 'apply, click → desktop tool started'),
              ('apply', 'desktop', 'answer_ms', 'apply, click → answer in the page')]
    for kind, size, column, label in groups:
        values = [float(r[column]) for r in calls if r['kind'] == kind and r['size'] == size and r[column]]
        if not values:
            continue
        print(f'| {label} | {len(values)} | {percentile(values, 0.5):.0f} | {percentile(values, 0.95):.0f} | '
              f'{max(values):.0f} | {percentile(values[:50], 0.5):.0f} | {percentile(values[-50:], 0.5):.0f} |')
    print()
    # "After the first 20 calls" is the sample taken before call 21.
    base = next((row for row in rows if int(row['step']) == 20), None)
    last = end[0] if end else rows[-1]
    if base:
        print('| process | after 20 calls (MiB) | at the end (MiB) | change |')
        print('|---|---:|---:|---:|')
        for kind in ('native', 'web', 'network'):
            before, after = int(base[f'{kind}_kib']), int(last[f'{kind}_kib'])
            print(f'| {kind} | {before / 1024:.1f} | {after / 1024:.1f} | {100 * (after - before) / before:+.1f} % |')
        total_before = sum(int(base[f'{k}_kib']) for k in ('native', 'web', 'network'))
        total_after = sum(int(last[f'{k}_kib']) for k in ('native', 'web', 'network'))
        print(f'| all three | {total_before / 1024:.1f} | {total_after / 1024:.1f} | '
              f'{100 * (total_after - total_before) / total_before:+.1f} % |')
    draw(rows, svg_path)


def draw(rows, svg_path):
    """Two small panels: resident memory per process, and time per call, over the run."""
    width, panel, margin = 720, 200, 48
    steps = [int(row['step']) for row in rows]
    last_step = max(steps) or 1
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{2 * panel + 3 * margin}" '
           f'font-family="sans-serif" font-size="11">', '<rect width="100%" height="100%" fill="white"/>']

    def axes(top, title, y_max, unit):
        out.append(f'<text x="{margin}" y="{top - 8}" font-size="12">{title}</text>')
        out.append(f'<rect x="{margin}" y="{top}" width="{width - 2 * margin}" height="{panel}" fill="none" stroke="#999"/>')
        for fraction in (0, 0.5, 1):
            y = top + panel - fraction * panel
            out.append(f'<text x="{margin - 4}" y="{y + 4}" text-anchor="end">{fraction * y_max:.0f}</text>')
        out.append(f'<text x="{margin - 4}" y="{top - 8}" text-anchor="end">{unit}</text>')
        for step in range(0, last_step + 1, 100):
            x = margin + step / last_step * (width - 2 * margin)
            out.append(f'<text x="{x}" y="{top + panel + 14}" text-anchor="middle">{step}</text>')

    def x_of(step):
        return margin + step / last_step * (width - 2 * margin)

    top = margin
    series = [('native', '#d62728'), ('web', '#1f77b4'), ('network', '#2ca02c')]
    y_max = max(int(row[f'{kind}_kib']) for row in rows for kind, _ in series) / 1024 * 1.1
    axes(top, 'Resident memory before each call (MiB)', y_max, 'MiB')
    for position, (kind, colour) in enumerate(series):
        points = ' '.join(f'{x_of(int(r["step"])):.1f},{top + panel - int(r[f"{kind}_kib"]) / 1024 / y_max * panel:.1f}'
                          for r in rows)
        out.append(f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="1.2"/>')
        out.append(f'<text x="{width - margin - 150 + position * 55}" y="{top - 8}" fill="{colour}">{kind}</text>')

    top = 2 * margin + panel
    timed = [(int(r['step']), float(r['ms']), r['kind'], r['size']) for r in rows if r['ms']]
    y_max = max(ms for _, ms, _, _ in timed) * 1.1
    # Downloads: click → file; applies: click → desktop tool started.
    axes(top, 'Time per call (ms)', y_max, 'ms')
    colours = {('download', 'desktop'): '#1f77b4', ('download', 'mobile'): '#ff7f0e', ('apply', 'desktop'): '#d62728'}
    for step, ms, kind, size in timed:
        out.append(f'<circle cx="{x_of(step):.1f}" cy="{top + panel - ms / y_max * panel:.1f}" r="1.6" '
                   f'fill="{colours[(kind, size)]}"/>')
    for position, ((kind, size), colour) in enumerate(colours.items()):
        label = f'{kind} {size}' if kind == 'download' else kind
        out.append(f'<text x="{width - margin - 260 + position * 95}" y="{top - 8}" fill="{colour}">{label}</text>')
    out.append('</svg>')
    with open(svg_path, 'w') as svg:
        svg.write('\n'.join(out) + '\n')


def main(argv):
    if argv[1] == 'probe':
        downloads, applies, template, out = int(argv[2]), int(argv[3]), argv[4], argv[5]
        plan = make_plan(downloads, applies)
        with open(template) as source:
            script = source.read().replace('__PLAN__', json.dumps(plan))
        with open(out, 'w') as probe:
            probe.write(script)
        with open(out + '.plan.json', 'w') as plan_file:
            json.dump(plan, plan_file)
        return 0
    if argv[1] == 'run':
        with open(argv[2]) as config:
            return run(json.load(config))
    if argv[1] == 'report':
        report(argv[2], argv[3])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
