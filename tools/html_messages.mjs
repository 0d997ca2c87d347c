// The texts the pages' markup marks for translation, as a gettext template:
//
//   node tools/html_messages.mjs dist/index.html ...  > pages.pot
//
// An element with `data-i18n` offers the words that attribute lists: "text"
// (its own text, each of its text nodes trimmed) or attribute names ("title
// aria-label"); an empty attribute means "text". js/i18n.js translates the
// same at run time. xgettext knows no HTML: the pages' markup is simple and
// ours, so a small reader does (comments, tags, attributes, raw text of
// script and style, the few character references the pages may use).
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const VOID = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);
const RAW = new Set(['script', 'style']);
const REFERENCES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };

const decode = (text) => text.replace(/&(#x[0-9a-f]+|#\d+|[a-z]+);/gi, (whole, name) => {
  if (name[0] === '#') return String.fromCodePoint(parseInt(name.slice(name[1] === 'x' ? 2 : 1), name[1] === 'x' ? 16 : 10));
  return REFERENCES[name] ?? whole;
});

function attributesOf(text) {
  const attributes = new Map();
  const pattern = /([^\s=/>]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;
  for (const [, name, double, single, bare] of text.matchAll(pattern)) {
    attributes.set(name.toLowerCase(), decode(double ?? single ?? bare ?? ''));
  }
  return attributes;
}

/** [{ text, file, line }] of one page, in the order they stand. */
export function pageMessages(source, file) {
  const messages = [];
  const open = [];  // { name, wanted: Set | null }
  const lineAt = (offset) => source.slice(0, offset).split('\n').length;
  const tokens = /<!--[\s\S]*?-->|<\/([a-z][a-z0-9-]*)\s*>|<([a-z][a-z0-9-]*)((?:"[^"]*"|'[^']*'|[^'">])*)>|([^<]+)/gi;
  for (const match of source.matchAll(tokens)) {
    const [whole, closing, name, rest, text] = match;
    if (closing) {
      const at = open.map((element) => element.name).lastIndexOf(closing.toLowerCase());
      if (at >= 0) open.length = at;
    } else if (name) {
      const tag = name.toLowerCase();
      const attributes = attributesOf(rest);
      const marked = attributes.has('data-i18n');
      const wanted = marked ? new Set((attributes.get('data-i18n') || 'text').split(/\s+/)) : null;
      if (wanted) {
        for (const attribute of wanted) {
          if (attribute !== 'text' && attributes.get(attribute)) {
            messages.push({ text: attributes.get(attribute), file, line: lineAt(match.index) });
          }
        }
      }
      const selfClosing = rest.trimEnd().endsWith('/');
      if (RAW.has(tag)) {
        // Its text is code, not words: skip to its end tag.
        tokens.lastIndex = source.toLowerCase().indexOf(`</${tag}`, tokens.lastIndex);
      } else if (!VOID.has(tag) && !selfClosing) {
        open.push({ name: tag, wanted });
      }
    } else if (text !== undefined && whole.trim()) {
      const parent = open.at(-1);
      if (parent?.wanted?.has('text')) {
        const leading = text.length - text.trimStart().length;
        messages.push({ text: decode(text.trim()), file, line: lineAt(match.index + leading) });
      }
    }
  }
  return messages;
}

const poString = (text) => `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/\n/g, '\\n')}"`;

/** A template of the messages of `files`, one entry per text with all its places. */
export function template(files) {
  const entries = new Map();
  for (const file of files) {
    for (const { text, line } of pageMessages(readFileSync(file, 'utf8'), file)) {
      if (!entries.has(text)) entries.set(text, new Set());
      entries.get(text).add(`${file}:${line}`);
    }
  }
  let pot = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n';
  for (const [text, places] of entries) pot += `\n#: ${[...places].join(' ')}\nmsgid ${poString(text)}\nmsgstr ""\n`;
  return pot;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  process.stdout.write(template(process.argv.slice(2)));
}
