#!/usr/bin/env node
// Setting the picture of several monitors against setting one, in one run:
//
//   node bench/monitors.mjs --build build/release [--runs N] [--id hills-stone]
//
//   one    — `korva apply --id ID` on one 3840×2160 monitor (Xvfb's screen);
//   two    — the same on two 3840×2160 monitors side by side (Xvfb 7680×2160
//            with two RandR 1.5 monitors, as `xrandr --setmonitor` makes
//            them): each monitor its own picture, at its size;
//   span   — `korva apply --id ID --span` on those two: one painting over
//            7680×2160, cut into one file per monitor.
//
// Each is a cold process start to its exit, wall time, with the real feh
// setting the root window (no desktop is named, so feh it is: one file per
// Xinerama head). Its peak memory is the most the process and every process
// it started (the hidden view's web process among them) held at once,
// sampled every 10 ms from /proc. Runs alternate (one, two, span) so that the
// machine's load hits all three; the ratios are of the medians.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { median, now, option, sleep } from './support.mjs';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
const RUNS = Number(option('runs', 5));
const BUILD = resolve(option('build', join(ROOT, 'build/release')));
const ID = option('id', 'hills-stone');
const APP = join(BUILD, 'host/src/app/korva');
const SAMPLE_MS = 10;
const PAGE = 4096;

// Xvfb at `size`, with `monitors` (xrandr --setmonitor arguments) made in it.
async function startDisplay(size, monitors) {
  const display = `:${90 + Math.floor(Math.random() * 9)}`;
  const xvfb = spawn('Xvfb', [display, '-screen', '0', `${size}x24`, '-nolisten', 'tcp', '-noreset'], { stdio: 'ignore' });
  await sleep(800);
  for (const args of monitors) execFileSync('xrandr', ['--setmonitor', ...args], { env: { ...process.env, DISPLAY: display } });
  return { display, stop: () => xvfb.kill() };
}

// Resident memory of `pid` and every process below it, in bytes.
function treeResident(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
    } catch { /* gone */ }
  }
  const tree = new Set([pid]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [child, parent] of parents) {
      if (tree.has(parent) && !tree.has(child)) {
        tree.add(child);
        grew = true;
      }
    }
  }
  let bytes = 0;
  for (const member of tree) {
    try {
      bytes += Number(readFileSync(`/proc/${member}/statm`, 'utf8').split(' ')[1]) * PAGE;
    } catch { /* gone */ }
  }
  return bytes;
}

async function apply(display, args) {
  const home = mkdtempSync(join(tmpdir(), 'korva-bench-monitors-'));
  mkdirSync(join(home, 'tmp'));
  const env = {
    PATH: '/usr/bin:/bin', LANG: 'C.UTF-8', DISPLAY: display, HOME: home, TMPDIR: join(home, 'tmp'),
    XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local/share'), XDG_CACHE_HOME: join(home, '.cache'),
  };
  const start = now();
  const child = spawn(APP, ['apply', '--id', ID, ...args], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let peak = 0;
  const sampler = setInterval(() => { peak = Math.max(peak, treeResident(child.pid)); }, SAMPLE_MS);
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const status = await new Promise((resolveExit) => child.on('exit', resolveExit));
  const ms = now() - start;
  clearInterval(sampler);
  rmSync(home, { recursive: true, force: true });
  if (status !== 0) throw new Error(`korva apply ${args.join(' ')}: status ${status}: ${err}`);
  return { ms, peak };
}

const one = await startDisplay('3840x2160', []);
const two = await startDisplay('7680x2160', [
  ['left', '3840/600x2160/340+0+0', 'screen'],
  ['right', '3840/600x2160/340+3840+0', 'none'],
]);
const results = { one: [], two: [], span: [] };
const load = [loadavg()[0]];
try {
  for (let run = 0; run <= RUNS; run++) {
    const measured = {
      one: await apply(one.display, []),
      two: await apply(two.display, []),
      span: await apply(two.display, ['--span']),
    };
    if (run === 0) continue;  // a warm-up of each
    for (const [name, value] of Object.entries(measured)) results[name].push(value);
  }
} finally {
  one.stop();
  two.stop();
}
load.push(loadavg()[0]);

const mib = (bytes) => (bytes / (1 << 20)).toFixed(0);
const row = (name) => {
  const ms = median(results[name].map((r) => r.ms));
  const peak = median(results[name].map((r) => r.peak));
  return { ms, peak };
};
const base = row('one');
console.log(`korva apply --id ${ID}, ${RUNS} runs each (medians), load average ${load[0].toFixed(1)} → ${load[1].toFixed(1)}`);
console.log('| what | wall (ms) | ratio to one | peak memory (MiB) |');
console.log('|---|---:|---:|---:|');
for (const [name, label] of [['one', 'one 3840×2160 monitor'], ['two', 'two 3840×2160 monitors, each its own'], ['span', 'a span of both (7680×2160, cut in two)']]) {
  const r = row(name);
  console.log(`| ${label} | ${r.ms.toFixed(0)} | ${(r.ms / base.ms).toFixed(2)} | ${mib(r.peak)} |`);
}
