// Flowing hills: ridge sampling, tree columns and rows per layer, landscape
// versus portrait constants, and the rows skipped below the bottom edge.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { paintedShapes } from '../support/recording-context.mjs';
import { record, close } from './helpers.mjs';

const HILLS = 0;
const FILLS_PER_TREE = 31; // trunk + 30 foliage triangles

/**
 * Splits a hills render into its five layers: the ridge outline and the trees
 * (each with its foot y, apex y and the row it sits in: row 0 stands on a
 * ridge sample, so its foot equals one of the ridge's y values exactly).
 */
function hillLayers(w, h, seed, palette = 0) {
  const log = record(w, h, HILLS, palette, seed);
  const layers = [];
  let tree = null;
  let shapesInTree = 0;
  for (const shape of paintedShapes(log.slice(2))) {
    if (!tree && shape.path[0].name === 'moveTo' && shape.path[0].args[0] === 0 && shape.path[0].args[1] === h) {
      const ridge = shape.path.slice(1, -3).map((p) => p.args);
      layers.push({ ridge, ridgeY: new Set(ridge.map(([, y]) => y)), style: shape.style, trees: [] });
      continue;
    }
    const layer = layers.at(-1);
    if (!tree) {
      // Trunk: (x − 0.08 width, foot) first.
      tree = { foot: shape.path[0].args[1], style: shape.style };
      shapesInTree = 1;
      continue;
    }
    if (shapesInTree === 1) {
      const [apexX, apexY] = shape.path[0].args;
      tree.x = apexX;
      tree.height = tree.foot - apexY; // first triangle's apex is foot − height
    }
    shapesInTree++;
    if (shapesInTree === FILLS_PER_TREE) {
      layer.trees.push(tree);
      tree = null;
    }
  }
  const saves = log.filter((e) => e.name === 'save').length;
  assert.equal(saves, layers.reduce((n, l) => n + l.trees.length, 0), 'one save/restore pair per tree');
  for (const layer of layers) layer.columns = layer.trees.filter((t) => layer.ridgeY.has(t.foot)).length;
  return layers;
}

test('tree columns per layer depend only on the size; rows per column on the orientation', () => {
  const LANDSCAPE_ROWS = [3, 8, 7, 6];
  const PORTRAIT_ROWS = [1, 5, 4, 3];
  const cases = [
    // [w, h, columns of layers 1–4, rows]
    [640, 360, [104, 96, 90, 84], LANDSCAPE_ROWS],
    [320, 200, [94, 87, 81, 75], LANDSCAPE_ROWS],
    [1290, 2796, [24, 23, 22, 22], PORTRAIT_ROWS],
    // A square target is a portrait one; one pixel wider is a landscape one.
    [400, 400, null, PORTRAIT_ROWS],
    [401, 400, null, LANDSCAPE_ROWS],
  ];
  for (const [w, h, columns, rows] of cases) {
    for (const seed of [2718, 5]) {
      const layers = hillLayers(w, h, seed);
      assert.equal(layers.length, 5);
      assert.equal(layers[0].trees.length, 0, 'the farthest ridge is bare');
      const got = layers.slice(1).map((l) => l.columns);
      if (columns) assert.deepEqual(got, columns, `${w}×${h} seed ${seed}`);
      // No row falls 20 px below the edge at these sizes: full stacks.
      assert.deepEqual(layers.slice(1).map((l) => l.trees.length), got.map((c, i) => c * rows[i]), `${w}×${h} seed ${seed}`);
    }
  }
  const portrait = hillLayers(1290, 2796, 2718);
  assert.equal(portrait.reduce((n, l) => n + l.trees.length, 0), 293);
});

test('ridge step: 4 px under 540 px wide, then w / 120 rounded with halves up', () => {
  const cases = [[320, 4], [539, 4], [540, 5], [659, 5], [660, 6], [1920, 16], [3840, 32]];
  for (const [w, step] of cases) {
    const [far] = hillLayers(w, 300, 1);
    const xs = far.ridge.map(([x]) => x);
    assert.equal(xs[1] - xs[0], step, `w ${w}`);
    // The last sample may lie beyond the right edge, never further than a step.
    assert.ok(xs.at(-1) <= w + step && xs.at(-1) + step > w + step, `w ${w}: ${xs.at(-1)}`);
  }
});

test('each ridge and its trees share one colour, walking the ramp far to near', () => {
  const layers = hillLayers(640, 360, 2718, 0);
  // Positions 0.27, 0.44, 0.61, 0.78, 0.95 on Charcoal: 42 + 22 × 0.43,
  // 64 + 25 × 0.96, 115 + 25 × 0.49, 179 + 38 × 0.02, 217 + 38 × 0.55.
  assert.deepEqual(layers.map((l) => l.style), [
    'rgb(51,51,51)', 'rgb(88,88,88)', 'rgb(127,127,127)', 'rgb(180,180,180)', 'rgb(238,238,238)',
  ]);
  for (const layer of layers) assert.ok(layer.trees.every((t) => t.style === layer.style));
});

test('rows more than 20 px below the edge are skipped without consuming draws', () => {
  // Seed 1 skips rows of the nearest layer at 3840 × 2160 but none at
  // 640 × 360. Every drawn tree consumes the same 62 values, so if skipping
  // consumes none, the k-th drawn tree has the same scale at both sizes.
  const seed = 1;
  const big = hillLayers(3840, 2160, seed);
  const small = hillLayers(640, 360, seed);
  for (let i = 1; i <= 3; i++) assert.equal(big[i].trees.length, small[i].trees.length, `layer ${i}`);
  const nearBig = big[4].trees;
  const nearSmall = small[4].trees;
  assert.equal(nearSmall.length, 84 * 6);
  assert.ok(nearBig.length < nearSmall.length, `${nearBig.length} trees drawn`);
  assert.equal(big[4].columns, 84);
  for (const t of nearBig) assert.ok(t.foot <= 2160 + 20, `foot ${t.foot}`);
  nearBig.forEach((t, k) => {
    assert.ok(close(t.height / 2160, nearSmall[k].height / 360, 1e-9), `tree ${k}: ${t.height / 2160} vs ${nearSmall[k].height / 360}`);
  });
});

test('landscape widths are capped at 1.1 × base, heights are not; portrait scales both alike', () => {
  // Trunk width is 0.16 × tree width.
  const ratio = (w, h, seed) => {
    const log = record(w, h, HILLS, 0, seed);
    const shapes = paintedShapes(log.slice(2));
    const ratios = [];
    for (let k = 0; k < shapes.length; k++) {
      const p = shapes[k].path;
      // A trunk: four corners, the first two sharing x, the foot repeated.
      if (p.length === 5 && p[0].args[0] === p[1].args[0] && p[0].args[1] === p[3].args[1] && p[1].args[1] === p[2].args[1]) {
        const width = (p[2].args[0] - p[0].args[0]) / 0.16;
        const height = (p[0].args[1] - p[1].args[1]) / 0.15;
        ratios.push(width / height);
      }
    }
    return ratios;
  };
  const landscape = ratio(640, 360, 3);
  const portrait = ratio(360, 640, 3);
  // Portrait: width / height = base width / base height for every tree of a layer.
  const distinct = (xs) => new Set(xs.map((x) => x.toFixed(9))).size;
  assert.ok(distinct(portrait) <= 4, `${distinct(portrait)} portrait ratios`);
  assert.ok(distinct(landscape) > 100, 'capped widths give tall thin trees');
});
