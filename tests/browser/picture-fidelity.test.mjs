// The engine's speed-ups may change a picture only by rounding. Every canvas
// the home page paints (the hero and the 168 thumbnails, in the page's own
// order, so the caches are exercised as they are in use) is compared with the
// same wallpaper painted with every speed-up switched off, fill by fill.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowserSession } from '../support/browser.mjs';
import { openEngineHarness } from './fixtures/engine-harness.mjs';
import { waitForCataloguePainted } from './pictures-support.mjs';

const MAX_CHANNEL_DIFFERENCE = 16;
const NOTICEABLE_DIFFERENCE = 8; // levels in any channel
const MAX_NOTICEABLE_SHARE = 0.001; // of all pixels of all canvases

const session = useBrowserSession();

function assertWithinBounds(t, rows) {
  const pixels = rows.reduce((n, r) => n + r.pixels, 0);
  const over = rows.reduce((n, r) => n + r.over, 0);
  const worst = rows.reduce((a, b) => (b.max > a.max ? b : a));
  const summary = `largest difference ${worst.max} (${worst.id}); ${over} of ${pixels} pixels over ${NOTICEABLE_DIFFERENCE} levels`;
  t.diagnostic(summary);
  assert.ok(worst.max <= MAX_CHANNEL_DIFFERENCE, summary);
  assert.ok(over <= pixels * MAX_NOTICEABLE_SHARE, summary);
}

// Runs in the page (installed before its scripts): the largest channel
// difference between two RGBA images and how many pixels differ noticeably.
function pixelDifference(got, want, noticeable) {
  let max = 0;
  let over = 0;
  for (let p = 0; p < got.length; p += 4) {
    let worst = 0;
    for (let c = 0; c < 4; c++) worst = Math.max(worst, Math.abs(got[p + c] - want[p + c]));
    if (worst > noticeable) over++;
    max = Math.max(max, worst);
  }
  return { max, over };
}

async function newComparingPage() {
  const page = await session.browser.newPage();
  await page.addInitScript(`window.pixelDifference = ${pixelDifference};`);
  return page;
}

// Runs in the page: compares each shown canvas with a faithful render.
async function compareWithFaithful(noticeable) {
  const engine = await import('/js/engine.js');
  const { wallpapers, getFeatured } = await import('/js/wallpapers.js');
  const shown = [[document.querySelector('#featuredHero canvas'), getFeatured()]];
  for (const card of document.querySelectorAll('.carousel-card')) {
    shown.push([card.querySelector('canvas'), wallpapers.find((wp) => wp.id === card.dataset.id)]);
  }
  const { setOptimised } = engine.drawPattern.internalsForTests;
  const rows = [];
  setOptimised(false);
  try {
    for (const [canvas, wp] of shown) {
      const { width: w, height: h } = canvas;
      const ref = document.createElement('canvas');
      ref.width = w;
      ref.height = h;
      const refCtx = ref.getContext('2d');
      engine.drawPattern(refCtx, w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
      const want = refCtx.getImageData(0, 0, w, h).data;
      const got = canvas.getContext('2d').getImageData(0, 0, w, h).data;
      rows.push({ id: wp.id, pixels: w * h, ...window.pixelDifference(got, want, noticeable) });
    }
  } finally {
    setOptimised(true);
  }
  return rows;
}

test('every home-page canvas stays within a few levels of the fill-by-fill picture', async (t) => {
  const page = await newComparingPage();
  await page.goto(`${session.server.url}index.html`);
  // What is off screen is painted after the overlay lifts.
  await waitForCataloguePainted(page);
  const rows = await page.evaluate(compareWithFaithful, NOTICEABLE_DIFFERENCE);
  await page.close();

  assert.equal(rows.length, 169, 'the hero and 168 thumbnails');
  assertWithinBounds(t, rows);
});

test('the create page\'s hills, every palette both ways, at its preview and button sizes', async (t) => {
  // 640 × 360 and 145 × 314 previews, 120 × 75 pattern buttons (tiny trees).
  const page = await openEngineHarness(await newComparingPage(), session.server.url);
  const rows = await page.evaluate((noticeable) => {
    const { engine, render } = window.harness;
    const { setOptimised } = engine.drawPattern.internalsForTests;
    const pixelsOf = (w, h, palette, inv, optimised) => {
      setOptimised(optimised);
      return render(w, h, 0, palette, 42, inv).ctx.getImageData(0, 0, w, h).data;
    };
    const out = [];
    try {
      for (const [w, h] of [[640, 360], [145, 314], [120, 75]]) {
        for (let palette = 0; palette < 14; palette++) {
          for (const inv of [false, true]) {
            const got = pixelsOf(w, h, palette, inv, true);
            const want = pixelsOf(w, h, palette, inv, false);
            const difference = window.pixelDifference(got, want, noticeable);
            out.push({ id: `${w}×${h} palette ${palette}${inv ? ' light' : ''}`, pixels: w * h, ...difference });
          }
        }
      }
    } finally {
      setOptimised(true);
    }
    return out;
  }, NOTICEABLE_DIFFERENCE);
  await page.close();
  assertWithinBounds(t, rows);
});
