#!/usr/bin/env node
// The command line's painting against the application's own, in one run:
//
//   node bench/cli.mjs --build build/release [--runs N] [--id hills-stone]
//
//   own     — the application (under Xvfb with a session bus, the timing probe
//             of bench/timing preloaded) draws and encodes the wallpaper at
//             3840×2160 in its viewer page: drawPattern on a fresh canvas, then
//             the PNG encoder, timed in the page (as bench/targets.mjs does);
//   render  — `korva render --id ID --output FILE` from a cold process start
//             to its exit, wall time;
//   apply   — `korva apply --id ID --size 3840x2160`, the same, with the real
//             feh setting the root window of the display (no desktop is named);
//   feh     — feh alone setting that picture, the part of apply that is the
//             desktop's own tool.
//
// The hidden web view's overhead is render − own: starting the process, the
// toolkit and a web process, loading the engine, and carrying the bytes back.
// Runs alternate (own, render, apply) so that the machine's load hits all three.
import { spawn, execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { median, now, option, sleep } from './support.mjs';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
const RUNS = Number(option('runs', 5));
const BUILD = resolve(option('build', join(ROOT, 'build/release')));
const ID = option('id', 'hills-stone');
const APP = join(BUILD, 'host/src/app/korva');
const PROBE = join(BUILD, 'bench/timing/libkorva_timing_probe.so');
const OWN_RUNS = 3;
const SETTLE_MS = 1000;
// The first rendered picture, for timing the desktop tool alone.
const KEPT = join(mkdtempSync(join(tmpdir(), 'korva-bench-kept-')), 'picture.png');
const RUN_TIMEOUT_MS = 120000;


// A display and a session bus, as a desktop session has.
async function startSession() {
  const display = `:${80 + Math.floor(Math.random() * 9)}`;
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'], { stdio: 'ignore' });
  await sleep(700);
  const [address, pid] = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], {
    env: { ...process.env, DISPLAY: display },
  }).toString().trim().split('\n');
  return {
    env: (home) => ({
      PATH: '/usr/bin:/bin', LANG: 'C.UTF-8', DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: address, HOME: home,
      TMPDIR: join(home, 'tmp'), XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local/share'),
      XDG_CACHE_HOME: join(home, '.cache'),
    }),
    stop: () => {
      process.kill(Number(pid));
      xvfb.kill();
    },
  };
}

function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'korva-bench-cli-'));
  mkdirSync(join(home, 'Downloads'));
  mkdirSync(join(home, 'tmp'));
  return home;
}

// The application's own drawing and encoding of the wallpaper, timed in its
// viewer page by the probe (bench/timing/probe.js, the export plan).
async function own(session) {
  const home = freshHome();
  const out = join(home, 'probe.jsonl');
  const flag = join(home, 'file-complete');
  const script = join(home, 'probe.js');
  const plan = { exportId: ID, settleMs: 500, ownRuns: OWN_RUNS };
  writeFileSync(script, readFileSync(join(ROOT, 'bench/timing/probe.js'), 'utf8').replace('__PLAN__', JSON.stringify(plan)));
  const env = { ...session.env(home), LD_PRELOAD: PROBE, KORVA_PROBE_SCRIPT: script, KORVA_PROBE_OUT: out, KORVA_PROBE_FLAG: flag };
  const child = spawn(APP, [], { env, stdio: 'ignore' });
  const file = join(home, 'Downloads', `korva-${ID}-desktop.png`);
  const deadline = now() + RUN_TIMEOUT_MS;
  let runs = null;
  while (now() < deadline && !runs) {
    // The export after the timed runs writes through a temporary file: once
    // the name is there, the file is whole.
    if (existsSync(file)) writeFileSync(flag, '');
    if (existsSync(out)) {
      const found = readFileSync(out, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)).find((e) => e.event === 'draw-encode');
      if (found) runs = found.runs;
    }
    await sleep(50);
  }
  const exited = new Promise((r) => child.on('exit', r));
  child.kill();
  await exited;
  // Its web processes end once they see it gone.
  await sleep(SETTLE_MS);
  rmSync(home, { recursive: true, force: true });
  if (!runs) throw new Error('the application did not report its draw + encode');
  return { total: median(runs.map((r) => r.total)), draw: median(runs.map((r) => r.draw)), encode: median(runs.map((r) => r.encode)) };
}

