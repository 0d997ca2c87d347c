// The recording surface must keep state as a canvas does, or the engine's
// tests would pass against a surface that behaves differently.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRecordingContext, paintedShapes } from '../support/recording-context.mjs';

test('lineWidth ignores zero, negative and non-finite values; save/restore keep state', () => {
  const ctx = createRecordingContext();
  const cases = [
    [2.5, 2.5],
    [0, 2.5],
    [-1, 2.5],
    [NaN, 2.5],
    [Infinity, 2.5],
    [0.25, 0.25],
  ];
  for (const [set, effective] of cases) {
    ctx.lineWidth = set;
    assert.equal(ctx.lineWidth, effective, `after setting ${set}`);
  }
  ctx.save();
  ctx.lineWidth = 7;
  ctx.strokeStyle = '#123456';
  ctx.restore();
  assert.equal(ctx.lineWidth, 0.25);
  assert.equal(ctx.strokeStyle, '#000000');
  ctx.beginPath();
  ctx.moveTo(0, 0);
  ctx.stroke();
  assert.deepEqual(paintedShapes(ctx.log).at(-1), {
    paint: 'stroke', style: '#000000', lineWidth: 0.25, path: [{ name: 'moveTo', args: [0, 0] }],
  });
  // All sets are logged, ignored ones included.
  assert.equal(ctx.log.filter((e) => e.op === 'set' && e.name === 'lineWidth').length, 7);
});

test('members outside the drawing contract are absent', () => {
  const ctx = createRecordingContext();
  assert.throws(() => ctx.rect(0, 0, 1, 1), TypeError);
  assert.throws(() => { ctx.globalAlpha = 0.5; }, TypeError);
});
