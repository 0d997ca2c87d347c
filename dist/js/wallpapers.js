// The fixed catalogue: 168 named wallpapers, each only the four inputs of a
// render (pattern, palette, seed, inverted) and its names. Built by a rule so
// the order is the rule's order: group, then light before dark, then palette.
// Names and section texts are Brazilian Portuguese, the source texts;
// wallpaperName gives a name in the page's language.
import { fill, N_ } from './language.js';

// (id prefix, name prefix, pattern, seed), in catalogue order.
const GROUPS = Object.freeze([
  ['hills', N_('Colinas'), 0, 2718],
  ['wave', N_('Onda'), 1, 3141],
  ['peaks', N_('Montanhas'), 3, 1618],
  ['arcs', N_('Arcos'), 4, 4669],
  ['dunes', N_('Dunas'), 2, 5772],
  ['desert', N_('Deserto'), 5, 8811],
]);

// (palette index, id word, name word), in catalogue order.
const PALETTE_WORDS = Object.freeze([
  [4, 'fire', N_('Fogo')],
  [5, 'purple', N_('Roxo')],
  [6, 'toxic', N_('Tóxico')],
  [8, 'neon', N_('Neon')],
  [11, 'cosmic', N_('Cósmico')],
  [2, 'blue', N_('Azul')],
  [10, 'forest', N_('Floresta')],
  [7, 'amber', N_('Âmbar')],
  [9, 'solar', N_('Solar')],
  [3, 'sunrise', N_('Amanhecer')],
  [0, 'charcoal', N_('Carvão')],
  [1, 'stone', N_('Pedra')],
  [12, 'ocean', N_('Oceano')],
  [13, 'blood', N_('Sangue')],
]);

const FEATURED_ID = 'wave-toxic';

// A dark entry's id is its light entry's with this suffix ("hills-fire-d"),
// and so is the dark file of a light and dark pair ("korva-hills-fire-d.png").
export const DARK_SUFFIX = '-d';

const SOURCE_TEXTS = Object.freeze({ tr: (source) => source, trContext: (context, source) => source });

/**
 * The name of `wp` in the language of `texts` ({ tr, trContext }, js/i18n.js),
 * made from its pattern's and its palette's words as the source name is:
 * "Colinas Fogo Escuro", "Dark Fire Hills". Without `texts`, the source name.
 */
export function wallpaperName(wp, texts = SOURCE_TEXTS) {
  const namePrefix = GROUPS.find(([, , pattern]) => pattern === wp.pattern)[1];
  const nameWord = PALETTE_WORDS.find(([palette]) => palette === wp.palette)[2];
  const { tr, trContext } = texts;
  const name = fill(trContext('wallpaper name', '%1$s %2$s'), tr(namePrefix), tr(nameWord));
  return wp.inverted ? name : fill(trContext('dark wallpaper name', '%s Escuro'), name);
}

function buildCatalogue() {
  const entries = [];
  for (const [idPrefix, , pattern, seed] of GROUPS) {
    for (const inverted of [true, false]) {
      for (const [palette, idWord] of PALETTE_WORDS) {
        const id = `${idPrefix}-${idWord}${inverted ? '' : DARK_SUFFIX}`;
        const name = wallpaperName({ pattern, palette, inverted });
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
  Object.freeze({ pattern: 4, title: N_('Arcos'), subtitle: N_('Formas concêntricas e gradientes') }),
  Object.freeze({ pattern: 0, title: N_('Colinas'), subtitle: N_('Paisagens com relevo suave e árvores') }),
  Object.freeze({ pattern: 1, title: N_('Ondas'), subtitle: N_('Curvas fluidas e suaves') }),
  Object.freeze({ pattern: 3, title: N_('Montanhas'), subtitle: N_('Picos rochosos e dramáticos') }),
  Object.freeze({ pattern: 2, title: N_('Dunas'), subtitle: N_('Texturas onduladas orgânicas') }),
  Object.freeze({ pattern: 5, title: N_('Rabisco'), subtitle: N_('Traços abstratos e curvas livres') }),
]);

/** The id of the light entry of `wp`'s pair: its own for a light entry. */
export function lightId(wp) {
  return wp.id.endsWith(DARK_SUFFIX) ? wp.id.slice(0, -DARK_SUFFIX.length) : wp.id;
}

/** The entry whose id equals `id` exactly (case-sensitive), or undefined. */
export function getWallpaper(id) {
  return wallpapers.find((w) => w.id === id);
}

/** The featured entry, or the first entry if none is featured. */
export function getFeatured() {
  return wallpapers.find((w) => w.featured) ?? wallpapers[0];
}
