// The native catalogue (host/src/catalogue) against what the pages' modules
// export: the same entries in the same order with the same four inputs and
// names, the engine's pattern labels and palette names; and in each language,
// the names and labels shown, the native side's through gettext and the pages'
// through their catalogue, both made from po/. The executable that prints the
// native data is named by KORVA_CATALOGUE_DUMP, the compiled catalogues'
// folder by KORVA_CATALOGUE_DIR.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { PATTERN_LABELS, PALETTES } from '../../../dist/js/engine.js';
import { translator } from '../../../dist/js/language.js';
import { CATALOGUES } from '../../../dist/js/translations.js';
import { wallpapers, wallpaperName } from '../../../dist/js/wallpapers.js';
import { shareCode, compositionOfCode } from '../../../dist/js/share-code.js';

// The native data in the language an environment with `lang` picks.
const nativeIn = (lang) => JSON.parse(execFileSync(process.env.KORVA_CATALOGUE_DUMP,
  [process.env.KORVA_CATALOGUE_DIR], { encoding: 'utf8', env: { PATH: process.env.PATH, LANG: lang } }));
const native = nativeIn('C.UTF-8');

test('pattern labels and palette names match the engine', () => {
  assert.deepEqual(native.patternLabels, [...PATTERN_LABELS]);
  assert.deepEqual(native.paletteNames, PALETTES.map((p) => p.name));
});

test('every catalogue entry matches, in order', () => {
  const pages = wallpapers.map(({ id, name, pattern, palette, seed, inverted }) => ({ id, name, pattern, palette, seed, inverted }));
  assert.equal(native.wallpapers.length, pages.length);
  assert.deepEqual(native.wallpapers.map(({ shownName, code, ...entry }) => entry), pages);
});

test('the share codes are the same on both sides', () => {
  assert.deepEqual(native.wallpapers.map((entry) => entry.code), wallpapers.map((wp) => shareCode(wp)));
  for (const [pattern, palette, seed, inverted, code] of native.codes) {
    assert.equal(shareCode({ pattern, palette, seed, inverted }), code, `${pattern} ${palette} ${seed} ${inverted}`);
    assert.deepEqual(compositionOfCode(code), { pattern, palette, seed, inverted }, code);
  }
});

test('the names and labels shown match in every language', () => {
  for (const [lang, language] of [['C.UTF-8', 'pt_BR'], ['en_US.UTF-8', 'en']]) {
    const shown = nativeIn(lang);
    assert.equal(shown.language, language, lang);
    const texts = translator(CATALOGUES[language]);
    assert.deepEqual(shown.wallpapers.map((entry) => entry.shownName),
      wallpapers.map((wp) => wallpaperName(wp, texts)), lang);
    assert.deepEqual(shown.shownPatternLabels, PATTERN_LABELS.map((label) => texts.tr(label)), lang);
    assert.deepEqual(shown.shownModeLabels, [texts.tr('Claro'), texts.tr('Escuro')], lang);
  }
  // Korva's own language shows the source names; English names of its own.
  assert.deepEqual(nativeIn('C.UTF-8').wallpapers.slice(0, 2).map((entry) => entry.shownName), ['Colinas Fogo', 'Colinas Roxo']);
  const english = nativeIn('en_US.UTF-8').wallpapers;
  assert.deepEqual([english[0].shownName, english[14].shownName, english.find((e) => e.id === 'wave-toxic').shownName],
    ['Fire Hills', 'Dark Fire Hills', 'Toxic Wave']);
});
