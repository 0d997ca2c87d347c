// Flowing hills, draw for draw: replaying the seeded generator's values
// against every tree painted pins the order and the number of draws (one per
// tree layer, then scale, jitter and 60 foliage jitters per tree), so a change
// that drew one value more or less anywhere moves every later tree.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { paintedShapes } from '../support/recording-context.mjs';
import { record, referenceDraws } from './helpers.mjs';

const HILLS = 0;
const FOLIAGE = 30;
const TRUNK_HALF_WIDTH = 0.08; // × tree width
const JITTER = 0.08; // × tree width
const EPS = 1e-6; // px

// [w, h, seed, base tree width of layer i, scale of a draw]
const LANDSCAPE = [(w, h, i) => h * (0.045 + i * 0.004), (r) => 0.65 + r * 1.1];
const PORTRAIT = [(w, h, i) => w * (0.12 + i * 0.004), (r) => 0.8 + r * 0.4];
const CASES = [
  [640, 360, 2718, ...LANDSCAPE],
  [3840, 2160, 1, ...LANDSCAPE], // rows of the nearest layer skipped below the edge
  [1290, 2796, 2718, ...PORTRAIT],
];

test('every tree takes its draws in order: layer height, scale, jitter, then left/right per triangle', () => {
  for (const [w, h, seed, baseWidth, scaleOf] of CASES) {
    const shapes = paintedShapes(record(w, h, HILLS, 0, seed));
    const draws = referenceDraws(seed, 200000);
    let next = 0;
    let layer = -1;
    let baseHeight = 0;
    let trees = 0;
    for (let s = 0; s < shapes.length; ) {
      const first = shapes[s].path[0].args;
      if (first[0] === 0 && first[1] === h) {
        // A ridge; every layer after the first starts its trees with one draw.
        layer++;
        s++;
        if (layer > 0) baseHeight = baseWidth(w, h, layer) * (1 + draws[next++] * 0.2);
        continue;
      }
      const trunk = shapes[s].path.map((p) => p.args);
      const [left, foot] = trunk[0];
      const right = trunk[2][0];
      const x = (left + right) / 2;
      const width = (right - left) / (2 * TRUNK_HALF_WIDTH);
      const apexY = shapes[s + 1].path[0].args[1];
      const where = `${w}×${h} seed ${seed}, layer ${layer}, tree ${trees}`;
      assert.ok(Math.abs(foot - apexY - baseHeight * scaleOf(draws[next])) < EPS, `${where}: height`);
      next += 2; // scale, then the column jitter
      for (let t = 0; t < FOLIAGE; t++) {
        const [, [l], [r]] = shapes[s + 1 + t].path.map((p) => p.args);
        const half = (width * (0.25 + (t / (FOLIAGE - 1)) * 0.75)) / 2;
        assert.ok(Math.abs(l - (x - half) - (draws[next++] - 0.5) * width * JITTER) < EPS, `${where}: left ${t}`);
        assert.ok(Math.abs(r - (x + half) - (draws[next++] - 0.5) * width * JITTER) < EPS, `${where}: right ${t}`);
      }
      s += 1 + FOLIAGE;
      trees++;
    }
    assert.equal(layer, 4, `${w}×${h}: five ridges`);
    assert.equal(next, 4 + 62 * trees, `${w}×${h}: draws in all`);
  }
});
