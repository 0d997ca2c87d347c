// The fixed catalogue: 168 named wallpapers, each only the four inputs of a
// render (pattern, palette, seed, inverted) and its names. Built by a rule so
// the order is the rule's order: group, then light before dark, then palette.

// (id prefix, name prefix, pattern, seed), in catalogue order.
const GROUPS = Object.freeze([
  ['hills', 'Colinas', 0, 2718],
  ['wave', 'Onda', 1, 3141],
  ['peaks', 'Montanhas', 3, 1618],
  ['arcs', 'Arcos', 4, 4669],
  ['dunes', 'Dunas', 2, 5772],
  ['desert', 'Deserto', 5, 8811],
]);

// (palette index, id word, name word), in catalogue order.
const PALETTE_WORDS = Object.freeze([
  [4, 'fire', 'Fogo'],
  [5, 'purple', 'Roxo'],
  [6, 'toxic', 'Tóxico'],
  [8, 'neon', 'Neon'],
  [11, 'cosmic', 'Cósmico'],
  [2, 'blue', 'Azul'],
  [10, 'forest', 'Floresta'],
  [7, 'amber', 'Âmbar'],
  [9, 'solar', 'Solar'],
  [3, 'sunrise', 'Amanhecer'],
  [0, 'charcoal', 'Carvão'],
  [1, 'stone', 'Pedra'],
  [12, 'ocean', 'Oceano'],
  [13, 'blood', 'Sangue'],
]);

const FEATURED_ID = 'wave-toxic';

function buildCatalogue() {
  const entries = [];
  for (const [idPrefix, namePrefix, pattern, seed] of GROUPS) {
    for (const inverted of [true, false]) {
      for (const [palette, idWord, nameWord] of PALETTE_WORDS) {
        const id = `${idPrefix}-${idWord}${inverted ? '' : '-d'}`;
        const name = `${namePrefix} ${nameWord}${inverted ? '' : ' Escuro'}`;
        const entry = { id, name, pattern, palette, seed, inverted };
        if (id === FEATURED_ID) entry.featured = true;
        entries.push(Object.freeze(entry));
      }
    }
  }
  return Object.freeze(entries);
}

export const wallpapers = buildCatalogue();

// The home page's sections, in display order.
export const PATTERN_SECTIONS = Object.freeze([
  Object.freeze({ pattern: 4, title: 'Arcos', subtitle: 'Formas concêntricas e gradientes' }),
  Object.freeze({ pattern: 0, title: 'Colinas', subtitle: 'Paisagens com relevo suave e árvores' }),
  Object.freeze({ pattern: 1, title: 'Ondas', subtitle: 'Curvas fluidas e suaves' }),
  Object.freeze({ pattern: 3, title: 'Montanhas', subtitle: 'Picos rochosos e dramáticos' }),
  Object.freeze({ pattern: 2, title: 'Dunas', subtitle: 'Texturas onduladas orgânicas' }),
  Object.freeze({ pattern: 5, title: 'Rabisco', subtitle: 'Traços abstratos e curvas livres' }),
]);

/** The entry whose id equals `id` exactly (case-sensitive), or undefined. */
export function getWallpaper(id) {
  return wallpapers.find((w) => w.id === id);
}

/** The featured entry, or the first entry if none is featured. */
export function getFeatured() {
  return wallpapers.find((w) => w.featured) ?? wallpapers[0];
}
