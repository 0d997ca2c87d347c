// Create page in headless Chromium: initial state, controls and the renders
// they cause, the pattern thumbnails, and both downloads in the browser and
// the bridge branch, including a failed save.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { PALETTES, PATTERN_LABELS } from '../../dist/js/engine.js';
import { waitFor } from '../support/browser.mjs';
import { pngSize } from '../support/png.mjs';
import { engineCalls, invokes, startCreateSuite, waitForDialogs } from './create-fixtures.mjs';

let suite;
before(async () => {
  suite = await startCreateSuite();
});
after(async () => {
  await suite?.close();
});

// The four calls of one render(), for the given state.
const renderCalls = (pattern, palette, seed, inverted) => [
  ['drawPattern', 'previewDesktop', 640, 360, pattern, palette, seed, inverted],
  ['drawPattern', 'previewMobile', 145, 314, pattern, palette, seed, inverted],
  ['drawClockOverlay', 'previewDesktop', 640, 360, 'desktop', palette, inverted],
  ['drawClockOverlay', 'previewMobile', 145, 314, 'mobile', palette, inverted],
];

const activeIndex = (page, selector) =>
  page.$$eval(selector, (els) => els.map((el, i) => (el.classList.contains('active') ? i : -1)).filter((i) => i >= 0));

describe('on load', () => {
  test('draws six thumbnails (palette 0, seed 42, dark) in pattern order, then one render', async () => {
    const { page } = await suite.openCreate({ random: [0.12345] });
    const thumbs = [0, 1, 2, 3, 4, 5].map((i) => ['drawPattern', '120x75', 120, 75, i, 0, 42, false]);
    assert.deepEqual(await engineCalls(page), [...thumbs, ...renderCalls(0, 0, 1234, false)]);
    assert.deepEqual(await activeIndex(page, '.pattern-btn'), [0]);
    assert.deepEqual(await activeIndex(page, '.swatch'), [0]);
    assert.deepEqual(await activeIndex(page, '.mode-btn'), [0]);
    await page.close();
  });

  test('the previews\' clock shows the time of each render', async () => {
    // The fake clock starts at 4 January 2026, 09:05, and stands at 09:06 once the page has loaded.
    const { page } = await suite.openCreate({ clock: true });
    await page.locator('#modeLight').click();
    assert.deepEqual(await page.evaluate(() => window.__clockTimes),
      ['2026-01-04 09:05', '2026-01-04 09:05', '2026-01-04 09:06', '2026-01-04 09:06']);
    await page.close();
  });

  test('initial seed is trunc(random × 10000)', async () => {
    for (const [random, seed] of [[0, 0], [0.99999, 9999], [0.5, 5000]]) {
      const { page } = await suite.openCreate({ random: [random] });
      const calls = await engineCalls(page);
      assert.equal(calls.find((c) => c[1] === 'previewDesktop')[6], seed, `random ${random}`);
      await page.close();
    }
  });

  test('pattern buttons and swatches carry their titles and colours', async () => {
    const { page } = await suite.openCreate();
    const patterns = await page.$$eval('.pattern-btn', (els) =>
      els.map((el) => ({ title: el.title, w: el.querySelector('canvas').width, h: el.querySelector('canvas').height })));
    assert.deepEqual(patterns, PATTERN_LABELS.map((title) => ({ title, w: 120, h: 75 })));
    const swatches = await page.$$eval('.swatch', (els) =>
      els.map((el) => ({ title: el.title, color: getComputedStyle(el).backgroundColor })));
    const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
    assert.deepEqual(swatches, PALETTES.map((p) => ({ title: p.name, color: rgb(p.colors[5]) })));
    const texts = await page.evaluate(() => ({
      title: document.title,
      labels: [...document.querySelectorAll('.preview-label, .control-label')].map((el) => el.textContent),
      modes: [...document.querySelectorAll('.mode-btn')].map((el) => el.textContent.trim()),
      generate: document.getElementById('btnGenerate').textContent.trim(),
      // What shows outside the application (the screen's download and the style switch stay hidden).
      exports: [...document.querySelectorAll('.export-group button, .export-hint, .export-group label')]
        .filter((el) => el.checkVisibility()).map((el) => el.textContent.trim()),
      previews: ['previewDesktop', 'previewMobile'].map((id) => {
        const c = document.getElementById(id);
        return [c.width, c.height];
      }),
    }));
    assert.deepEqual(texts, {
      title: 'KORVA — Criar',
      labels: ['Desktop 4K', 'iPhone', 'Padrão', 'Paleta', 'Modo', 'Código'],
      modes: ['Escuro', 'Claro'],
      generate: 'GERAR VARIAÇÃO',
      exports: ['Definir Papel de Parede', 'Baixar Desktop', '3840 × 2160 px', 'Baixar iPhone', '1290 × 2796 px'],
      previews: [[640, 360], [145, 314]],
    });
    await page.close();
  });
});

