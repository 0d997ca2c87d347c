#!/usr/bin/env node
// The performance targets, measured in one run, before and after:
//
//   node bench/targets.mjs --build build/release [--before <commit>] [--before-engine <commit>] [--runs N]
//                          [--no-session-bus] [--variant 'NAME:VAR=VALUE,VAR=VALUE' ...]
//
//   home    — navigation to the home page's loading overlay being hidden
//             (the whole synchronous pass of hero + 168 thumbnails), in the
//             application under Xvfb, and in headless Chromium;
//   export  — a desktop export of the busiest catalogue wallpaper, from the
//             click to the complete file in Downloads, against that
//             wallpaper's own drawing + PNG encoding time in the same page;
//   viewer  — navigation to the viewer page's first frame after its picture
//             is drawn (hills-stone at 1920×1080);
//   start   — launch of the process to the home page's first frame.
//
// Each --variant runs the working tree's application once more per run with
// the given environment, e.g. the probe's KORVA_PROBE_POLICY=always and
// KORVA_PROBE_CANVAS_ACCELERATION=0 (what the shell sets on the web view) or
// WebKit's own WEBKIT_SKIA_ENABLE_CPU_RENDERING=1, to compare ways of painting.
//
// The application is the one built in --build (target korva) with the probe
// library of bench/timing preloaded: it adds a page script that posts times
// taken in the page (bench/timing/probe.js). Every run is a fresh process with
// a fresh HOME. --before builds the given commit in a git worktree under /tmp
// (nothing is added to the project) and measures it in the same run, runs
// alternating; --before-engine takes dist/js/engine.js of another commit into
// that worktree (for a baseline older than the application itself).
// --before-build DIR measures a build of the earlier commit made beforehand.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, openSync, readSync, closeSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';
import { median, now, option, sleep } from './support.mjs';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
const BUSIEST = 'hills-stone'; // the largest desktop PNG of the catalogue (docs/benchmarks.md)
const SETTLE_MS = 500;
const OWN_RUNS = 3;
const RUN_TIMEOUT_MS = Number(option('timeout', 120000));

const RUNS = Number(option('runs', 5));
const BUILD = resolve(option('build', join(ROOT, 'build/release')));
const BEFORE = option('before', null);
// A build of the earlier commit already made (its folder; the worktree's
// dist/ two levels up), instead of --before's worktree under /tmp.
const BEFORE_BUILD = option('before-build', null);
const BEFORE_ENGINE = option('before-engine', null);


// ---- builds ------------------------------------------------------------------

function prepareBefore() {
  const dir = join(tmpdir(), `korva-before-${BEFORE.slice(0, 12)}`);
  if (!existsSync(dir)) execFileSync('git', ['-C', ROOT, 'worktree', 'add', '--detach', dir, BEFORE], { stdio: 'inherit' });
  if (BEFORE_ENGINE) {
    const engine = execFileSync('git', ['-C', ROOT, 'show', `${BEFORE_ENGINE}:dist/js/engine.js`]);
    writeFileSync(join(dir, 'dist/js/engine.js'), engine);
  }
  const build = join(dir, 'build');
  execFileSync('cmake', ['-S', dir, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release', '-DKORVA_WERROR=OFF'], { stdio: 'ignore' });
  execFileSync('cmake', ['--build', build, '--target', 'korva'], { stdio: 'ignore' });
  return { name: `before (${BEFORE.slice(0, 7)}${BEFORE_ENGINE ? `, engine ${BEFORE_ENGINE.slice(0, 7)}` : ''})`, dist: join(dir, 'dist'), app: join(build, 'host/src/app/korva') };
}

// ---- the application under Xvfb ------------------------------------------------

// A display and, as a desktop session has, a session bus. Without one the
// first program on the display launches a bus and the accessibility bus
// itself, which adds 0.3–0.6 s to its start (--no-session-bus shows it).
async function startXvfb() {
  const display = `:${90 + Math.floor(Math.random() * 9)}`;
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await sleep(700);
  let bus = null;
  if (!process.argv.includes('--no-session-bus')) {
    const [address, pid] = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], {
      env: { ...process.env, DISPLAY: display },
    }).toString().trim().split('\n');
    bus = { address, pid: Number(pid) };
  }
  return {
    display,
    busAddress: bus?.address,
    stop: () => {
      if (bus) process.kill(bus.pid);
      xvfb.kill();
    },
  };
}

