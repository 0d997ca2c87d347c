#!/usr/bin/env node
// The three pages in the application and in headless Chromium, from the same
// files, measured in one run, alternating, and the ratio of the two:
//
//   node bench/pages.mjs --build build/ci [--runs N] [--ratios 1,2] [--viewer hills-stone]
//                        [--before-build DIR] [--variant 'NAME:VAR=VALUE,VAR=VALUE' ...]
//
//   home     navigation start → the loading overlay hidden (the pictures on
//            screen painted), and → the whole catalogue painted (every card
//            holds its picture, looked at every 10 ms);
//   viewer   navigation start → the frame after its picture is painted;
//   create   navigation start → the frame after both previews and the six
//            pattern buttons are painted;
//   again    the home page once more after the create page (overlay hidden,
//            whole catalogue): the same page when it is not the process's
//            first, whose start the window's own first frames share;
//   drawing  afterwards, in the viewer (ratio 1 only), drawPattern of its
//            wallpaper on a fresh canvas at 1920×820 and 3840×2160 with a
//            one-pixel read-back (Chromium records its drawing and paints it
//            later; the read-back makes it paint), median of 3.
//
// Each run, per ratio: one fresh application process (an empty HOME, under
// one Xvfb display with a session bus; at ratio 2 with GDK_SCALE=2), whose
// window shows the home page, then the viewer, then the create page; then one
// fresh Chromium context with the same viewport (the application's web view,
// as the page reports it) and device pixel ratio, going the same way. The
// page script bench/app/pages_probe.js takes the times inside the pages, in
// both engines (in the application through the probe library of
// bench/timing). The first run of each is not counted (a warm-up).
//
// --before-build measures a build of an earlier checkout as well (its
// application, and its dist/ in Chromium), in the same runs, alternating.
// Each --variant runs the application once more per run with the given
// environment, e.g. KORVA_PROBE_CANVAS_ACCELERATION=1 (the probe's
// replacement for the shell's canvas setting).
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_PATH } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';
import { median, option, sleep } from './support.mjs';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
const RUNS = Number(option('runs', 5));
const RATIOS = option('ratios', '1,2').split(',').map(Number);
const BUILD = resolve(option('build', join(ROOT, 'build/ci')));
// A build of an earlier checkout made beforehand (its folder; its dist/ two
// levels up), measured in the same runs with its own pages in Chromium.
const BEFORE_BUILD = option('before-build', null);
const RUN_TIMEOUT_MS = Number(option('timeout', 120000));
// A display large enough for the window at ratio 2 (800 × 600 logical pixels
// and its title bar).
const DISPLAY_SIZE = '3840x2160x24';
const PLAN = {
  viewerId: option('viewer', 'hills-stone'),
  draws: [[1920, 820], [3840, 2160]],
  drawRuns: 3,
  random: 0.4242,
  pollMs: 10,
  settleMs: 300,
};
const PROBE_SOURCE = readFileSync(join(ROOT, 'bench/app/pages_probe.js'), 'utf8');
const probeFor = (plan) => PROBE_SOURCE.replace('__PLAN__', JSON.stringify(plan));

// ---- the application under Xvfb ------------------------------------------------

async function startXvfb() {
  const display = `:${110 + Math.floor(Math.random() * 40)}`;
  const xvfb = spawn('Xvfb', [display, '-screen', '0', DISPLAY_SIZE, '-nolisten', 'tcp'], { stdio: 'ignore' });
  await sleep(700);
  const [address, pid] = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], {
    env: { ...process.env, DISPLAY: display },
  }).toString().trim().split('\n');
  return {
    display,
    busAddress: address,
    stop: () => {
      process.kill(Number(pid));
      xvfb.kill();
    },
  };
}

const readEvents = (file) => (existsSync(file)
  ? readFileSync(file, 'utf8').trim().split('\n').filter(Boolean).map((line) => JSON.parse(line))
  : []);

function pageTimes(events) {
  const at = (name) => events.find((e) => e.event === name);
  const error = at('error');
  if (error) throw new Error(`${error.page}: ${error.message}`);
  const [home, viewer, create, again] = [at('home'), at('viewer'), at('create'), at('home-again')];
  if (!home || !viewer || !create || !again) throw new Error(`incomplete run: ${JSON.stringify(events)}`);
  return {
    received: home.received,
    passDone: home.passDone,
    hidden: home.hidden,
    all: home.all,
    viewer: viewer.shown,
    create: create.shown,
    againHidden: again.hidden,
    againAll: again.all,
    viewport: home.viewport,
    card: home.card,
    picture: viewer.picture,
    draws: viewer.draws,
  };
}

