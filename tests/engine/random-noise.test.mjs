// The seeded generator, seen in drawn coordinates (the arcs' origin is its
// first draw, the scribbles use 63 draws per stroke), and the value noise:
// seen through the hills' first ridge point where that is possible, through
// the non-enumerable test hook for properties over the whole domain.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { drawPattern } from '../../dist/js/engine.js';
import { createRecordingContext, callsOf } from '../support/recording-context.mjs';
import { record, shapesOf, referenceDraws, close } from './helpers.mjs';

const HILLS = 0;
const ARCS = 4;
const SCRIBBLES = 5;

const arcOrigin = (log) => callsOf(log, 'arc')[0].args;

test('the first draw of seed 0 is 0x6D2B79F5 through the mixing steps', () => {
  const [r1] = referenceDraws(0, 1);
  assert.equal(r1, 0.26642920868471265);
  // originX = w × (0.45 + rng() × 0.1)
  const [x] = arcOrigin(record(1000, 100, ARCS, 0, 0));
  assert.ok(close(x, 1000 * (0.45 + r1 * 0.1)), `${x}`);
});

test('seeds are taken as 32-bit integers: truncation, wrap-around, two\'s complement', () => {
  // The arcs use no noise, so only the generator's seed matters.
  const cases = [
    [-1, 2 ** 32 - 1],
    [2 ** 32 + 5, 5],
    [3.7, 3],
    [-(2 ** 31), 2 ** 31],
  ];
  for (const [a, b] of cases) assert.deepEqual(record(200, 100, ARCS, 1, a), record(200, 100, ARCS, 1, b), `${a} vs ${b}`);
  assert.notDeepEqual(record(200, 100, ARCS, 1, 5), record(200, 100, ARCS, 1, 6));
});

test('scribbles consume six draws per segment in the stated order, 63 per stroke', () => {
  const w = 800;
  const h = 400;
  const seed = 8811;
  const r = referenceDraws(seed, 945);
  const strokes = shapesOf(w, h, SCRIBBLES, 0, seed);
  assert.equal(strokes.length, 15);
  strokes.forEach((stroke, i) => {
    let k = i * 63;
    const [move, ...curves] = stroke.path;
    let x = w * r[k++];
    let y = h * (0.5 + r[k++] * 0.5);
    assert.deepEqual(move, { name: 'moveTo', args: [x, y] });
    assert.equal(curves.length, 10);
    for (const curve of curves) {
      x += (r[k++] - 0.5) * w;
      y += (r[k++] - 0.4) * h * 0.2;
      const cp1y = h * (0.5 + r[k++] * 0.5);
      const cp2y = h * (0.5 + r[k++] * 0.5);
      const cp1x = w * r[k++];
      const cp2x = w * r[k++];
      assert.equal(curve.name, 'bezierCurveTo');
      const expected = [cp1x, cp1y, cp2x, cp2y, x, y];
      curve.args.forEach((v, n) => assert.ok(close(v, expected[n]), `stroke ${i} arg ${n}: ${v} vs ${expected[n]}`));
    }
    assert.ok(close(stroke.lineWidth, r[k] * 3) || r[k] === 0, `stroke ${i} width`);
  });
});

test('with current seed 0 the noise at 0 is exactly 0: the first ridge sits at 0.38 h', () => {
  // Hills, far layer 0, x = 0: y = 0.5 h + fbm(0, 10) × 0.32 h − 0.12 h, and
  // fbm(0) is a multiple of noise(0) = frac(sin(0) × 43758.5453) = 0.
  const h = 1000;
  const log = record(1600, h, HILLS, 0, 0);
  const firstRidge = callsOf(log, 'lineTo')[0].args;
  assert.deepEqual(firstRidge, [0, 0.38 * h]);

  // Another seed lifts it by fbm(0, 10) = noise(0) × (1 − 2^−10), where
  // noise(0) is the lattice hash of 0 for that seed.
  const seed = 2718;
  const v = Math.sin(seed * 0.01) * 43758.5453;
  const lattice = v - Math.floor(v);
  const y = callsOf(record(1600, h, HILLS, 0, seed), 'lineTo')[0].args[1];
  assert.ok(close(y, h * 0.5 + lattice * (1 - 2 ** -10) * h * 0.32 - h * 0.12), `${y}`);
});

test('noise: in [0, 1), lattice values at integers, continuous, flat at every integer', () => {
  const { noise } = drawPattern.internalsForTests;
  for (const seed of [0, 1, 2718, -500]) {
    drawPattern(createRecordingContext(), 1, 1, -1, 0, seed); // sets the current seed, paints only the background
    for (let ix = -40; ix <= 40; ix++) {
      const v = Math.sin(ix * 127.1 + seed * 0.01) * 43758.5453;
      assert.equal(noise(ix), v - Math.floor(v), `seed ${seed} x ${ix}`);
      const eps = 1e-6;
      // Continuous across the lattice point, with zero slope there.
      const left = noise(ix - eps);
      const right = noise(ix + eps);
      assert.ok(Math.abs(left - noise(ix)) < 1e-9 && Math.abs(right - noise(ix)) < 1e-9, `seed ${seed} x ${ix}`);
      for (let f = 0; f < 1; f += 0.125) {
        const n = noise(ix + f);
        assert.ok(n >= 0 && n < 1);
      }
    }
  }
});

test('noise follows the current seed; a generator never reads it', () => {
  const { noise } = drawPattern.internalsForTests;
  const at = (seed, x) => {
    drawPattern(createRecordingContext(), 1, 1, -1, 0, seed);
    return noise(x);
  };
  // +100 on the seed shifts every sine argument by one radian: 127.1 ix + 1.
  const shifted = Math.sin(3 * 127.1 + 1) * 43758.5453;
  assert.ok(close(at(100, 3), shifted - Math.floor(shifted), 1e-6));
  assert.notEqual(at(100, 3), at(0, 3));
  // Arcs draw two values and no noise: the same whatever render came before.
  const before = record(300, 200, ARCS, 3, 42);
  record(300, 200, HILLS, 5, 123456);
  assert.deepEqual(record(300, 200, ARCS, 3, 42), before);
});

test('fbm stays below 1 − 0.5^octaves', () => {
  const { fbm } = drawPattern.internalsForTests;
  drawPattern(createRecordingContext(), 1, 1, -1, 0, 2718);
  for (const octaves of [3, 8, 10]) {
    const bound = 1 - 0.5 ** octaves;
    let max = 0;
    for (let x = -50; x < 50; x += 0.0137) max = Math.max(max, fbm(x, octaves));
    assert.ok(max < bound && max > bound * 0.6, `${octaves} octaves: max ${max}`);
  }
  // Default: four octaves.
  assert.equal(fbm(1.234), fbm(1.234, 4));
});
