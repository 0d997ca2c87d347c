// The pages' language and their texts in it. In the application the host
// says which language it speaks (hostBridge.language); in a browser the
// browser's preferred languages decide, by the same rule (js/language.js).
// The catalogues are js/translations.js, which tools/update_po.sh makes from
// the translations in po/. It is loaded on its own, before any module that
// shows a text runs (the pages ask for it early, with a modulepreload link):
// a catalogue that is missing or broken leaves the pages in Korva's own
// language and never stops them.
import { chooseLanguage, fill, languageTag, translator, usableCatalogues } from './language.js';

async function loadCatalogues() {
  let module;
  try {
    module = await import('./translations.js');
  } catch (error) {
    console.warn(`Korva: the translations could not be loaded (${error}); the pages speak Brazilian Portuguese`);
    return {};
  }
  const { catalogues, refused } = usableCatalogues(module.CATALOGUES);
  if (refused.length) console.warn(`Korva: js/translations.js holds no usable ${refused.join(', ')}`);
  return catalogues;
}

const CATALOGUES = await loadCatalogues();
const hostLanguage = window.hostBridge?.language;

/** The language the page speaks: "pt_BR" (Korva's own) or a catalogue's name ("en"). */
export const LANGUAGE = chooseLanguage(hostLanguage ? [hostLanguage] : navigator.languages,
  Object.keys(CATALOGUES));

/** tr(source) and trContext(context, source): the page's texts in its language. */
export const texts = translator(CATALOGUES[LANGUAGE]);
export const { tr, trContext } = texts;
export { fill };

/**
 * Translates what the page's markup marks with `data-i18n`: the words the
 * attribute lists ("text" for the element's own text, or attribute names such
 * as "title aria-label"; empty means "text"), and sets `<html lang>`. Texts
 * without a translation, and all of them in Korva's own language, stay as
 * they are. Then shows them, where the host had kept them unseen.
 */
export function translatePage() {
  const root = document.documentElement;
  if (root.lang !== languageTag(LANGUAGE)) root.lang = languageTag(LANGUAGE);
  for (const element of document.querySelectorAll('[data-i18n]')) {
    for (const what of (element.dataset.i18n || 'text').split(/\s+/)) {
      if (what === 'text') {
        for (const node of element.childNodes) {
          if (node.nodeType !== Node.TEXT_NODE) continue;
          const source = node.nodeValue.trim();
          const translated = source ? tr(source) : source;
          if (translated === source) continue;
          const at = node.nodeValue.indexOf(source);
          node.nodeValue = node.nodeValue.slice(0, at) + translated + node.nodeValue.slice(at + source.length);
        }
      } else if (what && element.hasAttribute(what)) {
        const source = element.getAttribute(what);
        const translated = tr(source);
        if (translated !== source) element.setAttribute(what, translated);
      }
    }
  }
  // The host kept the markup's texts unseen until now (hostBridge).
  root.classList.remove('translating');
}
