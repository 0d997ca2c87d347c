// The size painted for a screen and the largest picture, natively and in the
// pages: the engine's MAX_SCREEN_PIXELS is the pixels of screens::kLargestPicture
// (which the command line's --size and the strips handed over take at most),
// and screenPictureSize gives what screens::screen_picture_size gives. The executable that prints the native
// side's is named by KORVA_SCREEN_SIZE_DUMP.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { MAX_SCREEN_PIXELS, screenPictureSize } from '../../../dist/js/engine.js';

const SCREENS = [
  [1, 1], [1366, 768], [3840, 2160], [7680, 4320], [4320, 7680], [8640, 3840],
  [7681, 4320], [10240, 4320], [15360, 8640], [30720, 17280], [2000000000, 1],
];

const native = JSON.parse(execFileSync(process.env.KORVA_SCREEN_SIZE_DUMP,
  SCREENS.map(([w, h]) => `${w}x${h}`), { encoding: 'utf8' }));

test('the largest picture has the engine\'s number of pixels on both sides', () => {
  assert.equal(native.largestPicture.width * native.largestPicture.height, MAX_SCREEN_PIXELS);
});

test('each screen is painted at the same size', () => {
  assert.deepEqual(native.painted.map(({ width, height }) => `${width}x${height}`),
    SCREENS.map(([width, height]) => {
      const { w, h } = screenPictureSize({ width, height });
      return `${w}x${h}`;
    }));
});