function isCompletePng(path) {
  let fd;
  try {
    const { size } = statSync(path);
    if (size < 12) return false;
    fd = openSync(path, 'r');
    const tail = Buffer.alloc(8);
    readSync(fd, tail, 0, 8, size - 8);
    return tail.toString('latin1', 0, 4) === 'IEND';
  } catch {
    return false;
  } finally {
    if (fd !== undefined) closeSync(fd);
  }
}

async function runApp(app, { display, busAddress }, probe, extraEnv = {}) {
  const home = mkdtempSync(join(tmpdir(), 'korva-bench-home-'));
  mkdirSync(join(home, 'Downloads'));
  const out = join(home, 'probe.jsonl');
  const flag = join(home, 'file-complete');
  const script = join(home, 'probe.js');
  const plan = { exportId: BUSIEST, settleMs: SETTLE_MS, ownRuns: OWN_RUNS };
  writeFileSync(script, readFileSync(join(ROOT, 'bench/timing/probe.js'), 'utf8').replace('__PLAN__', JSON.stringify(plan)));
  const file = join(home, 'Downloads', `korva-${BUSIEST}-desktop.png`);
  const env = {
    ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'), XDG_CACHE_HOME: join(home, '.cache'),
    LD_PRELOAD: probe, KORVA_PROBE_SCRIPT: script, KORVA_PROBE_OUT: out, KORVA_PROBE_FLAG: flag,
    ...extraEnv,
  };
  if (busAddress) env.DBUS_SESSION_BUS_ADDRESS = busAddress;
  else delete env.DBUS_SESSION_BUS_ADDRESS;
  const launched = now();
  const child = spawn(app, [], { env, stdio: 'ignore' });
  const events = () => (existsSync(out) ? readFileSync(out, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l)) : []);
  let fileAt = null;
  const deadline = launched + RUN_TIMEOUT_MS;
  while (now() < deadline) {
    if (fileAt === null && isCompletePng(file)) {
      fileAt = now();
      writeFileSync(flag, '');
    }
    if (events().some((e) => e.event === 'draw-encode')) break;
    await sleep(fileAt === null ? 2 : 50);
  }
  child.kill();
  await sleep(300);
  const ev = events();
  rmSync(home, { recursive: true, force: true });
  const at = (name, page) => ev.find((e) => e.event === name && (!page || e.page === page));
  const nav = at('navigation', '/index.html') ?? ev.find((e) => e.event === 'navigation');
  const hidden = at('overlay-hidden');
  const click = at('export-click');
  const drawEncode = at('draw-encode');
  const firstFrame = ev.find((e) => e.event === 'first-frame');
  const loadUri = ev.find((e) => e.event === 'load-uri');
  const viewerNav = at('navigation', `/wallpaper/index.html`);
  const viewerFrame = at('viewer-frame');
  if (!nav || !hidden || !click || !drawEncode || fileAt === null) throw new Error(`incomplete run (file ${fileAt}): ${JSON.stringify(ev.filter((e) => e.event !== 'poll'))}`);
  return {
    start: firstFrame.at - launched,
    native: loadUri ? loadUri.at - launched : NaN,
    webStart: loadUri ? nav.at - loadUri.at : NaN,
    home: hidden.at - nav.at,
    viewer: viewerNav && viewerFrame ? viewerFrame.at - viewerNav.at : NaN,
    exportMs: fileAt - click.at,
    ownMs: median(drawEncode.runs.map((r) => r.total)),
    draw: median(drawEncode.runs.map((r) => r.draw)),
    encode: median(drawEncode.runs.map((r) => r.encode)),
    png: drawEncode.runs[0].size,
  };
}

// ---- headless Chromium -----------------------------------------------------------

