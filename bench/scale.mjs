#!/usr/bin/env node
// Pictures at device pixels in headless Chromium: what a larger device pixel
// ratio costs the home page and the viewer, the ratios measured in one run,
// alternating.
//
//   node bench/scale.mjs                 # 7 runs at ratios 1, 1.5 and 2
//   node bench/scale.mjs --runs 11 --ratios 1,2 --before 3f6eb97
//
// --before serves dist/ of that commit too (git archive into a temporary
// folder) and measures it in the same runs: the pages as they were, which
// painted every picture at the size of ratio 1.
//
// home    a 1280 × 800 window: navigation start to the loading overlay's hidden
//         state (by then the hero and every card on screen are painted at
//         device pixels; the frame after it shows them), and to the whole
//         catalogue painted (the cards off screen follow in the tasks after);
// viewer  full screen on a 1920 × 1080 screen (3840 × 2160 device pixels at
//         ratio 2), arcs-cosmic: navigation start to the frame after the
//         picture is drawn; then, in the same page, drawPattern of that
//         picture at its size on a fresh canvas (with a one-pixel read-back,
//         so Chromium rasterises it), the median of 3;
// sharp   at ratio 2 (a browser of its own whose pages have that device scale
//         factor), the last row's first card screenshotted at device pixels
//         against drawPattern of it at the size it shows: the variance of the
//         Laplacian of brightness on screen over the render's (1 is as sharp).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_PATH, launchBrowser } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';
import { emulateScreen } from '../tests/browser/pictures-support.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
}

const RUNS = Number(option('runs', 7));
const RATIOS = option('ratios', '1,1.5,2').split(',').map(Number);
const HOME_WINDOW = { width: 1280, height: 800 };
const VIEWER_SCREEN = { width: 1920, height: 1080 };
const VIEWED = 'arcs-cosmic';
const BEFORE = option('before', null);
const ROOT = fileURLToPath(new URL('..', import.meta.url));

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// Runs in the page before its scripts: the overlay's hidden state, and the
// moment the last card holds its picture (polled every 10 ms).
function watchHome() {
  window.__bench = {};
  document.addEventListener('DOMContentLoaded', () => {
    const overlay = document.getElementById('loadingOverlay');
    new MutationObserver((_, observer) => {
      if (!overlay.classList.contains('hidden')) return;
      observer.disconnect();
      window.__bench.hidden = performance.now();
      const cards = [...document.querySelectorAll('.carousel-card canvas')];
      const painted = (canvas) => canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data[3] === 255;
      const poll = () => {
        if (cards.every(painted)) window.__bench.all = performance.now();
        else setTimeout(poll, 10);
      };
      poll();
    }).observe(overlay, { attributes: true, attributeFilter: ['class'] });
  });
}

// Runs in the page before its scripts: the frame after the viewer's picture.
function watchViewer() {
  window.__bench = {};
  document.addEventListener('DOMContentLoaded', () => {
    requestAnimationFrame(() => { window.__bench.frame = performance.now(); });
  });
}

// Runs in the page: drawPattern of the shown wallpaper at w × h, painted.
async function drawTime({ id, w, h }) {
  const { drawPattern } = await import('/js/engine.js');
  const { getWallpaper } = await import('/js/wallpapers.js');
  const wp = getWallpaper(id);
  const times = [];
  for (let r = 0; r < 3; r++) {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const ctx = canvas.getContext('2d');
    const t0 = performance.now();
    drawPattern(ctx, w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
    ctx.getImageData(0, 0, 1, 1);
    times.push(performance.now() - t0);
  }
  return times.sort((a, b) => a - b)[1];
}

async function homeRun(browser, url, ratio) {
  const page = await browser.newPage();
  await emulateScreen(page, ratio, HOME_WINDOW);
  await page.addInitScript(watchHome);
  await page.goto(`${url}index.html`, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.__bench?.all !== undefined, null, { timeout: 120000, polling: 50 });
  const row = await page.evaluate(() => ({
    hidden: window.__bench.hidden,
    all: window.__bench.all,
    card: [document.querySelector('.carousel-card canvas').width, document.querySelector('.carousel-card canvas').height],
  }));
  await page.close();
  return row;
}

async function viewerRun(browser, url, ratio) {
  const page = await browser.newPage();
  await emulateScreen(page, ratio, VIEWER_SCREEN);
  await page.addInitScript(watchViewer);
  await page.goto(`${url}wallpaper/index.html?id=${VIEWED}`, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.__bench?.frame !== undefined, null, { timeout: 120000, polling: 50 });
  const { frame, w, h } = await page.evaluate(() => {
    const canvas = document.getElementById('wallpaperCanvas');
    return { frame: window.__bench.frame, w: canvas.width, h: canvas.height };
  });
  const draw = await page.evaluate(drawTime, { id: VIEWED, w, h });
  await page.close();
  return { frame, draw, size: [w, h] };
}

// Runs in the page: the sharpness of the screenshot (a PNG data URL) over
// that of the card's wallpaper painted at the screenshot's size, both inside
// the card's rounded corners.
async function cardSharpness({ shot, id, inset }) {
  const { drawPattern } = await import('/js/engine.js');
  const { getWallpaper } = await import('/js/wallpapers.js');
  const image = new Image();
  image.src = shot;
  await image.decode();
  const { width: w, height: h } = image;
  const pixelsOf = (paint) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    paint(canvas.getContext('2d'));
    return canvas.getContext('2d').getImageData(inset, inset, w - 2 * inset, h - 2 * inset);
  };
  const variance = ({ data, width, height }) => {
    const grey = (x, y) => {
      const i = (y * width + x) * 4;
      return data[i] * 0.299 + data[i + 1] * 0.587 + data[i + 2] * 0.114;
    };
    let sum = 0;
    let squares = 0;
    let n = 0;
    for (let y = 1; y < height - 1; y++) {
      for (let x = 1; x < width - 1; x++) {
        const l = 4 * grey(x, y) - grey(x - 1, y) - grey(x + 1, y) - grey(x, y - 1) - grey(x, y + 1);
        sum += l;
        squares += l * l;
        n += 1;
      }
    }
    return squares / n - (sum / n) ** 2;
  };
  const wp = getWallpaper(id);
  const shown = pixelsOf((ctx) => ctx.drawImage(image, 0, 0));
  const native = pixelsOf((ctx) => drawPattern(ctx, w, h, wp.pattern, wp.palette, wp.seed, wp.inverted));
  return variance(shown) / variance(native);
}

