// Real pixels: the engine on Chromium's canvas. Two renders of one wallpaper
// are identical whatever is drawn in between, and every pixel is opaque.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowserSession } from '../support/browser.mjs';
import { openEngineHarness } from './fixtures/engine-harness.mjs';

let page;
useBrowserSession(async ({ browser, server }) => {
  page = await openEngineHarness(await browser.newPage(), server.url);
});

// [w, h, pattern, palette, seed, inv]
const CASES = [
  [640, 360, 0, 6, 2718, false],
  [640, 360, 1, 6, 3141, true],
  [640, 360, 2, 3, 5772, false],
  [640, 360, 3, 12, 1618, true],
  [640, 360, 4, 13, 4669, true],
  [640, 360, 5, 8, 8811, false],
  [1290, 2796, 0, 10, 2718, true],
  [1920, 1080, 3, 9, 77, false],
  [320, 200, 5, 0, 8811, true],
];

test('every pixel is opaque and a second render is identical, with others drawn in between', async () => {
  const results = await page.evaluate(async (cases) => {
    const { pixelDigest, render } = window.harness;
    const out = [];
    for (const c of cases) {
      const first = await pixelDigest(...c);
      // Something else in between: another seed, pattern and size.
      render(333, 222, (c[2] + 1) % 6, (c[3] + 5) % 14, c[4] + 1, !c[5]);
      const second = await pixelDigest(...c);
      out.push({ first, second });
    }
    return out;
  }, CASES);
  results.forEach(({ first, second }, i) => {
    assert.equal(first.translucent, 0, `case ${CASES[i]}`);
    assert.equal(second.digest, first.digest, `case ${CASES[i]}`);
  });
  // Different wallpapers really differ (the digest is not of an empty canvas).
  assert.equal(new Set(results.map((r) => r.first.digest)).size, CASES.length);
});

test('the background colour covers what the pattern leaves bare', async () => {
  // Pixel (0, 0) of each pattern's dark Charcoal render, and a bare background.
  const corners = await page.evaluate(() => {
    const { render } = window.harness;
    const at = (w, h, ...args) => Array.from(render(w, h, ...args).ctx.getImageData(0, 0, 1, 1).data);
    return {
      bare: at(64, 36, 99, 13, 1, true),
      arcs: at(640, 360, 4, 0, 4669, false),
      scribbles: at(640, 360, 5, 3, 8811, true),
    };
  });
  assert.deepEqual(corners.bare, [0xe6, 0, 0, 255]);
  assert.deepEqual(corners.arcs, [0, 0, 0, 255], 'the top-left corner lies outside the largest disc');
  assert.deepEqual(corners.scribbles, [0xff, 0xf0, 0xc8, 255], 'scribbles stay in the lower half');
});

// A canvas of several monitors (js/handover.js, paintCanvas): each piece is
// the picture painted alone at its frame's size, whatever its place, for
// every pattern (at the corner exactly); a span's monitors are exactly the
// one painting cut at their places; the gaps between monitors are opaque.
test('a canvas of pieces holds each painting exactly, and a span cut at its places', async () => {
  const results = await page.evaluate(async () => {
    const { handover, render, sha256 } = window.harness;
    const digestOf = async (ctx, x, y, w, h) => sha256(ctx.getImageData(x, y, w, h).data);
    // How many pixels of two same-sized regions differ, and by how much at most.
    const difference = (one, x, y, other, w, h) => {
      const a = one.getImageData(x, y, w, h).data;
      const b = other.getImageData(0, 0, w, h).data;
      let pixels = 0;
      let most = 0;
      for (let i = 0; i < a.length; i += 4) {
        const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
        if (d > 0) pixels++;
        most = Math.max(most, d);
      }
      return { share: pixels / (w * h), most };
    };
    const out = [];
    for (let pattern = 0; pattern < 6; pattern++) {
      const a = { pattern, palette: 4, seed: 77, inverted: false };
      const b = { pattern, palette: 9, seed: 78, inverted: true };
      // A 640 × 360 landscape and a 200 × 356 portrait beside it, lower, with a gap.
      const pieces = [
        { ...a, frame: { x: 0, y: 0, width: 640, height: 360 }, clip: { x: 0, y: 0, width: 640, height: 360 } },
        { ...b, frame: { x: 650, y: 24, width: 200, height: 356 }, clip: { x: 650, y: 24, width: 200, height: 356 } },
      ];
      const canvas = handover.paintCanvas({ width: 850, height: 380, pieces });
      const ctx = canvas.getContext('2d');
      const alone = [render(640, 360, pattern, 4, 77, false).ctx, render(200, 356, pattern, 9, 78, true).ctx];
      const gap = Array.from(ctx.getImageData(645, 200, 1, 1).data);
      // A span: one painting over the box, and two monitors' places of it.
      const span = handover.paintCanvas({ width: 850, height: 380, pieces: [
        { ...a, frame: { x: 0, y: 0, width: 850, height: 380 }, clip: { x: 0, y: 0, width: 850, height: 380 } }] });
      const spanAlone = render(850, 380, pattern, 4, 77, false).ctx;
      const spanCtx = span.getContext('2d');
      out.push({
        first: [await digestOf(ctx, 0, 0, 640, 360), await digestOf(alone[0], 0, 0, 640, 360)],
        second: difference(ctx, 650, 24, alone[1], 200, 356),
        gap,
        span: [await digestOf(spanCtx, 650, 24, 200, 356), await digestOf(spanAlone, 650, 24, 200, 356)],
      });
    }
    return out;
  });
  results.forEach(({ first, second, gap, span }, pattern) => {
    assert.equal(first[0], first[1], `pattern ${pattern}: the first monitor's painting`);
    // Placed further from the canvas's corner, the engine's coordinates lose a
    // few bits of their fractions: at most some edge pixels' smoothing differs
    // (measured: none for four patterns, 0.2 % of pixels by up to 8 of 255).
    assert.ok(second.share < 0.005 && second.most <= 16,
      `pattern ${pattern}: the second monitor's painting, placed: ${JSON.stringify(second)}`);
    assert.deepEqual(gap, [0, 0, 0, 255], `pattern ${pattern}: the gap`);
    assert.equal(span[0], span[1], `pattern ${pattern}: the span's piece`);
  });
});
