// The catalogue: order, ids, names, lookups, the featured entry, sections.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wallpapers, PATTERN_SECTIONS, getWallpaper, getFeatured } from '../../dist/js/wallpapers.js';

// (id prefix, name prefix, pattern, seed) in catalogue order.
const GROUPS = [
  ['hills', 'Colinas', 0, 2718],
  ['wave', 'Onda', 1, 3141],
  ['peaks', 'Montanhas', 3, 1618],
  ['arcs', 'Arcos', 4, 4669],
  ['dunes', 'Dunas', 2, 5772],
  ['desert', 'Deserto', 5, 8811],
];
// (palette, id word, name word) in catalogue order.
const WORDS = [
  [4, 'fire', 'Fogo'], [5, 'purple', 'Roxo'], [6, 'toxic', 'Tóxico'], [8, 'neon', 'Neon'],
  [11, 'cosmic', 'Cósmico'], [2, 'blue', 'Azul'], [10, 'forest', 'Floresta'], [7, 'amber', 'Âmbar'],
  [9, 'solar', 'Solar'], [3, 'sunrise', 'Amanhecer'], [0, 'charcoal', 'Carvão'], [1, 'stone', 'Pedra'],
  [12, 'ocean', 'Oceano'], [13, 'blood', 'Sangue'],
];

test('168 entries: group, then light before dark, then the palette order', () => {
  assert.equal(wallpapers.length, 168);
  wallpapers.forEach((w, k) => {
    const [idPrefix, namePrefix, pattern, seed] = GROUPS[Math.floor(k / 28)];
    const inverted = k % 28 < 14;
    const [palette, idWord, nameWord] = WORDS[k % 14];
    assert.deepEqual(
      { ...w, featured: undefined },
      {
        id: `${idPrefix}-${idWord}${inverted ? '' : '-d'}`,
        name: `${namePrefix} ${nameWord}${inverted ? '' : ' Escuro'}`,
        pattern, palette, seed, inverted, featured: undefined,
      },
      `entry ${k}`,
    );
  });
});

test('examples by position, names with their accents', () => {
  const cases = [
    [0, 'hills-fire', 'Colinas Fogo'],
    [14, 'hills-fire-d', 'Colinas Fogo Escuro'],
    [30, 'wave-toxic', 'Onda Tóxico'],
    [32, 'wave-cosmic', 'Onda Cósmico'],
    [7, 'hills-amber', 'Colinas Âmbar'],
    [24, 'hills-charcoal-d', 'Colinas Carvão Escuro'],
    [167, 'desert-blood-d', 'Deserto Sangue Escuro'],
  ];
  for (const [k, id, name] of cases) assert.deepEqual([wallpapers[k].id, wallpapers[k].name], [id, name]);
  // Composed characters as typed, not decomposed.
  assert.equal(wallpapers[2].name.normalize('NFC'), wallpapers[2].name);
});

test('ids unique; every (pattern, palette, inverted) exactly once', () => {
  assert.equal(new Set(wallpapers.map((w) => w.id)).size, 168);
  const combos = new Set(wallpapers.map((w) => `${w.pattern}/${w.palette}/${w.inverted}`));
  assert.equal(combos.size, 6 * 14 * 2);
  for (const w of wallpapers) assert.match(w.id, /^[a-z]+(-[a-z]+)*$/);
});

test('getWallpaper compares ids exactly', () => {
  const cases = [
    ['arcs-neon-d', 'Arcos Neon Escuro'],
    ['peaks-stone', 'Montanhas Pedra'],
    ['Arcs-neon-d', undefined],
    ['arcs-neon-d ', undefined],
    ['', undefined],
    [null, undefined],
    [undefined, undefined],
  ];
  for (const [id, name] of cases) assert.equal(getWallpaper(id)?.name, name, String(id));
});

test('exactly one featured entry: the light toxic wave', () => {
  assert.deepEqual(wallpapers.filter((w) => w.featured).map((w) => w.id), ['wave-toxic']);
  assert.deepEqual(getFeatured(), {
    id: 'wave-toxic', name: 'Onda Tóxico', pattern: 1, palette: 6, seed: 3141, inverted: true, featured: true,
  });
  assert.equal(getFeatured(), getWallpaper('wave-toxic'));
});

test('sections in display order; filtering by pattern keeps catalogue order', () => {
  assert.deepEqual(PATTERN_SECTIONS, [
    { pattern: 4, title: 'Arcos', subtitle: 'Formas concêntricas e gradientes' },
    { pattern: 0, title: 'Colinas', subtitle: 'Paisagens com relevo suave e árvores' },
    { pattern: 1, title: 'Ondas', subtitle: 'Curvas fluidas e suaves' },
    { pattern: 3, title: 'Montanhas', subtitle: 'Picos rochosos e dramáticos' },
    { pattern: 2, title: 'Dunas', subtitle: 'Texturas onduladas orgânicas' },
    { pattern: 5, title: 'Rabisco', subtitle: 'Traços abstratos e curvas livres' },
  ]);
  const arcs = wallpapers.filter((w) => w.pattern === 4);
  assert.equal(arcs.length, 28);
  assert.ok(arcs.every((w, k) => w.id.startsWith('arcs-') && w.inverted === k < 14));
  assert.equal(arcs[0].id, 'arcs-fire');
  assert.equal(arcs[14].id, 'arcs-fire-d');
});

test('records and tables cannot be changed by a page', () => {
  assert.ok(Object.isFrozen(wallpapers) && wallpapers.every(Object.isFrozen));
  assert.ok(Object.isFrozen(PATTERN_SECTIONS) && PATTERN_SECTIONS.every(Object.isFrozen));
});
