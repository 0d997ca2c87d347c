// Which language the pages speak, and their texts in it: the same rule as the
// native side's (host/src/language/rule.hpp), over the browser's preferred
// languages. Brazilian Portuguese is Korva's own language: every text is
// written in it in the sources and is the key of its translations. Imports
// nothing; the catalogues come from the caller (js/i18n.js).

export const SOURCE_LANGUAGE = 'pt_BR';
export const FALLBACK_LANGUAGE = 'en';

// Marks a text kept in a table for the catalogues (the pages and the native
// side share them); it is translated where it is shown.
export const N_ = (source) => source;
export const NC_ = (context, source) => source;

/**
 * The language one language tag ("pt-PT", "en-US", "de") stands for among
 * `catalogues` (names as gettext writes them: "en", "pt_PT"): a catalogue of
 * the same language and region, the source language for "pt-BR", a catalogue
 * of the same language, the source language for any other "pt"; else null.
 */
export function languageOf(tag, catalogues) {
  const [language = '', region = ''] = String(tag).split(/[-_]/);
  const only = language.toLowerCase();
  if (!only) return null;
  const full = region ? `${only}_${region.toUpperCase()}` : only;
  if (catalogues.includes(full)) return full;
  if (full === SOURCE_LANGUAGE) return SOURCE_LANGUAGE;
  if (catalogues.includes(only)) return only;
  if (only === 'pt') return SOURCE_LANGUAGE;
  return null;
}

/**
 * The language to speak for the preferred languages `tags` (navigator.languages):
 * the first that names a language Korva has; the fallback language (when it
 * has a catalogue) after a list without any; the source language for no list.
 */
export function chooseLanguage(tags, catalogues) {
  const list = [...(tags ?? [])];
  for (const tag of list) {
    const found = languageOf(tag, catalogues);
    if (found) return found;
  }
  if (list.length === 0) return SOURCE_LANGUAGE;
  return catalogues.includes(FALLBACK_LANGUAGE) ? FALLBACK_LANGUAGE : SOURCE_LANGUAGE;
}

/** "pt-BR", "en": a language as `<html lang>` names it. */
export const languageTag = (language) => language.replace('_', '-');

/**
 * `pattern` with its directives replaced by `values`: each "%s" by the next
 * value, "%N$s" by the Nth (a translation may reorder them), "%%" by "%". A
 * directive without a value stays. The native side's fill does the same.
 */
export function fill(pattern, ...values) {
  let next = 0;
  return pattern.replace(/%(?:(\d{1,3})\$s|s|%)/g, (directive, number) => {
    if (directive === '%%') return '%';
    const index = number === undefined ? next++ : Number(number) - 1;
    return index >= 0 && index < values.length ? String(values[index]) : directive;
  });
}

const isTable = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * What a catalogue module's CATALOGUES holds that the pages can use: every
 * language whose catalogue maps texts to texts. `refused` names what is left
 * out ("CATALOGUES" when it is no table of languages at all), so that a
 * broken module leaves the pages in Korva's own language instead of stopping
 * them.
 */
export function usableCatalogues(value) {
  if (!isTable(value)) return { catalogues: {}, refused: ['CATALOGUES'] };
  const usable = ([, catalogue]) => isTable(catalogue)
    && Object.values(catalogue).every((translation) => typeof translation === 'string');
  const entries = Object.entries(value);
  return {
    catalogues: Object.fromEntries(entries.filter(usable)),
    refused: entries.filter((entry) => !usable(entry)).map(([language]) => language),
  };
}

/**
 * The texts of one catalogue (source text → translation; "context\u0004source"
 * for a text with a context): tr(source) and trContext(context, source) give
 * the translation, or the source text where there is none.
 */
export function translator(catalogue = {}) {
  const lookUp = (key, source) => (Object.hasOwn(catalogue, key) ? catalogue[key] : source);
  return {
    tr: (source) => lookUp(source, source),
    trContext: (context, source) => lookUp(`${context}\u0004${source}`, source),
  };
}
