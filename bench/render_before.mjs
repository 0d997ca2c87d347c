#!/usr/bin/env node
// `korva render` of two builds side by side, runs alternating so that the
// machine's load falls on both alike:
//
//   node bench/render_before.mjs --build build/ci --before ../korva-before/build/ci \
//        [--runs N] [--id hills-stone] [--size 3840x2160] [--cores 0,1]
//
// Each run is a cold `korva render --id ID --size SIZE --output FILE` under one
// Xvfb display with a session bus, each build with its own timing probe
// preloaded (bench/timing), which notes when the hidden view is asked to paint
// and when the page's last request body is taken: *painting* is asked → taken
// (the drawing, the PNG and the picture's way to the native side: the canvas
// encoder's bytes before, the strips and the host's encoding after), *total*
// launch → exit. --cores runs both under `taskset -c` (the display too).
// Prints the medians and after ÷ before.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { median, now, option, sleep } from './support.mjs';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
const RUNS = Number(option('runs', 9));
const ID = option('id', 'hills-stone');
const SIZE = option('size', '3840x2160');
const CORES = option('cores', null);
const BUILDS = [
  { name: 'before', dir: resolve(option('before', join(ROOT, '../korva-before/build/ci'))) },
  { name: 'after', dir: resolve(option('build', join(ROOT, 'build/ci'))) },
];
const pinned = (program, args) => (CORES ? ['taskset', ['-c', CORES, program, ...args]] : [program, args]);

const display = `:${90 + Math.floor(Math.random() * 9)}`;
const xvfb = spawn(...pinned('Xvfb', [display, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset']), { stdio: 'ignore' });
await sleep(700);
const [address, busPid] = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], {
  env: { ...process.env, DISPLAY: display },
}).toString().trim().split('\n');

async function render(build) {
  const home = mkdtempSync(join(tmpdir(), 'korva-bench-render-'));
  const marks = join(home, 'marks.jsonl');
  const output = join(home, 'x.png');
  const env = {
    PATH: '/usr/bin:/bin', LANG: 'C.UTF-8', DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: address, HOME: home,
    TMPDIR: home, LD_PRELOAD: join(build.dir, 'bench/timing/libkorva_timing_probe.so'), KORVA_PROBE_OUT: marks,
  };
  const started = now();
  const child = spawn(...pinned(join(build.dir, 'host/src/app/korva'), ['render', '--id', ID, '--size', SIZE, '--output', output]),
    { env, stdio: 'ignore' });
  const status = await new Promise((r) => child.on('exit', r));
  const total = now() - started;
  if (status !== 0 || !existsSync(output)) throw new Error(`${build.name}: korva render exited with ${status}`);
  const events = readFileSync(marks, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  const asked = events.find((e) => e.event === 'webkit_web_view_call_async_javascript_function:enter');
  const taken = events.filter((e) => e.event === 'webkit_uri_scheme_request_get_http_body:leave').at(-1);
  const size = statSync(output).size;
  rmSync(home, { recursive: true, force: true });
  await sleep(500);
  return { painting: taken.at - asked.at, total, size };
}

const results = Object.fromEntries(BUILDS.map((b) => [b.name, []]));
try {
  for (const build of BUILDS) await render(build);  // warm the file cache
  for (let run = 0; run < RUNS; run++) {
    for (const build of BUILDS) results[build.name].push(await render(build));
  }
} finally {
  process.kill(Number(busPid));
  xvfb.kill();
}
console.log(`korva render --id ${ID} --size ${SIZE}${CORES ? ` under taskset -c ${CORES}` : ''}: medians of ${RUNS} alternating runs`);
console.log('| build | painting: drawing + PNG (ms) | launch → exit (ms) | PNG (bytes) |');
console.log('|---|---:|---:|---:|');
for (const build of BUILDS) {
  const rs = results[build.name];
  console.log(`| ${build.name} | ${median(rs.map((r) => r.painting)).toFixed(0)} | ${median(rs.map((r) => r.total)).toFixed(0)} | ${rs[0].size} |`);
}
const ratio = (key) => median(results.after.map((r) => r[key])) / median(results.before.map((r) => r[key]));
console.log(`after ÷ before: painting ${ratio('painting').toFixed(2)}, launch → exit ${ratio('total').toFixed(2)}`);