describe('controls', () => {
  // Each step: the click, the state afterwards [pattern, palette, seed,
  // inverted], and the active marks [pattern, swatch, mode] it leaves.
  const steps = [
    ['.pattern-btn >> nth=3', [3, 0, 1234, false], [3, 0, 0]],
    ['.swatch >> nth=13', [3, 13, 1234, false], [3, 13, 0]],
    ['#modeLight', [3, 13, 1234, true], [3, 13, 1]],
    ['#btnGenerate', [3, 13, 99999, true], [3, 13, 1]],
    ['.pattern-btn >> nth=5', [5, 13, 99999, true], [5, 13, 1]],
    ['#btnGenerate', [5, 13, 0, true], [5, 13, 1]],
    ['#modeDark', [5, 13, 0, false], [5, 13, 0]],
    ['.swatch >> nth=6', [5, 6, 0, false], [5, 6, 0]],
    ['#btnGenerate', [5, 6, 42424, false], [5, 6, 0]],
  ];

  test('each control changes its part of the state and renders once', async () => {
    // Random values: the initial seed, then one per "GERAR VARIAÇÃO".
    const { page } = await suite.openCreate({ random: [0.12345, 0.999999, 0, 0.4242401] });
    for (const [selector, state, marks] of steps) {
      const before = (await engineCalls(page)).length;
      await page.locator(selector).click();
      const calls = (await engineCalls(page)).slice(before);
      assert.deepEqual(calls, renderCalls(...state), `after ${selector}`);
      assert.deepEqual(
        [
          ...(await activeIndex(page, '.pattern-btn')),
          ...(await activeIndex(page, '.swatch')),
          ...(await activeIndex(page, '.mode-btn')),
        ],
        marks,
        `active marks after ${selector}`,
      );
    }
    await page.close();
  });
});

describe('downloads', () => {
  const cases = [
    { button: '#btnDownloadDesktop', filename: 'korva-desktop-4k.png', width: 3840, height: 2160 },
    { button: '#btnDownloadMobile', filename: 'korva-iphone.png', width: 1290, height: 2796 },
  ];

  test('browser branch: a download of the right name and size with the current state', async () => {
    const { page } = await suite.openCreate({ random: [0.5, 0.077775] });
    await page.locator('.pattern-btn >> nth=2').click();
    await page.locator('.swatch >> nth=9').click();
    await page.locator('#modeLight').click();
    await page.locator('#btnGenerate').click();
    for (const { button, filename, width, height } of cases) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator(button).click()]);
      assert.equal(download.suggestedFilename(), filename);
      const bytes = await readFile(await download.path());
      assert.deepEqual(pngSize(bytes), { width, height }, filename);
      const exported = (await engineCalls(page)).filter((c) => c[0] === 'exportWallpaper').at(-1);
      assert.deepEqual(exported, ['exportWallpaper', width, height, 2, 9, 7777, true, filename]);
    }
    await page.close();
  });

  test('bridge branch: save_wallpaper gets the PNG as typed bytes and the file name', async () => {
    const { page, dialogs } = await suite.openCreate({ bridge: true });
    for (const { button, filename, width, height } of cases) {
      const count = (await invokes(page)).length;
      await page.locator(button).click();
      await waitFor(page, (n) => window.__calls.length > n, count, { what: `${filename} save` });
      const call = (await invokes(page)).at(-1);
      assert.equal(call.command, 'save_wallpaper');
      assert.deepEqual(call.keys, ['filename', 'picture']);
      assert.equal(call.filename, filename);
      assert.equal(call.typed, true);
      assert.deepEqual(pngSize(call.head), { width, height });
    }
    assert.deepEqual(dialogs, [], 'a successful save shows nothing');
    await page.close();
  });

  test('a rejected save is reported with "Erro: " and the error text', async () => {
    const { page, dialogs } = await suite.openCreate({ bridge: true });
    await page.evaluate(() => {
      window.__bridgeReply = { ok: false, value: 'Could not find Downloads folder' };
    });
    await page.locator('#btnDownloadMobile').click();
    await waitFor(page, () => window.__calls.length === 1, null, { what: 'the save call' });
    await waitForDialogs(dialogs, 1);
    assert.deepEqual(dialogs, ['Erro: Could not find Downloads folder']);
    await page.close();
  });

  test('either button reports a failed export, thrown errors by their message', async () => {
    const { page, dialogs } = await suite.openCreate();
    const cases = [
      ['#btnDownloadDesktop', 'No space left on device (28)', 'Erro: No space left on device (28)'],
      ['#btnDownloadMobile', 'Error', 'Erro: disk full'],
    ];
    for (const [button, failure, expected] of cases) {
      await page.evaluate((f) => {
        window.__exportFailure = f;
      }, failure);
      const count = dialogs.length;
      await page.locator(button).click();
      await waitForDialogs(dialogs, count + 1);
      assert.equal(dialogs.at(-1), expected, button);
    }
    await page.close();
  });
});
