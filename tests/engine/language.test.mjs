// The pages' language rule over the browser's preferred languages, and the
// texts' lookup and directives (js/language.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseLanguage, fill, languageTag, translator, usableCatalogues } from '../../dist/js/language.js';

test('the first preferred language Korva has, else English; none at all is Korva\'s own', () => {
  const cases = [
    ['no list', [], 'pt_BR'],
    ['Brazilian Portuguese', ['pt-BR'], 'pt_BR'],
    ['European Portuguese is Portuguese', ['pt-PT', 'en'], 'pt_BR'],
    ['Portuguese without a region', ['pt'], 'pt_BR'],
    ['English of the United States', ['en-US', 'en'], 'en'],
    ['letter case', ['EN-gb'], 'en'],
    ['a language Korva lacks: English', ['de-DE', 'de'], 'en'],
    ['unknown ones are skipped', ['de-DE', 'fr', 'pt-BR'], 'pt_BR'],
    ['the order counts', ['en-GB', 'pt-BR'], 'en'],
    ['a tag with a script', ['zh-Hant-TW'], 'en'],
  ];
  for (const [name, tags, chosen] of cases) assert.equal(chooseLanguage(tags, ['en']), chosen, name);
});

test('a region\'s catalogue before its language\'s, and Brazil\'s Portuguese stays the source', () => {
  const catalogues = ['en', 'de', 'pt_PT'];
  const cases = [
    [['pt-PT'], 'pt_PT'],
    [['pt-BR', 'pt-PT'], 'pt_BR'],
    [['pt'], 'pt_BR'],
    [['de-AT'], 'de'],
    [['fr-FR'], 'en'],
  ];
  for (const [tags, chosen] of cases) assert.equal(chooseLanguage(tags, catalogues), chosen, tags.join());
  assert.equal(chooseLanguage(['de'], []), 'pt_BR', 'no fallback catalogue');
  assert.deepEqual(['pt_BR', 'en', 'pt_PT'].map(languageTag), ['pt-BR', 'en', 'pt-PT']);
});

test('fill replaces %s, %N$s and %% as the native side does', () => {
  const cases = [
    ['nada', [], 'nada'],
    ['Salvo em %1$s: %2$s', ['Downloads', 'a.png'], 'Salvo em Downloads: a.png'],
    ['%2$s %1$s', ['Colinas', 'Fogo'], 'Fogo Colinas'],
    ['%s e %s', ['um', 'dois'], 'um e dois'],
    ['100%% de %s', ['Korva'], '100% de Korva'],
    ['%s sem valor: %s', ['um'], 'um sem valor: %s'],
    ['um valor com %s dentro', ['%1$s $&'], 'um valor com %1$s $& dentro'],
  ];
  for (const [pattern, values, filled] of cases) assert.equal(fill(pattern, ...values), filled, pattern);
});

test('a catalogue gives its translations, by context where a text has one, else the source', () => {
  const { tr, trContext } = translator({ Claro: 'Light', 'weekday\u0004Segunda': 'Monday', Segunda: 'Second' });
  assert.deepEqual([tr('Claro'), tr('Escuro'), trContext('weekday', 'Segunda'), trContext('month', 'Maio')],
    ['Light', 'Escuro', 'Monday', 'Maio']);
  assert.equal(translator().tr('toString'), 'toString');
});

test('a catalogue module\'s languages are used only where they map texts to texts', () => {
  const en = { Claro: 'Light' };
  const cases = [
    ['as made', { en, de: {} }, { en, de: {} }, []],
    ['no export', undefined, {}, ['CATALOGUES']],
    ['not a table', 'en', {}, ['CATALOGUES']],
    ['a list', [en], {}, ['CATALOGUES']],
    ['a language without a table', { en: null, de: ['x'] }, {}, ['en', 'de']],
    ['a translation that is no text', { en: { Claro: 1 }, pt_PT: { Claro: 'Claro' } }, { pt_PT: { Claro: 'Claro' } }, ['en']],
  ];
  for (const [name, value, catalogues, refused] of cases) {
    assert.deepEqual(usableCatalogues(value), { catalogues, refused }, name);
  }
});
