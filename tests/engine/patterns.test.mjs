// drawPattern's dispatch and the layered patterns' order of draws, observed on
// the recording surface.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PATTERNS, PATTERN_LABELS, DESKTOP_W, DESKTOP_H, MOBILE_W, MOBILE_H, drawPattern } from '../../dist/js/engine.js';
import * as engine from '../../dist/js/engine.js';
import { callsOf } from '../support/recording-context.mjs';
import { record, shapesOf, referenceDraws, close } from './helpers.mjs';

const [HILLS, WAVE, DUNES, MOUNTAINS, ARCS, SCRIBBLES] = [0, 1, 2, 3, 4, 5];

test('public surface and constants', () => {
  assert.deepEqual(Object.keys(engine).sort(), [
    'DESKTOP_H', 'DESKTOP_W', 'MAX_SCREEN_PIXELS', 'MOBILE_H', 'MOBILE_W', 'PALETTES', 'PATTERNS', 'PATTERN_LABELS',
    'drawClockOverlay', 'drawPattern', 'screenPictureSize',
  ]);
  assert.deepEqual([DESKTOP_W, DESKTOP_H, MOBILE_W, MOBILE_H], [3840, 2160, 1290, 2796]);
  assert.deepEqual(PATTERNS, ['flowing-hills', 'smooth-wave', 'sand-dunes', 'mountains', 'concentric-arcs', 'desert-dunes']);
  assert.deepEqual(PATTERN_LABELS, ['Colinas', 'Onda', 'Dunas', 'Montanhas', 'Arcos', 'Deserto']);
  assert.ok(!Object.keys(drawPattern).includes('internalsForTests'));
});

test('a pattern index outside 0–5 paints only the background', () => {
  for (const pattern of [-1, 6, 1.5, NaN, undefined, '7', 'length', 'map']) {
    assert.deepEqual(record(320, 200, pattern, 4, 1, true), [
      { op: 'set', name: 'fillStyle', value: '#fff1c2' },
      { op: 'call', name: 'fillRect', args: [0, 0, 320, 200] },
    ], String(pattern));
  }
});

test('omitting inv gives the dark variant', () => {
  for (let pattern = 0; pattern < 6; pattern++) {
    const omitted = record(160, 100, pattern, 9, 77);
    assert.deepEqual(omitted, record(160, 100, pattern, 9, 77, false));
    assert.notDeepEqual(omitted, record(160, 100, pattern, 9, 77, true));
  }
});

test('determinism: same inputs, same log, whatever was drawn in between', () => {
  for (let pattern = 0; pattern < 6; pattern++) {
    const first = record(320, 200, pattern, 6, 2024, true);
    record(480, 300, (pattern + 1) % 6, 11, 99999, false);
    record(200, 320, (pattern + 3) % 6, 2, -17);
    assert.deepEqual(record(320, 200, pattern, 6, 2024, true), first, PATTERNS[pattern]);
  }
});

test('layer counts of the catalogue seeds', () => {
  const cases = [
    // [pattern, seed, painted shapes, first draw → count]
    [WAVE, 3141, 11, (r) => 8 + Math.trunc(r * 5) + 1],
    [DUNES, 5772, 11, (r) => 7 + Math.trunc(r * 5)],
    [MOUNTAINS, 1618, 5, (r) => 5 + Math.trunc(r * 3)],
    [ARCS, 4669, 19, (_, r2) => 14 + Math.trunc(r2 * 6) + 1],
  ];
  for (const [pattern, seed, count, fromDraws] of cases) {
    const [r1, r2] = referenceDraws(seed, 2);
    assert.equal(fromDraws(r1, r2), count, PATTERNS[pattern]);
    for (const [w, h] of [[320, 200], [1920, 1080], [MOBILE_W, MOBILE_H]]) {
      const shapes = shapesOf(w, h, pattern, 0, seed);
      assert.equal(shapes.length, count, `${PATTERNS[pattern]} ${w}×${h}`);
      assert.ok(shapes.every((s) => s.paint === 'fill'));
    }
  }
  assert.equal(callsOf(record(320, 200, ARCS, 0, 4669), 'arc').length, 19);
});

