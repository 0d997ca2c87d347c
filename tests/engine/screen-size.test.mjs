// The picture size painted for a screen: the screen's own up to 7680 × 4320
// pixels, its shape at that many beyond, nothing for an answer without a size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MAX_SCREEN_PIXELS, screenPictureSize } from '../../dist/js/engine.js';

test('the cap is 7680 × 4320 pixels', () => {
  assert.equal(MAX_SCREEN_PIXELS, 7680 * 4320);
});

test('the size painted for each monitor', () => {
  const cases = [
    // monitor, size painted
    [{ width: 1366, height: 768 }, { w: 1366, h: 768 }],
    [{ width: 3840, height: 2160 }, { w: 3840, h: 2160 }],
    [{ width: 7680, height: 4320 }, { w: 7680, h: 4320 }],
    [{ width: 1, height: 1 }, { w: 1, h: 1 }],
    // Beyond the cap: the same shape, no more pixels than the cap.
    [{ width: 15360, height: 8640 }, { w: 7680, h: 4320 }],
    [{ width: 7681, height: 4320 }, { w: 7680, h: 4319 }],
    [{ width: 10000, height: 10000 }, { w: 5760, h: 5760 }],
    // A side scaled below one pixel keeps one.
    [{ width: 1e9, height: 1 }, { w: 182147193, h: 1 }],
    // No size named.
    [null, null],
    [undefined, null],
    [{}, null],
    [{ width: 0, height: 1080 }, null],
    [{ width: 1920, height: -1 }, null],
    [{ width: 1920.5, height: 1080 }, null],
    [{ width: '1920', height: '1080' }, null],
    [{ width: NaN, height: 1080 }, null],
  ];
  for (const [monitor, size] of cases) {
    assert.deepEqual(screenPictureSize(monitor), size, JSON.stringify(monitor));
  }
});
