// The injected bridge script's choice of transport: each valid byte array of
// an argument named `bytes` or `...Bytes` travels as a byte string beside the text, anything else as the JSON text it always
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
  .replaceAll('@MARKER@', 'data-drag-region')
  .replaceAll('@MAX_RAW@', '8');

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
  const [text, ...packed] = message;
  return { text, codes: packed.map((p) => Array.from(p, (c) => c.charCodeAt(0))), json, answer };
}

test('valid byte arrays travel as byte strings; the other arguments as JSON', async () => {
  const cases = [
    // [arguments, names carried raw, their bytes, other arguments]
    ['{ bytes: [137, 80, 0, 255, 10], filename: "korva-a.png" }', ['bytes'], [[137, 80, 0, 255, 10]], '{"filename":"korva-a.png"}'],
    ['{ bytes: [], filename: "a.png" }', ['bytes'], [[]], '{"filename":"a.png"}'],
    ['{ bytes: [-0, 1] }', ['bytes'], [[0, 1]], '{}'],
    ['{ bytes: new Uint8Array([1, 2]) }', ['bytes'], [[1, 2]], '{}'],
    ['{ filename: "b.png", bytes: Array.from({ length: 20000 }, (_, i) => i % 256), extra: [1] }', ['bytes'],
      [Array.from({ length: 20000 }, (_, i) => i % 256)], '{"filename":"b.png","extra":[1]}'],
    // A second picture: each byte array apart, in the order of the keys.
    ['{ bytes: [1, 2], filename: "a.png", darkBytes: new Uint8Array([3]), darkFilename: "a-d.png" }',
      ['bytes', 'darkBytes'], [[1, 2], [3]], '{"filename":"a.png","darkFilename":"a-d.png"}'],
    ['{ darkBytes: [9], bytes: [8] }', ['darkBytes', 'bytes'], [[9], [8]], '{}'],
    // Only valid arrays travel raw; the others keep their JSON form and errors.
    ['{ bytes: [1], darkBytes: [256] }', ['bytes'], [[1]], '{"darkBytes":[256]}'],
    ['{ darkBytes: [1], bytes: "abc" }', ['darkBytes'], [[1]], '{"bytes":"abc"}'],
    // Only arguments named as bytes: other number lists stay numbers.
    ['{ bytes: [1], sizes: [3, 4], Bytes: [5] }', ['bytes'], [[1]], '{"sizes":[3,4],"Bytes":[5]}'],
  ];
  for (const [args, names, bytes, others] of cases) {
    const got = await page.evaluate(postedFor, args);
    assert.equal(got.answer, '/saved', args);
    assert.equal(got.text, `{"cmd":"save_wallpaper","token":"${TOKEN}","raw":${JSON.stringify(names)}}\n${others}`, args);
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
    '{ bytes: new Uint16Array([1, 2]) }',
    '{ photo: [1, 2] }',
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
