// Palettes and the colour strings the engine hands to the surface, observed
// through drawPattern: the background, the scribbles' first and later stroke
// colours (positions 0 … 14/15) and the arcs' bands (position 0.5 exactly).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PALETTES, drawPattern } from '../../dist/js/engine.js';
import { record, shapesOf, functionalForm } from './helpers.mjs';

const ARCS = 4;
const SCRIBBLES = 5;
const HEX = /^#[0-9a-f]{6}$/;

test('palette table: fourteen named ramps of ten lower-case hex colours', () => {
  assert.deepEqual(
    PALETTES.map((p) => p.name),
    [
      'Charcoal', 'Stone', 'Blue', 'Sunrise', 'Fire', 'Purple', 'Toxic Glow', 'Arctic Winter',
      'Neon Horizon', 'Solar Flare', 'Deep Forest', 'Cosmic Blush Nebula', 'Ocean Depths', 'Blood Moon',
    ],
  );
  for (const p of PALETTES) {
    assert.equal(p.colors.length, 10, p.name);
    for (const c of p.colors) assert.match(c, HEX, p.name);
  }
  // Spot rows whose values other cases depend on.
  assert.deepEqual(PALETTES[0].colors, ['#000000', '#141414', '#2a2a2a', '#404040', '#595959', '#737373', '#8c8c8c', '#b3b3b3', '#d9d9d9', '#ffffff']);
  assert.deepEqual(PALETTES[2].colors.slice(4, 6), ['#1552ff', '#2f73ff']);
  assert.deepEqual(PALETTES[13].colors, ['#000000', '#0f0000', '#1f0000', '#330000', '#4d0000', '#6b0000', '#880000', '#a50000', '#c40000', '#e60000']);
  assert.ok(Object.isFrozen(PALETTES) && Object.isFrozen(PALETTES[6].colors));
});

test('background is the stored hex string of colour 0 (dark) or colour 9 (light)', () => {
  const cases = [
    [0, false, '#000000'],
    [13, false, '#000000'],
    [13, true, '#e60000'],
    [6, true, '#f6ffe0'],
    [3, false, '#031c35'],
  ];
  for (const [palette, inv, expected] of cases) {
    const [first, second] = record(16, 9, ARCS, palette, 1, inv);
    assert.deepEqual(first, { op: 'set', name: 'fillStyle', value: expected });
    assert.deepEqual(second, { op: 'call', name: 'fillRect', args: [0, 0, 16, 9] });
  }
});

test('ramp ends: position 0 dark is colour 0 in rgb() form, light is colour 9 as stored', () => {
  // The first scribble sits at position 0 on every palette.
  PALETTES.forEach((p, palette) => {
    const darkFirst = shapesOf(64, 36, SCRIBBLES, palette, 7, false)[0];
    const lightFirst = shapesOf(64, 36, SCRIBBLES, palette, 7, true)[0];
    assert.equal(darkFirst.style, functionalForm(p.colors[0]), p.name);
    assert.equal(lightFirst.style, p.colors[9], p.name);
  });
});

test('light position t equals dark position 1 − t', () => {
  // Scribble i sits at i/15: light stroke i must match dark stroke 15 − i.
  for (const palette of [0, 3, 8, 11]) {
    const dark = shapesOf(64, 36, SCRIBBLES, palette, 99, false).map((s) => s.style);
    const light = shapesOf(64, 36, SCRIBBLES, palette, 99, true).map((s) => s.style);
    for (let i = 1; i < 15; i++) assert.equal(light[i], dark[15 - i], `palette ${palette} stroke ${i}`);
  }
});

test('interpolation: midpoint of colours 4 and 5, halves rounded upwards', () => {
  // The catalogue's arcs seed has 18 rings, so disc i = 9 sits at position 0.5.
  const cases = [
    // #595959 → #737373: 89 + 13 = 102 on every channel.
    [0, 'rgb(102,102,102)'],
    // #1552ff → #2f73ff: green 82 + 16.5 = 98.5 must become 99 (not 98).
    [2, 'rgb(34,99,255)'],
  ];
  for (const [palette, expected] of cases) {
    for (const inv of [false, true]) {
      const discs = shapesOf(320, 200, ARCS, palette, 4669, inv);
      assert.equal(discs.length, 19);
      assert.equal(discs[9].style, expected, `palette ${palette} inv ${inv}`);
    }
  }
});

test('every colour reaching the surface is one of the two forms', () => {
  const FORMS = /^(#[0-9a-f]{6}|rgb\((\d{1,3}),(\d{1,3}),(\d{1,3})\))$/;
  for (let pattern = 0; pattern < 6; pattern++) {
    for (const inv of [false, true]) {
      const log = record(160, 100, pattern, pattern * 2 + 1, 321, inv);
      for (const e of log) {
        if (e.op !== 'set' || !/Style$/.test(e.name)) continue;
        const m = FORMS.exec(e.value);
        assert.ok(m, `pattern ${pattern}: ${e.value}`);
        for (const ch of m.slice(3)) if (ch !== undefined) assert.ok(Number(ch) <= 255);
      }
    }
  }
});

test('lerpColor outside [0, 1] keeps rounding halves towards +infinity', () => {
  const { lerpColor } = drawPattern.internalsForTests;
  const cases = [
    // #000000 → #050505 at −0.5: −2.5 → −2
    ['#000000', '#050505', -0.5, 'rgb(-2,-2,-2)'],
    ['#000000', '#050505', 0.5, 'rgb(3,3,3)'],
    ['#000000', '#0a0a0a', -0.35, 'rgb(-3,-3,-3)'],
    ['#102030', '#102030', 7, 'rgb(16,32,48)'],
  ];
  for (const [c1, c2, t, expected] of cases) assert.equal(lerpColor(c1, c2, t), expected, `${c1} ${c2} ${t}`);
});
