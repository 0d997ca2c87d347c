// The create page and this screen, against a stand-in bridge: the export
// group for each answer of screen_info, apply and the third download at the
// screen's size, the light and dark pair (each file the render of its own
// variant), the remembered switch, and the notice after a download.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { pngSize } from '../support/png.mjs';
import { invokes, startCreateSuite } from './create-fixtures.mjs';

let suite;
before(async () => {
  suite = await startCreateSuite();
});
after(async () => {
  await suite?.close();
});

const monitor = (width, height, darkStylePicture = false) => ({ monitor: { width, height }, darkStylePicture });
// Seed 4242 (the page's first random draw is the seed: trunc(0.4242 × 10000)).
const SEED_DRAW = 0.4242;

// What the export group offers once the page has heard from the host.
async function exportGroup(page) {
  await waitFor(page, () => window.__screenCalls === 1 || !window.hostBridge, null, { what: 'screen_info' });
  return page.evaluate(() => ({
    screenDownload: document.getElementById('exportScreen').checkVisibility()
      ? document.getElementById('exportScreen').textContent.replace(/\s+/g, ' ').trim() : null,
    styleSwitch: document.getElementById('followStyleWrap').checkVisibility(),
  }));
}

describe('what the export group offers for each screen', () => {
  const cases = [
    // name, stand-in options, screen download (button and hint), style switch
    ['a 2560 × 1080 screen', { bridge: true, screen: monitor(2560, 1080) }, 'Baixar Esta Tela 2560 × 1080 px', false],
    ['a screen of the desktop size, a desktop with a dark picture', { bridge: true, screen: monitor(3840, 2160, true) },
      null, true],
    ['an unknown size', { bridge: true, screen: { monitor: null, darkStylePicture: false } }, null, false],
    ['a host without screen_info', { bridge: true }, null, false],
    ['outside the application', {}, null, false],
  ];
  for (const [name, options, screenDownload, styleSwitch] of cases) {
    test(name, async () => {
      const { page } = await suite.openCreate(options);
      assert.deepEqual(await exportGroup(page), { screenDownload, styleSwitch });
      await page.close();
    });
  }
});

test('apply and "Baixar Esta Tela" paint at the screen\'s size', async () => {
  const { page } = await suite.openCreate({ bridge: true, random: [SEED_DRAW], screen: monitor(1366, 768) });
  await exportGroup(page);
  await page.locator('#btnDownloadScreen').click();
  await waitFor(page, () => window.__calls.length === 1, null, { what: 'the save' });
  await page.locator('#btnSetWallpaper').click();
  await waitFor(page, () => window.__calls.length === 2, null, { what: 'the apply' });
  const [saved, applied] = await invokes(page);
  assert.deepEqual([saved.command, saved.filename, pngSize(saved.head)],
    ['save_wallpaper', 'korva-custom-4242-1366x768.png', { width: 1366, height: 768 }]);
  assert.deepEqual([applied.command, applied.filename, applied.keys, pngSize(applied.head)],
    ['set_wallpaper', 'korva-custom-4242.png', ['filename', 'picture'], { width: 1366, height: 768 }]);
  await page.close();
});

test('the pair: light and "-d" dark, each the very render of its own variant', async () => {
  const { page } = await suite.openCreate({ bridge: true, clock: true, random: [SEED_DRAW], screen: monitor(800, 500, true) });
  await exportGroup(page);
  // Apply runs 7 s of timers after each reply.
  const applyOnce = async (count) => {
    await page.locator('#btnSetWallpaper').click();
    await waitFor(page, (n) => window.__calls.length === n && window.__calls[n - 1].digest
      && (!window.__calls[n - 1].args.darkFilename || window.__calls[n - 1].darkDigest), count, { what: 'set_wallpaper' });
    await page.clock.runFor(7000);
    await waitFor(page, () => !document.getElementById('btnSetWallpaper').disabled, null, { what: 'the button back' });
  };
  await page.locator('#followStyle').check();
  await applyOnce(1);
  // The same composition applied alone, once in each mode, for reference.
  await page.locator('#followStyle').uncheck();
  await page.locator('#modeLight').click();
  await applyOnce(2);
  await page.locator('#modeDark').click();
  await applyOnce(3);
  const [pair, light, dark] = await invokes(page);
  assert.deepEqual(pair.keys, ['darkFilename', 'darkPicture', 'filename', 'picture']);
  assert.deepEqual([pair.filename, pair.darkFilename], ['korva-custom-4242.png', 'korva-custom-4242-d.png']);
  assert.deepEqual([pair.typed, pair.darkTyped], [true, true]);
  assert.deepEqual([pngSize(pair.head), pngSize(pair.darkHead)], [{ width: 800, height: 500 }, { width: 800, height: 500 }]);
  assert.equal(pair.digest, light.digest, 'the light file is the light render');
  assert.equal(pair.darkDigest, dark.digest, 'the dark file is the dark render');
  assert.notEqual(pair.digest, pair.darkDigest);
  await page.close();
});

test('the switch starts off and is remembered', async () => {
  const { page } = await suite.openCreate({ bridge: true, screen: monitor(1920, 1080, true) });
  await exportGroup(page);
  assert.equal(await page.locator('#followStyle').isChecked(), false);
  await page.locator('#followStyle').check();
  assert.equal(await page.evaluate(() => localStorage.getItem('korva-follow-style')), 'on');
  await page.reload();
  await exportGroup(page);
  assert.equal(await page.locator('#followStyle').isChecked(), true);
  await page.close();
});

test('after a download: the notice with the file name, and "Mostrar" shows the file', async () => {
  const { page } = await suite.openCreate({ bridge: true, random: [SEED_DRAW], screen: monitor(1920, 1080) });
  await exportGroup(page);
  await page.locator('#btnDownloadDesktop').click();
  await waitFor(page, () => !document.getElementById('downloadNotice').hidden, null, { what: 'the notice' });
  assert.equal(await page.locator('#noticeText').textContent(), 'Salvo em Downloads: korva-desktop-4k.png');
  await page.locator('#noticeShow').click();
  assert.equal(await page.locator('#downloadNotice').isVisible(), false);
  assert.deepEqual(await page.evaluate(() => window.__calls.filter((c) => c.command === 'show_download').map((c) => c.args)),
    [{ path: '/home/user/Downloads/korva-desktop-4k.png' }]);
  await page.close();
});
