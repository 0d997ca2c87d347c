// The injected bridge script's choice of transport: a valid byte array travels
// as a byte string beside the text, anything else as the JSON text it always
// was (so the command's argument errors stay the same). The script is taken
// from the native source that embeds it and run in Chromium against a stand-in
// message channel that records what is posted.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launchBrowser } from '../support/browser.mjs';

const SOURCE = readFileSync(new URL('../../host/src/bridge/scripts.cpp', import.meta.url), 'utf8');
const TOKEN = 'feedfeedfeedfeedfeedfeedfeedfeed';
const SCRIPT = SOURCE.slice(SOURCE.indexOf('R"JS(') + 5, SOURCE.indexOf(')JS"'))
  .replaceAll('@TOKEN@', TOKEN)
  .replaceAll('@CALL@', 'korva')
  .replaceAll('@CHROME@', 'korva-chrome')
  .replaceAll('@MARKER@', 'data-drag-region');

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.addInitScript(() => {
    window.posted = [];
    window.webkit = {
      messageHandlers: {
        korva: {
          postMessage(message) {
            window.posted.push(message);
            return Promise.resolve('{"ok":"/saved"}');
          },
        },
      },
    };
  });
  await page.addInitScript(SCRIPT);
  await page.goto('about:blank');
});

after(async () => {
  await browser?.close();
});

// Runs in the page: invokes with the arguments `make` builds, returns what was posted.
async function postedFor(make) {
  window.posted.length = 0;
  // eslint-disable-next-line no-new-func
  const args = new Function(`return (${make})`)();
  const answer = await window.hostBridge.core.invoke('save_wallpaper', args);
  const [message] = window.posted;
  const json = typeof args === 'object' && args !== null ? JSON.stringify(args) : undefined;
  if (typeof message === 'string') return { plain: message, json, answer };
  const [text, packed] = message;
  return { text, codes: Array.from(packed, (c) => c.charCodeAt(0)), json, answer };
}

test('a valid byte array travels as a byte string; the other arguments as JSON', async () => {
  const cases = [
    // [arguments, bytes carried, other arguments]
    ['{ bytes: [137, 80, 0, 255, 10], filename: "korva-a.png" }', [137, 80, 0, 255, 10], '{"filename":"korva-a.png"}'],
    ['{ bytes: [], filename: "a.png" }', [], '{"filename":"a.png"}'],
    ['{ bytes: [-0, 1] }', [0, 1], '{}'],
    ['{ filename: "b.png", bytes: Array.from({ length: 20000 }, (_, i) => i % 256), extra: [1] }',
      Array.from({ length: 20000 }, (_, i) => i % 256), '{"filename":"b.png","extra":[1]}'],
  ];
  for (const [args, bytes, others] of cases) {
    const got = await page.evaluate(postedFor, args);
    assert.equal(got.answer, '/saved', args);
    assert.equal(got.text, `{"cmd":"save_wallpaper","token":"${TOKEN}","raw":"bytes"}\n${others}`, args);
    assert.deepEqual(got.codes, bytes, args);
  }
});

test('anything but a valid byte array goes as the plain JSON text', async () => {
  const cases = [
    '{ bytes: [256], filename: "a.png" }',
    '{ bytes: [-1] }',
    '{ bytes: [1.5] }',
    '{ bytes: ["1"] }',
    '{ bytes: [null] }',
    '{ bytes: [NaN] }',
    '{ bytes: [new Number(1)] }',
    '{ bytes: new Array(2) }', // holes: JSON has nulls there
    '{ bytes: "abc" }',
    '{ bytes: new Uint8Array([1, 2]) }',
    '{ bytes: {}, filename: "a.png" }',
    '{ filename: "a.png" }',
    'Object.defineProperty({ filename: "a.png" }, "bytes", { value: [1], enumerable: false })',
    '{ bytes: [1], toJSON() { return { bytes: [2] }; } }',
    '{ bytes: Object.assign([1], { toJSON() { return [3]; } }) }',
    '[1, 2]',
  ];
  for (const args of cases) {
    const got = await page.evaluate(postedFor, args);
    assert.equal(got.plain, `{"cmd":"save_wallpaper","token":"${TOKEN}"}\n${got.json}`, args);
  }
});
