// The native catalogue (host/src/catalogue) against what the pages' modules
// export: the same entries in the same order with the same four inputs and
// names, the engine's pattern labels and palette names. The executable that
// prints the native data is named by KORVA_CATALOGUE_DUMP.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { PATTERN_LABELS, PALETTES } from '../../../dist/js/engine.js';
import { wallpapers } from '../../../dist/js/wallpapers.js';

const dump = process.env.KORVA_CATALOGUE_DUMP;
const native = JSON.parse(execFileSync(dump, { encoding: 'utf8' }));

test('pattern labels and palette names match the engine', () => {
  assert.deepEqual(native.patternLabels, [...PATTERN_LABELS]);
  assert.deepEqual(native.paletteNames, PALETTES.map((p) => p.name));
});

test('every catalogue entry matches, in order', () => {
  const pages = wallpapers.map(({ id, name, pattern, palette, seed, inverted }) => ({ id, name, pattern, palette, seed, inverted }));
  assert.equal(native.wallpapers.length, pages.length);
  assert.deepEqual(native.wallpapers, pages);
});
