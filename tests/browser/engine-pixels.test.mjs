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