// One program from its start to its exit; fails loudly. The command line runs
// with the probe preloaded, which notes when the hidden view is asked to paint
// and when the picture's bytes are taken from the page's request: `start` is
// launch → painting asked, `painting` asked → answered (drawing, encoding, the
// bytes' way to this process), `end` answered → exit (the file written, the
// picture set, the process ended).
async function timed(session, args, program = APP) {
  const home = freshHome();
  const marks = join(home, 'marks.jsonl');
  const env = program === APP ? { ...session.env(home), LD_PRELOAD: PROBE, KORVA_PROBE_OUT: marks } : session.env(home);
  const started = now();
  const child = spawn(program, args(home), { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const status = await new Promise((r) => child.on('exit', r));
  const ended = now();
  const ms = ended - started;
  let phases = null;
  if (existsSync(marks)) {
    const events = readFileSync(marks, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    const asked = events.find((e) => e.event === 'webkit_web_view_call_async_javascript_function:enter');
    const answered = events.filter((e) => e.event === 'webkit_uri_scheme_request_get_http_body:leave').at(-1);
    if (asked && answered) phases = { start: asked.at - started, painting: answered.at - asked.at, end: ended - answered.at };
  }
  const png = args(home).includes('--output') ? join(home, 'x.png') : join(home, 'tmp/korva', `korva-${ID}.png`);
  const size = program !== APP || existsSync(png) ? 1 : 0;
  if (program === APP && existsSync(png) && !existsSync(KEPT)) copyFileSync(png, KEPT);
  rmSync(home, { recursive: true, force: true });
  await sleep(SETTLE_MS);
  if (status !== 0 || size === 0) throw new Error(`${program} ${args(home).join(' ')}: status ${status}: ${err}`);
  return { ms, phases };
}

const f = (x) => x.toFixed(0);
const session = await startSession();
const rows = [];
const loads = [];
try {
  for (let r = 0; r < RUNS; r++) {
    loads.push(loadavg()[0]);
    const mine = await own(session);
    const render = await timed(session, (home) => ['render', '--id', ID, '--output', join(home, 'x.png')]);
    const apply = await timed(session, () => ['apply', '--id', ID, '--size', '3840x2160']);
    // What the apply's desktop method takes by itself: feh on the same picture.
    const feh = await timed(session, () => ['--bg-fill', KEPT], '/usr/bin/feh');
    rows.push({
      ...mine, render: render.ms, apply: apply.ms, feh: feh.ms,
      renderStart: render.phases.start, renderPainting: render.phases.painting, renderEnd: render.phases.end,
      applyStart: apply.phases.start, applyPainting: apply.phases.painting, applyEnd: apply.phases.end,
    });
    const last = rows.at(-1);
    console.error(`run ${r + 1}: own ${f(last.total)}, render ${f(last.render)} (${f(last.renderStart)} | ${f(last.renderPainting)} | ${f(last.renderEnd)}), apply ${f(last.apply)}, feh ${f(last.feh)}`);
  }
} finally {
  session.stop();
  rmSync(KEPT, { force: true });
}

const m = (k) => median(rows.map((x) => x[k]));
console.log(`${ID} at 3840×2160, median of ${RUNS} runs (load average ${Math.min(...loads).toFixed(1)}–${Math.max(...loads).toFixed(1)} at the runs' starts)`);
console.log('');
const low = (k) => Math.min(...rows.map((x) => x[k]));
console.log('| | application: draw + encode (ms) | korva render, cold (ms) | render − own (ms) | korva apply, cold (ms) | apply − own (ms) | feh alone (ms) |');
console.log('|---|---:|---:|---:|---:|---:|---:|');
console.log(`| median | ${f(m('total'))} (draw ${f(m('draw'))}, encode ${f(m('encode'))}) | ${f(m('render'))} | ${f(median(rows.map((x) => x.render - x.total)))} | ${f(m('apply'))} | ${f(median(rows.map((x) => x.apply - x.total)))} | ${f(m('feh'))} |`);
console.log(`| fastest | ${f(low('total'))} | ${f(low('render'))} | ${f(Math.min(...rows.map((x) => x.render - x.total)))} | ${f(low('apply'))} | ${f(Math.min(...rows.map((x) => x.apply - x.total)))} | ${f(low('feh'))} |`);
console.log('');
console.log('Within each command (probe marks; medians): launch → painting asked | painting asked → answered | answered → exit');
console.log('');
console.log('| command | start (ms) | painting (ms) | end (ms) |');
console.log('|---|---:|---:|---:|');
console.log(`| render | ${f(m('renderStart'))} | ${f(m('renderPainting'))} | ${f(m('renderEnd'))} |`);
console.log(`| apply | ${f(m('applyStart'))} | ${f(m('applyPainting'))} | ${f(m('applyEnd'))} |`);