async function appRun(xvfb, app, ratio, plan, extraEnv = {}) {
  const home = mkdtempSync(join(tmpdir(), 'korva-bench-pages-'));
  const out = join(home, 'probe.jsonl');
  const script = join(home, 'probe.js');
  writeFileSync(script, probeFor(plan));
  const env = {
    ...process.env, DISPLAY: xvfb.display, DBUS_SESSION_BUS_ADDRESS: xvfb.busAddress, HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local/share'), XDG_CACHE_HOME: join(home, '.cache'),
    LD_PRELOAD: join(BUILD, 'bench/timing/libkorva_timing_probe.so'), KORVA_PROBE_SCRIPT: script, KORVA_PROBE_OUT: out,
    ...extraEnv,
  };
  if (ratio !== 1) env.GDK_SCALE = String(ratio);
  else delete env.GDK_SCALE;
  mkdirSync(join(home, 'Downloads'));
  const child = spawn(app, [], { env, stdio: 'ignore' });
  const deadline = Date.now() + RUN_TIMEOUT_MS;
  try {
    while (Date.now() < deadline) {
      const events = readEvents(out);
      if (events.some((e) => e.event === 'done' || e.event === 'error')) return pageTimes(events);
      await sleep(50);
    }
    throw new Error(`application run timed out: ${JSON.stringify(readEvents(out))}`);
  } finally {
    child.kill();
    await sleep(300);
    rmSync(home, { recursive: true, force: true });
  }
}

// ---- headless Chromium ------------------------------------------------------------

async function chromiumRun(browser, url, ratio, viewport, plan) {
  const context = await browser.newContext({
    viewport: { width: viewport[0], height: viewport[1] }, deviceScaleFactor: ratio, locale: 'pt-BR',
  });
  try {
    const page = await context.newPage();
    const events = [];
    let finished;
    const done = new Promise((resolveDone) => { finished = resolveDone; });
    await page.exposeFunction('korvaBenchPost', (message) => {
      const event = JSON.parse(message);
      events.push(event);
      if (event.event === 'done' || event.event === 'error') finished();
    });
    await page.addInitScript(probeFor(plan));
    await page.goto(`${url}index.html`, { waitUntil: 'commit' });
    await Promise.race([done, sleep(RUN_TIMEOUT_MS)]);
    return pageTimes(events);
  } finally {
    await context.close();
  }
}

// ---- main -------------------------------------------------------------------------

// Each build of the pages is measured in the application and in Chromium; the
// environment variants run the working tree's application once more.
const builds = [{ name: 'working tree', app: join(BUILD, 'host/src/app/korva'), dist: join(ROOT, 'dist/') }];
if (BEFORE_BUILD) {
  const build = resolve(BEFORE_BUILD);
  builds.unshift({ name: `before (${BEFORE_BUILD})`, app: join(build, 'host/src/app/korva'), dist: join(build, '../../dist/') });
}
const variants = builds.map((build) => ({ name: build.name, build, env: {} }));
for (let at = process.argv.indexOf('--variant'); at > 0; at = process.argv.indexOf('--variant', at + 1)) {
  const [name, settings = ''] = process.argv[at + 1].split(':');
  const env = Object.fromEntries(settings.split(',').filter(Boolean).map((pair) => pair.split('=')));
  variants.push({ name, build: builds.at(-1), env });
}
const rows = new Map();
const key = (name, ratio) => `${name} @ ${ratio}`;
const chromiumName = (build) => `Chromium, ${build.name}`;
for (const ratio of RATIOS) {
  for (const v of variants) rows.set(key(v.name, ratio), []);
  for (const build of builds) rows.set(key(chromiumName(build), ratio), []);
}

const xvfb = await startXvfb();
for (const build of builds) build.server = await startStaticServer(build.dist);
const browser = await chromium.launch({
  executablePath: CHROMIUM_PATH, headless: true, args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run'],
});
const load = () => execFileSync('cat', ['/proc/loadavg']).toString().split(' ').slice(0, 3).join(' ');
const loads = [load()];
const f = (x) => x.toFixed(0);
const report = (run, name, times) => console.log(`run ${run < 0 ? 'warm-up' : run + 1}, ${name}: home ${f(times.hidden)} / ${f(times.all)} ms, `
  + `viewer ${f(times.viewer)} ms (${times.picture.join('×')}), create ${f(times.create)} ms, viewport ${times.viewport.join('×')}`);
