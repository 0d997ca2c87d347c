// Pictures at device pixels in headless Chromium at device pixel ratios 1,
// 1.5 and 2: every canvas's backing store against its displayed size (and at
// ratio 1 the sizes the pages always painted), the pictures painted natively
// at that size, the home page's first screenful painted before the overlay
// lifts and no card ever blank, and a change of ratio or size painting the
// pictures again once, never blank.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { useBrowserSession } from '../support/browser.mjs';
import { emulateScreen, isPainted, waitForCataloguePainted } from './pictures-support.mjs';

const session = useBrowserSession();

const ENGINE_PATH = fileURLToPath(new URL('../../dist/js/engine.js', import.meta.url));
// Served in place of js/engine.js: the real engine, with every drawPattern
// call recorded by its canvas (window.__draws: [canvas, w, h]).
const RECORDING_ENGINE = `
import * as real from './engine.real.js';
export * from './engine.real.js';
window.__draws = [];
export function drawPattern(ctx, w, h, ...rest) {
  window.__draws.push([ctx.canvas, w, h]);
  return real.drawPattern(ctx, w, h, ...rest);
}
`;

async function recordDraws(page) {
  const engine = await readFile(ENGINE_PATH, 'utf8');
  await page.route('**/js/engine.js', (route) =>
    route.fulfill({ contentType: 'text/javascript', body: RECORDING_ENGINE }));
  await page.route('**/js/engine.real.js', (route) => route.fulfill({ contentType: 'text/javascript', body: engine }));
}

async function openAt(ratio, path, { viewport, screen, record = false, init } = {}) {
  const page = await session.browser.newPage();
  await emulateScreen(page, ratio, viewport, screen);
  if (record) await recordDraws(page);
  if (init) await page.addInitScript(init);
  await page.goto(session.server.url + path);
  return page;
}

// Runs in the page: each canvas matching `selector` with its backing store,
// its displayed size (without borders) and whether it is painted.
function canvasesOf({ selector, painted }) {
  const isPaintedHere = new Function(`return (${painted})`)();
  return [...document.querySelectorAll(selector)].map((canvas) => ({
    backing: [canvas.width, canvas.height],
    shown: [canvas.clientWidth, canvas.clientHeight],
    painted: isPaintedHere(canvas),
  }));
}
const canvases = (page, selector) => page.evaluate(canvasesOf, { selector, painted: isPainted.toString() });

// Every backing store covers its displayed size in device pixels, and is no
// larger than that (rounded up) unless the size of ratio 1 asks for more.
function assertCrisp(list, ratio, base, what) {
  for (const { backing, shown } of list) {
    for (const i of [0, 1]) {
      const device = Math.ceil(shown[i] * ratio - 1e-6);
      assert.ok(backing[i] >= device, `${what}: ${backing} does not cover ${shown} at ${ratio}`);
      assert.equal(backing[i], Math.max(base[i], device), `${what}: ${backing} for ${shown} at ${ratio}`);
    }
  }
}