test('nearest layer colour positions: wave 0.9, dunes 0.95, mountains 0.92', () => {
  // Charcoal dark, between #d9d9d9 (217) and #ffffff: 217 + 38 × frac(9p).
  const cases = [
    [WAVE, 3141, 'rgb(221,221,221)'], // 8.1 → 220.8
    [DUNES, 5772, 'rgb(238,238,238)'], // 8.55 → 237.9
    [MOUNTAINS, 1618, 'rgb(228,228,228)'], // 8.28 → 227.64
  ];
  for (const [pattern, seed, expected] of cases) {
    assert.equal(shapesOf(320, 200, pattern, 0, seed).at(-1).style, expected, PATTERNS[pattern]);
  }
});

test('size independence: wave, dunes, arcs and scribbles scale; mountains keep only the first layer', () => {
  const small = [320, 180];
  const large = [640, 360];
  const scaled = (a, b, label) => a.forEach((v, n) => assert.ok(close(v * 2, b[n], 1e-9), `${label}: ${v} vs ${b[n]}`));
  const pointsOf = (shape) => shape.path.filter((p) => p.name !== 'closePath').map((p) => p.args);

  for (const pattern of [WAVE, ARCS, SCRIBBLES]) {
    const a = shapesOf(...small, pattern, 5, 31337);
    const b = shapesOf(...large, pattern, 5, 31337);
    assert.equal(a.length, b.length);
    a.forEach((shape, i) => {
      assert.equal(shape.style, b[i].style);
      const pa = pointsOf(shape);
      const pb = pointsOf(b[i]);
      assert.equal(pa.length, pb.length);
      // arc: x, y, r scale; the angles do not.
      pa.forEach((args, n) => scaled(pattern === ARCS ? args.slice(0, 3) : args, pattern === ARCS ? pb[n].slice(0, 3) : pb[n], PATTERNS[pattern]));
      // Stroke widths are target pixels: equal at both sizes.
      if (pattern === SCRIBBLES) assert.equal(shape.lineWidth, b[i].lineWidth);
    });
  }

  // Dunes sample every 2 px: each small sample at x reappears at 2x.
  const a = shapesOf(...small, DUNES, 5, 31337);
  const b = shapesOf(...large, DUNES, 5, 31337);
  assert.equal(a.length, b.length);
  a.forEach((shape, i) => {
    // The last two points close the outline along the bottom.
    const big = new Map(pointsOf(b[i]).slice(0, -2).map(([x, y]) => [x, y]));
    for (const [x, y] of pointsOf(shape).slice(0, -2)) {
      assert.ok(close(y * 2, big.get(x * 2)), `dunes layer ${i} x ${x}`);
    }
  });
});

test('mountains draw a fresh exponent per covered sample: later layers depend on the size', () => {
  // Same seed, same aspect ratio: the layer count and the first layer's
  // off-peak crest agree; the second layer's draws start at a size-dependent
  // point, so its crest differs.
  const seed = 1618;
  const a = shapesOf(320, 180, MOUNTAINS, 0, seed);
  const b = shapesOf(640, 360, MOUNTAINS, 0, seed);
  assert.equal(a.length, b.length);
  const crest = (shape) => new Map(shape.path.filter((p) => p.name === 'lineTo').map((p) => [p.args[0], p.args[1]]));
  const agreeing = (layer) => {
    const small = crest(a[layer]);
    const big = crest(b[layer]);
    let same = 0;
    let total = 0;
    for (const [x, y] of small) {
      if (x < 0 || x % 2 !== 0 || x > 320) continue;
      total++;
      if (close(y * 2, big.get(x * 2), 1e-12)) same++;
    }
    return same / total;
  };
  const first = agreeing(0);
  assert.ok(first > 0 && first < 1, `first layer agrees on ${first}`);
  assert.equal(agreeing(1), 0);
});