try {
  for (let run = -1; run < RUNS; run++) {
    for (const ratio of RATIOS) {
      const plan = { ...PLAN, draws: ratio === RATIOS[0] ? PLAN.draws : [] };
      for (const build of builds) {
        let viewport = null;
        for (const v of variants.filter((variant) => variant.build === build)) {
          const times = await appRun(xvfb, build.app, ratio, plan, v.env);
          viewport ??= times.viewport;
          if (run >= 0) rows.get(key(v.name, ratio)).push(times);
          report(run, key(v.name, ratio), times);
        }
        const times = await chromiumRun(browser, build.server.url, ratio, viewport, plan);
        if (run >= 0) rows.get(key(chromiumName(build), ratio)).push(times);
        report(run, key(chromiumName(build), ratio), times);
      }
    }
    loads.push(load());
  }
} finally {
  await browser.close();
  for (const build of builds) await build.server?.close();
  xvfb.stop();
}

const m = (list, pick) => median(list.map(pick));
const cell = (app, chrome) => `${f(app)} | ${f(chrome)} | **${(app / chrome).toFixed(2)}**`;
console.log(`\nMedians of ${RUNS} runs (ms from navigation start); load average (1, 5, 15 min) over the runs: ${loads[0]} → ${loads.at(-1)}\n`);
console.log('| pages | ratio | card | home ready: app | Chromium | ratio | whole catalogue: app | Chromium | ratio '
  + '| viewer picture | viewer: app | Chromium | ratio | create: app | Chromium | ratio |');
console.log('|---|---:|---|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|');
for (const ratio of RATIOS) {
  for (const v of variants) {
    const app = rows.get(key(v.name, ratio));
    const chrome = rows.get(key(chromiumName(v.build), ratio));
    console.log(`| ${v.name} | ${ratio} | ${app[0].card.join('×')} | ${cell(m(app, (t) => t.hidden), m(chrome, (t) => t.hidden))} `
      + `| ${cell(m(app, (t) => t.all), m(chrome, (t) => t.all))} | ${app[0].picture.join('×')} `
      + `| ${cell(m(app, (t) => t.viewer), m(chrome, (t) => t.viewer))} | ${cell(m(app, (t) => t.create), m(chrome, (t) => t.create))} |`);
  }
}
console.log('\nWhere the home page\'s time goes (ms from navigation start): its HTML received, its synchronous pass done '
  + '(DOMContentLoaded), the overlay hidden (the next animation frame); and the same page loaded again after the others:\n');
console.log('| pages | ratio | HTML: app | Chromium | pass done: app | Chromium | hidden: app | Chromium '
  + '| again, ready: app | Chromium | ratio | again, whole catalogue: app | Chromium | ratio |');
console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|');
for (const ratio of RATIOS) {
  for (const v of variants) {
    const app = rows.get(key(v.name, ratio));
    const chrome = rows.get(key(chromiumName(v.build), ratio));
    const pair = (pick) => `${f(m(app, pick))} | ${f(m(chrome, pick))}`;
    console.log(`| ${v.name} | ${ratio} | ${pair((t) => t.received)} | ${pair((t) => t.passDone)} | ${pair((t) => t.hidden)} `
      + `| ${cell(m(app, (t) => t.againHidden), m(chrome, (t) => t.againHidden))} | ${cell(m(app, (t) => t.againAll), m(chrome, (t) => t.againAll))} |`);
  }
}
console.log(`\nDrawing ${PLAN.viewerId} (drawPattern + one-pixel read-back, median of ${PLAN.drawRuns} per run, then of the runs; ms):\n`);
console.log('| size | engine | app | Chromium | ratio |');
console.log('|---|---|---:|---:|---:|');
PLAN.draws.forEach(([w, h], i) => {
  for (const v of variants) {
    const app = rows.get(key(v.name, RATIOS[0]));
    const chrome = rows.get(key(chromiumName(v.build), RATIOS[0]));
    console.log(`| ${w}×${h} | ${v.name} | ${cell(m(app, (t) => t.draws[i].ms), m(chrome, (t) => t.draws[i].ms))} |`);
  }
});