// Runs in the page: whether each canvas holds exactly the picture the engine
// paints at its backing store's size (not a scaled one).
async function paintedNatively(pairs) {
  const { drawPattern } = await import('/js/engine.js');
  const { wallpapers, getFeatured } = await import('/js/wallpapers.js');
  return pairs.map(([selector, id]) => {
    const canvas = document.querySelector(selector);
    const wp = id ? wallpapers.find((entry) => entry.id === id) : getFeatured();
    const { width: w, height: h } = canvas;
    const fresh = document.createElement('canvas');
    fresh.width = w;
    fresh.height = h;
    drawPattern(fresh.getContext('2d'), w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
    const want = fresh.getContext('2d').getImageData(0, 0, w, h).data;
    const got = canvas.getContext('2d').getImageData(0, 0, w, h).data;
    return got.every((v, i) => v === want[i]);
  });
}

// Runs in the page before its scripts: at the moment the overlay lifts, the
// canvases on screen and whether each is painted.
function watchOverlayLift(painted) {
  const isPaintedHere = new Function(`return (${painted})`)();
  document.addEventListener('DOMContentLoaded', () => {
    const overlay = document.getElementById('loadingOverlay');
    new MutationObserver((_, observer) => {
      if (!overlay.classList.contains('hidden')) return;
      observer.disconnect();
      const shown = [...document.querySelectorAll('#featuredHero canvas, .carousel-card canvas')].filter((canvas) => {
        const box = canvas.getBoundingClientRect();
        return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
      });
      window.__atLift = {
        shown: shown.length,
        painted: shown.filter(isPaintedHere).length,
        all: document.querySelectorAll('.carousel-card canvas').length,
        allPainted: [...document.querySelectorAll('.carousel-card canvas')].filter(isPaintedHere).length,
      };
    }).observe(overlay, { attributes: true, attributeFilter: ['class'] });
  });
}

describe('the home page at ratios 1, 1.5 and 2', () => {
  // The hero in an 800 × 600 window shows 800 × 480 CSS pixels; each card 280 × 175.
  const cases = [
    [1, [1920, 820], [320, 200]],
    [1.5, [1920, 820], [420, 263]],
    [2, [1920, 960], [560, 350]],
  ];
  for (const [ratio, hero, card] of cases) {
    test(`at ${ratio}: hero ${hero.join('×')}, cards ${card.join('×')}, painted natively, the first screenful before the overlay lifts`, async () => {
      const page = await openAt(ratio, 'index.html', { init: `(${watchOverlayLift})(${JSON.stringify(isPainted.toString())})` });
      await waitForCataloguePainted(page);
      const atLift = await page.evaluate(() => window.__atLift);
      assert.ok(atLift.shown >= 2, `the hero and at least a card on screen: ${JSON.stringify(atLift)}`);
      assert.equal(atLift.painted, atLift.shown, 'everything on screen painted when the overlay lifts');
      assert.equal(atLift.all, 168);
      assert.ok(atLift.allPainted < 168, 'the rest follows after the overlay lifts');

      const [heroCanvas] = await canvases(page, '#featuredHero canvas');
      const cards = await canvases(page, '.carousel-card canvas');
      assert.deepEqual(heroCanvas.backing, hero);
      assert.deepEqual(new Set(cards.map((c) => c.backing.join('×'))), new Set([card.join('×')]));
      assertCrisp([heroCanvas], ratio, [1920, 820], 'hero');
      assertCrisp(cards, ratio, [320, 200], 'card');
      // The hero and the first card of each section (hills among them, whose
      // forests the engine keeps per size).
      const firsts = await page.$$eval('.section .carousel-card:first-child', (els) => els.map((el) => el.dataset.id));
      const pairs = [['#featuredHero canvas', null], ...firsts.map((id) => [`.carousel-card[data-id="${id}"] canvas`, id])];
      assert.deepEqual(await page.evaluate(paintedNatively, pairs), pairs.map(() => true));
      await page.close();
    });
  }

  test('a card brought into view before its turn is painted by then', async () => {
    const page = await openAt(2, 'index.html');
    await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
    // At once to the last section, then along its row.
    const blankInView = () => page.evaluate((painted) => new Promise((resolve) => {
      const isPaintedHere = new Function(`return (${painted})`)();
      requestAnimationFrame(() => resolve([...document.querySelectorAll('.carousel-card canvas')].filter((canvas) => {
        const box = canvas.getBoundingClientRect();
        return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth && !isPaintedHere(canvas);
      }).length));
    }), isPainted.toString());
    await page.evaluate(() => document.querySelector('.section:last-child').scrollIntoView({ block: 'start' }));
    assert.equal(await blankInView(), 0, 'after the scroll down');
    await page.evaluate(() => { document.querySelector('.section:last-child .carousel').scrollLeft = 2000; });
    assert.equal(await blankInView(), 0, 'after the scroll along the row');
    await page.close();
  });
});

describe('the viewer at ratios 1, 1.5 and 2', () => {
  const windowSize = { width: 1280, height: 800 };
  const screen = { width: 1920, height: 1080 };
  const cases = [
    [1, windowSize, screen, [1920, 1080]],
    [1.5, windowSize, screen, [1920, 1200]],
    [2, windowSize, screen, [2560, 1600]],
    // The window's size, whatever the screen says: WebKitGTK's screen size
    // lags behind a change of scale, so it is not asked.
    [2, windowSize, { width: 1024, height: 640 }, [2560, 1600]],
  ];
  for (const [ratio, viewport, screenSize, expected] of cases) {
    test(`at ${ratio} in a ${viewport.width}×${viewport.height} window on a ${screenSize.width}×${screenSize.height} screen: ${expected.join('×')}, painted natively`, async () => {
      const page = await openAt(ratio, 'wallpaper/index.html?id=peaks-neon-d', { viewport, screen: screenSize });
      await page.waitForFunction(() => !document.body.classList.contains('viewer-pending'));
      const [shown] = await canvases(page, '#wallpaperCanvas');
      assert.deepEqual(shown.backing, expected);
      assert.deepEqual(await page.evaluate(paintedNatively, [['#wallpaperCanvas', 'peaks-neon-d']]), [true]);
      await page.close();
    });
  }
});

describe('the create page at ratios 1, 1.5 and 2', () => {
  // The previews' pictures show at 636 × 356 and 141 × 310 CSS pixels inside
  // their 2-pixel borders.
  const cases = [
    [1, [640, 360], [145, 314]],
    [1.5, [954, 534], [212, 465]],
    [2, [1272, 712], [282, 620]],
  ];
  for (const [ratio, desktopSize, mobileSize] of cases) {
    test(`at ${ratio}: previews ${desktopSize.join('×')} and ${mobileSize.join('×')}, pattern buttons at their displayed size in device pixels`, async () => {
      const page = await openAt(ratio, 'create/index.html', { viewport: { width: 1280, height: 800 } });
      const [desktop] = await canvases(page, '#previewDesktop');
      const [mobile] = await canvases(page, '#previewMobile');
      const buttons = await canvases(page, '.pattern-btn canvas');
      assert.equal(buttons.length, 6);
      assert.deepEqual(desktop.backing, desktopSize);
      assert.deepEqual(mobile.backing, mobileSize);
      assertCrisp([desktop], ratio, [640, 360], 'desktop preview');
      assertCrisp([mobile], ratio, [145, 314], 'phone preview');
      assertCrisp(buttons, ratio, [120, 75], 'pattern button');
      if (ratio === 1) assert.deepEqual(new Set(buttons.map((b) => b.backing.join('×'))), new Set(['120×75']));
      assert.ok([desktop, mobile, ...buttons].every((c) => c.painted));
      await page.close();
    });
  }
});

// Runs in the page: samples the canvases on screen on every frame from now on
// and counts the frames in which one of them was blank.
function sampleFrames(painted) {
  const isPaintedHere = new Function(`return (${painted})`)();
  window.__blankFrames = 0;
  const sample = () => {
    const blank = [...document.querySelectorAll('canvas')].some((canvas) => {
      const box = canvas.getBoundingClientRect();
      const inView = box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
      return inView && !isPaintedHere(canvas);
    });
    if (blank) window.__blankFrames++;
    requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
}

// Draws per canvas since `from` in window.__draws, for the canvases in view.
const drawsInView = (page, from) => page.evaluate((start) => {
  const inView = (canvas) => {
    const box = canvas.getBoundingClientRect();
    return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
  };
  const counts = new Map();
  for (const [canvas, w, h] of window.__draws.slice(start)) {
    if (!inView(canvas)) continue;
    const seen = counts.get(canvas) || { draws: 0, sizes: [] };
    seen.draws += 1;
    seen.sizes.push(`${w}×${h}`);
    counts.set(canvas, seen);
  }
  const shown = [...document.querySelectorAll('canvas')].filter(inView);
  return shown.map((canvas) => ({
    id: canvas.id || canvas.closest('[data-id]')?.dataset.id || canvas.closest('[title]')?.title
      || (canvas.closest('#featuredHero') ? 'hero' : '?'),
    now: `${canvas.width}×${canvas.height}`,
    ...(counts.get(canvas) || { draws: 0, sizes: [] }),
  }));
}, from);

describe('a change of ratio or size', () => {
  const settle = (page) => page.waitForTimeout(600);

  test('home: from ratio 1 to 2, the pictures on screen are painted again once each, never blank, and the rest follows', async () => {
    const page = await openAt(1, 'index.html', { record: true });
    await waitForCataloguePainted(page);
    await settle(page);
    const before = await page.evaluate(() => window.__draws.length);
    await page.evaluate(sampleFrames, isPainted.toString());
    await emulateScreen(page, 2);
    await settle(page);
    const shown = await drawsInView(page, before);
    assert.ok(shown.length >= 2);
    for (const canvas of shown) {
      assert.equal(canvas.draws, 1, `${canvas.id}: ${canvas.sizes}`);
      assert.deepEqual(canvas.sizes, [canvas.now], canvas.id);
    }
    assert.deepEqual(shown.find((c) => c.id === 'hero').sizes, ['1920×960']);
    await waitForCataloguePainted(page);
    await page.waitForFunction(() => [...document.querySelectorAll('.carousel-card canvas')]
      .every((canvas) => canvas.width === 560 && canvas.height === 350));
    assert.equal(await page.evaluate(() => window.__blankFrames), 0, 'frames with a blank picture on screen');
    // Back to 1: the sizes of ratio 1 again.
    await emulateScreen(page, 1);
    await page.waitForFunction(() => [...document.querySelectorAll('.carousel-card canvas')]
      .every((canvas) => canvas.width === 320 && canvas.height === 200));
    await page.close();
  });

  test('viewer: a resize in many steps paints the picture again once, at the final size', async () => {
    const page = await openAt(1, 'wallpaper/index.html?id=arcs-cosmic', {
      record: true, viewport: { width: 2400, height: 1200 }, screen: { width: 2560, height: 1440 },
    });
    await page.waitForFunction(() => !document.body.classList.contains('viewer-pending'));
    await settle(page);
    const before = await page.evaluate(() => window.__draws.length);
    await page.evaluate(sampleFrames, isPainted.toString());
    // The picture's box grows as under a window dragged larger, a step every
    // 20 ms (a resize through the viewport takes longer per step than the
    // page waits for a size to hold still).
    await page.evaluate(async () => {
      const viewer = document.getElementById('viewer');
      for (let width = 1300; width <= 2200; width += 100) {
        viewer.style.right = 'auto';
        viewer.style.width = `${width}px`;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    });
    await settle(page);
    assert.deepEqual(await drawsInView(page, before),
      [{ id: 'wallpaperCanvas', now: '2200×1200', draws: 1, sizes: ['2200×1200'] }]);
    assert.equal(await page.evaluate(() => window.__blankFrames), 0, 'frames with a blank picture');
    await page.close();
  });

  test('create: from ratio 1 to 2, previews and pattern buttons painted again at the new size', async () => {
    const page = await openAt(1, 'create/index.html', { record: true, viewport: { width: 1280, height: 800 } });
    await settle(page);
    const before = await page.evaluate(() => window.__draws.length);
    await emulateScreen(page, 2, { width: 1280, height: 800 });
    await settle(page);
    const drawn = await drawsInView(page, before);
    assert.equal(drawn.length, 8, 'two previews and six buttons');
    for (const canvas of drawn) {
      assert.equal(canvas.draws, 1, canvas.id);
      assert.deepEqual(canvas.sizes, [canvas.now], canvas.id);
    }
    const previews = drawn.filter((c) => c.id.startsWith('preview')).map((c) => [c.id, c.now]);
    assert.deepEqual(previews, [['previewDesktop', '1272×712'], ['previewMobile', '282×620']]);
    await page.close();
  });
});