async function sharpnessAtRatio2(build) {
  const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const context = await browser.newContext({ viewport: HOME_WINDOW, deviceScaleFactor: 2 });
    const page = await context.newPage();
    await page.goto(`${build.server.url}index.html`);
    await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
    await page.evaluate(() => document.querySelector('.section:last-child').scrollIntoView());
    const card = page.locator('.section:last-child .carousel-card').first();
    await page.waitForFunction(() => {
      const canvas = document.querySelector('.section:last-child .carousel-card canvas');
      return canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data[3] === 255;
    });
    await page.waitForTimeout(500);
    const shot = await card.screenshot({ scale: 'device' });
    const id = await card.getAttribute('data-id');
    return await page.evaluate(cardSharpness, { shot: `data:image/png;base64,${shot.toString('base64')}`, id, inset: 32 });
  } finally {
    await browser.close();
  }
}

// The dist/ folder of `commit`, extracted into a temporary folder.
function distOf(commit) {
  const folder = mkdtempSync(join(tmpdir(), 'korva-bench-dist-'));
  execFileSync('sh', ['-c', `git -C "${ROOT}" archive "${commit}" dist | tar -x -C "${folder}"`]);
  return folder;
}

async function main() {
  const builds = [{ name: 'working tree', root: join(ROOT, 'dist/') }];
  if (BEFORE) builds.unshift({ name: `before (${BEFORE})`, root: `${distOf(BEFORE)}/dist/`, temporary: true });
  const browser = await launchBrowser();
  const rows = new Map();
  const key = (build, ratio) => `${build.name} @ ${ratio}`;
  for (const build of builds) {
    build.server = await startStaticServer(build.root);
    for (const ratio of RATIOS) rows.set(key(build, ratio), { home: [], viewer: [] });
  }
  try {
    // One unmeasured run of each warms the browser and its caches.
    for (let run = -1; run < RUNS; run++) {
      for (const ratio of RATIOS) {
        for (const build of builds) {
          const h = await homeRun(browser, build.server.url, ratio);
          const v = await viewerRun(browser, build.server.url, ratio);
          if (run < 0) continue;
          rows.get(key(build, ratio)).home.push(h);
          rows.get(key(build, ratio)).viewer.push(v);
          console.log(`run ${run + 1}, ${key(build, ratio)}: home hidden ${h.hidden.toFixed(0)} ms, all ${h.all.toFixed(0)} ms; `
            + `viewer ${v.size.join('×')} frame ${v.frame.toFixed(0)} ms, draw ${v.draw.toFixed(0)} ms`);
        }
      }
    }
    for (const build of builds) build.sharpness = await sharpnessAtRatio2(build);
  } finally {
    await browser.close();
    for (const build of builds) {
      await build.server?.close();
      if (build.temporary) rmSync(join(build.root, '..'), { recursive: true, force: true });
    }
  }

  const m = (list, field) => median(list.map((row) => row[field]));
  const base = RATIOS[0];
  console.log(`\nmedians of ${RUNS} runs (ms from navigation start), the working tree's home page against its own at ratio ${base}:\n`);
  console.log('| build | ratio | card | home: overlay hidden | ÷ at ratio ' + base + ' | whole catalogue painted | viewer picture | viewer: first frame | its drawing |');
  console.log('|---|---:|---|---:|---:|---:|---|---:|---:|');
  for (const build of builds) {
    const own = rows.get(key(build, base));
    for (const ratio of RATIOS) {
      const { home, viewer } = rows.get(key(build, ratio));
      console.log(`| ${build.name} | ${ratio} | ${home[0].card.join('×')} | ${m(home, 'hidden').toFixed(0)} `
        + `| ${(m(home, 'hidden') / m(own.home, 'hidden')).toFixed(2)} | ${m(home, 'all').toFixed(0)} `
        + `| ${viewer[0].size.join('×')} | ${m(viewer, 'frame').toFixed(0)} | ${m(viewer, 'draw').toFixed(1)} |`);
    }
  }
  console.log('\nthe last row\'s first card at ratio 2, its sharpness on screen over a render of its shown size:\n');
  for (const build of builds) console.log(`  ${build.name}: ${build.sharpness.toFixed(3)}`);
  if (BEFORE) {
    console.log('\nthe viewer against the pages before, on the same screen:\n');
    console.log('| ratio | first frame later by (ms) | its drawing longer by (ms) |');
    console.log('|---:|---:|---:|');
    for (const ratio of RATIOS) {
      const before = rows.get(key(builds[0], ratio)).viewer;
      const after = rows.get(key(builds[1], ratio)).viewer;
      console.log(`| ${ratio} | ${(m(after, 'frame') - m(before, 'frame')).toFixed(0)} | ${(m(after, 'draw') - m(before, 'draw')).toFixed(0)} |`);
    }
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