async function chromiumRuns(dist, browser) {
  const server = await startStaticServer(dist.endsWith('/') ? dist : `${dist}/`);
  const times = [];
  try {
    for (let r = 0; r < RUNS; r++) {
      const page = await browser.newPage();
      // Stamp the moment the overlay is hidden, relative to navigation start.
      await page.addInitScript(() => {
        document.addEventListener('DOMContentLoaded', () => {
          const overlay = document.getElementById('loadingOverlay');
          new MutationObserver(() => {
            if (overlay.classList.contains('hidden') && !overlay.dataset.hiddenAt) overlay.dataset.hiddenAt = String(performance.now());
          }).observe(overlay, { attributes: true, attributeFilter: ['class'] });
        });
      });
      await page.goto(`${server.url}index.html`);
      await page.waitForFunction(() => document.getElementById('loadingOverlay')?.dataset.hiddenAt, null, { timeout: 120000, polling: 50 });
      times.push(await page.evaluate(() => Number(document.getElementById('loadingOverlay').dataset.hiddenAt)));
      await page.close();
    }
  } finally {
    await server.close();
  }
  return median(times);
}

// ---- main ------------------------------------------------------------------------

const variants = [];
if (BEFORE) variants.push(prepareBefore());
if (BEFORE_BUILD) {
  const build = resolve(BEFORE_BUILD);
  variants.push({ name: `before (${BEFORE_BUILD})`, dist: join(build, '../../dist'), app: join(build, 'host/src/app/korva') });
}
variants.push({ name: 'after (working tree)', dist: join(ROOT, 'dist'), app: join(BUILD, 'host/src/app/korva') });
for (let at = process.argv.indexOf('--variant'); at > 0; at = process.argv.indexOf('--variant', at + 1)) {
  const [name, settings = ''] = process.argv[at + 1].split(':');
  const env = Object.fromEntries(settings.split(',').filter(Boolean).map((pair) => pair.split('=')));
  variants.push({ name, dist: join(ROOT, 'dist'), app: join(BUILD, 'host/src/app/korva'), env, sameDist: true });
}
const probe = join(BUILD, 'bench/timing/libkorva_timing_probe.so');

const results = new Map(variants.map((v) => [v.name, []]));
const xvfb = await startXvfb();
try {
  for (let r = 0; r < RUNS; r++) {
    for (const v of variants) results.get(v.name).push(await runApp(v.app, xvfb, probe, v.env));
  }
} finally {
  xvfb.stop();
}

const browser = await launchBrowser();
const chromium = new Map();
try {
  for (const v of variants) if (!v.sameDist) chromium.set(v.name, await chromiumRuns(v.dist, browser));
} finally {
  await browser.close();
}

const f = (x) => x.toFixed(0);
console.log(`Targets, median of ${RUNS} fresh runs each (application under Xvfb${process.argv.includes('--no-session-bus') ? ', no session bus' : ' with a session bus'}, WebKitGTK; headless Chromium)`);
console.log('');
console.log('| build | home: navigation → overlay hidden, app (target ≤ 1000 ms) | home, Chromium | viewer: navigation → picture shown (ms) | export click → file (ms) | its draw + encode (ms) | export ratio (target < 1.25) | launch → first frame (target ≤ 800 ms) | of which launch → page asked for | page asked for → navigation start |');
console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|');
for (const v of variants) {
  const rs = results.get(v.name);
  const m = (k) => median(rs.map((x) => x[k]));
  const ratio = median(rs.map((x) => x.exportMs / x.ownMs));
  const chromiumHome = chromium.has(v.name) ? f(chromium.get(v.name)) : '—';
  console.log(`| ${v.name} | ${f(m('home'))} | ${chromiumHome} | ${f(m('viewer'))} | ${f(m('exportMs'))} | ${f(m('ownMs'))} (draw ${f(m('draw'))}, encode ${f(m('encode'))}) | ${ratio.toFixed(2)} | ${f(m('start'))} | ${f(m('native'))} | ${f(m('webStart'))} |`);
}
console.log('');
console.log(`Export: ${BUSIEST} at 3840×2160, PNG ${(results.get(variants.at(-1).name)[0].png / 1e6).toFixed(1)} MB.`);
