// Shared by the engine suites: record one render, and an independent reference
// of the seeded generator (BigInt arithmetic, straight from the algorithm's
// steps) to predict what the renderers draw.
import { drawPattern } from '../../dist/js/engine.js';
import { createRecordingContext, paintedShapes } from '../support/recording-context.mjs';

/** Records drawPattern(w, h, pattern, palette, seed, ...inv) and returns the log. */
export function record(w, h, pattern, palette, seed, ...inv) {
  const ctx = createRecordingContext();
  drawPattern(ctx, w, h, pattern, palette, seed, ...inv);
  return ctx.log;
}

/** The painted shapes after the background fill. */
export function shapesOf(w, h, pattern, palette, seed, ...inv) {
  return paintedShapes(record(w, h, pattern, palette, seed, ...inv));
}

const U32 = 2n ** 32n;

/** The first `count` values of the seeded generator for `seed`. */
export function referenceDraws(seed, count) {
  let a = BigInt.asUintN(32, BigInt(Math.trunc(seed)));
  const out = [];
  for (let k = 0; k < count; k++) {
    a = (a + 0x6d2b79f5n) % U32;
    let t = ((a ^ (a >> 15n)) * (a | 1n)) % U32;
    t = ((t + ((t ^ (t >> 7n)) * (t | 61n))) % U32) ^ t;
    out.push(Number(t ^ (t >> 14n)) / 4294967296);
  }
  return out;
}

/** "rgb(r,g,b)" of a "#rrggbb" string. */
export function functionalForm(hex) {
  const ch = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgb(${ch.join(',')})`;
}

export const close = (a, b, eps = 1e-9) => Math.abs(a - b) <= eps * Math.max(1, Math.abs(a), Math.abs(b));
