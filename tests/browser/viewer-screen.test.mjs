// The viewer page and this screen, against a stand-in bridge: what the bar
// shows for each answer of screen_info, apply and the "Esta tela" download at
// the screen's size, the light and dark pair, the remembered switch, and the
// notice after a download with its "Mostrar" button.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { useViewerHarness, openViewer, describeCall, apply } from './viewer-support.mjs';
import { getWallpaper } from '../../dist/js/wallpapers.js';

const h = useViewerHarness();

const monitor = (width, height, darkStylePicture = false) => ({ monitor: { width, height }, darkStylePicture });

// What the bar offers: the resolution text, the screen's download option (its
// text when shown) and whether the style switch shows.
const barState = (page) => page.evaluate(() => ({
  resolution: document.getElementById('wpResolution').textContent,
  screenOption: document.getElementById('dlScreen').checkVisibility({ visibilityProperty: true })
    ? document.getElementById('dlScreen').textContent.replace(/\s+/g, ' ').trim() : null,
  styleSwitch: document.getElementById('followStyleWrap').checkVisibility(),
}));

describe('what the bar offers for each screen', () => {
  const cases = [
    // name, stand-in options, resolution, screen option, style switch
    ['a 2560 × 1080 screen', { bridge: true, screen: monitor(2560, 1080) }, '2560×1080', 'Esta tela 2560×1080', false],
    ['a screen of the desktop size', { bridge: true, screen: monitor(3840, 2160, true) }, '3840×2160', null, true],
    ['an unknown size, a desktop with a dark picture', { bridge: true, screen: { monitor: null, darkStylePicture: true } },
      '3840×2160', null, true],
    ['a host without screen_info', { bridge: true, screen: null }, '3840×2160', null, false],
    ['a malformed size', { bridge: true, screen: monitor(-5, 1.5) }, '3840×2160', null, false],
    // Beyond 7680 × 4320 the screen's shape is painted at that many pixels.
    ['a 15360 × 8640 screen', { bridge: true, screen: monitor(15360, 8640) }, '7680×4320', 'Esta tela 7680×4320', false],
    ['outside the application', {}, '3840×2160', null, false],
  ];
  for (const [name, options, resolution, screenOption, styleSwitch] of cases) {
    test(name, async () => {
      const page = await openViewer(h, 'wave-toxic', options);
      await page.click('#btnDownload');
      assert.deepEqual(await barState(page), { resolution, screenOption, styleSwitch });
      await page.close();
    });
  }
});

describe('painting for the screen', () => {
  test('apply paints at the screen\'s size under the same file name', async () => {
    const id = 'hills-amber';
    const page = await openViewer(h, id, { bridge: true, screen: monitor(2560, 1080) });
    await apply(page).click();
    await waitFor(page, () => window.__calls.length === 1);
    assert.deepEqual(await describeCall(page, 0, getWallpaper(id)), {
      command: 'set_wallpaper',
      keys: ['filename', 'picture'],
      filename: `korva-${id}.png`,
      typed: true,
      width: 2560,
      height: 1080,
      samePicture: true,
    });
    await page.close();
  });

  test('"Esta tela" saves the screen\'s size, named with it', async () => {
    const id = 'dunes-blue-d';
    const page = await openViewer(h, id, { bridge: true, screen: monitor(1366, 768), reply: { ok: true, value: '/x' } });
    await page.click('#btnDownload');
    await page.click('#dlScreen');
    await waitFor(page, () => window.__calls.length === 1);
    assert.deepEqual(await describeCall(page, 0, getWallpaper(id)), {
      command: 'save_wallpaper',
      keys: ['filename', 'picture'],
      filename: `korva-${id}-1366x768.png`,
      typed: true,
      width: 1366,
      height: 768,
      samePicture: true,
    });
    await page.close();
  });

  test('the largest size, 7680 × 4320, is applied whole', async () => {
    const page = await openViewer(h, 'wave-toxic', { bridge: true, screen: monitor(7680, 4320) });
    await apply(page).click();
    await waitFor(page, () => window.__calls.length === 1);
    const call = await describeCall(page, 0);
    assert.deepEqual([call.width, call.height], [7680, 4320]);
    await page.close();
  });
});

describe('light and dark pair', () => {
  // The dark entry of a pair: both files take the light entry's id.
  const id = 'arcs-neon-d';
  const light = { ...getWallpaper(id), inverted: true };
  const dark = { ...getWallpaper(id), inverted: false };

  test('switched on: both variants in one set_wallpaper, light and "-d" dark', async () => {
    const page = await openViewer(h, id, { bridge: true, screen: monitor(1280, 800, true) });
    assert.equal(await page.locator('#followStyle').isChecked(), false, 'off by default');
    await page.locator('#followStyle').check();
    await apply(page).click();
    await waitFor(page, () => window.__calls.length === 1);
    const keys = ['darkFilename', 'darkPicture', 'filename', 'picture'];
    const picture = { command: 'set_wallpaper', keys, typed: true, width: 1280, height: 800, samePicture: true };
    assert.deepEqual(await describeCall(page, 0, light), { ...picture, filename: 'korva-arcs-neon.png' });
    assert.deepEqual(await describeCall(page, 0, dark, 'darkBytes'), { ...picture, filename: 'korva-arcs-neon-d.png' });
    await page.close();
  });

  test('the switch is remembered, and counts only where the desktop keeps a dark picture', async () => {
    const page = await openViewer(h, id, { bridge: true, screen: monitor(1280, 800, true) });
    await page.locator('#followStyle').check();
    assert.equal(await page.evaluate(() => localStorage.getItem('korva-follow-style')), 'on');
    await page.reload();
    await waitFor(page, () => !document.body.classList.contains('viewer-pending'));
    assert.equal(await page.locator('#followStyle').isChecked(), true);
    await page.locator('#followStyle').uncheck();
    assert.equal(await page.evaluate(() => localStorage.getItem('korva-follow-style')), 'off');
    await page.close();

    // Stored "on", but this desktop keeps one picture: hidden, and apply writes one.
    const single = await openViewer(h, id, { bridge: true, screen: monitor(1280, 800, false), storage: { 'korva-follow-style': 'on' } });
    assert.equal(await single.locator('#followStyleWrap').isVisible(), false);
    await apply(single).click();
    await waitFor(single, () => window.__calls.length === 1);
    const call = await describeCall(single, 0, getWallpaper(id));
    assert.deepEqual([call.keys, call.filename, call.samePicture], [['filename', 'picture'], `korva-${id}.png`, true]);
    await single.close();
  });
});

describe('the notice after a download', () => {
  const saved = '/home/ana/Transferências/korva-wave-toxic-desktop (1).png';

  test('names the file, shows it on "Mostrar", and goes after about 4 s unless the pointer is on it', async () => {
    const page = await openViewer(h, 'wave-toxic', { bridge: true, clock: true, screen: monitor(1920, 1080) });
    const notice = page.locator('#downloadNotice');
    assert.equal(await notice.isVisible(), false);
    await page.click('#btnDownload');
    await page.click('#dlDesktop');
    await waitFor(page, () => window.__calls.length === 1);
    await page.evaluate((path) => window.__calls[0].resolve(path), saved);
    await waitFor(page, () => !document.getElementById('downloadNotice').hidden);
    assert.equal(await page.locator('#noticeText').textContent(), 'Salvo em Transferências: korva-wave-toxic-desktop (1).png');
    assert.equal((await page.locator('#noticeShow').textContent()).trim(), 'Mostrar');

    await page.locator('#noticeShow').click();
    assert.equal(await notice.isVisible(), false);
    await waitFor(page, () => window.__calls.length === 2);
    assert.deepEqual(await page.evaluate(() => [window.__calls[1].command, window.__calls[1].args]),
      ['show_download', { path: saved }]);

    // A second download: the notice again, gone 4 s later by itself.
    await page.click('#btnDownload');
    await page.click('#dlMobile');
    await waitFor(page, () => window.__calls.length === 3);
    await page.evaluate(() => window.__calls[2].resolve('/home/ana/Downloads/korva-wave-toxic-mobile.png'));
    await waitFor(page, () => !document.getElementById('downloadNotice').hidden);
    await page.clock.runFor(3900);
    assert.equal(await notice.isVisible(), true);
    await page.clock.runFor(200);
    assert.equal(await notice.isVisible(), false);

    // Under the pointer it stays; 4 s after the pointer leaves, it goes.
    await page.click('#btnDownload');
    await page.click('#dlMobile');
    await waitFor(page, () => window.__calls.length === 4);
    await page.evaluate(() => window.__calls[3].resolve('/home/ana/Downloads/korva-wave-toxic-mobile (1).png'));
    await waitFor(page, () => !document.getElementById('downloadNotice').hidden);
    await page.locator('#noticeText').hover();
    await page.clock.runFor(10000);
    assert.equal(await notice.isVisible(), true);
    await page.mouse.move(5, 300);
    await page.clock.runFor(3900);
    assert.equal(await notice.isVisible(), true);
    await page.clock.runFor(200);
    assert.equal(await notice.isVisible(), false);
    await page.close();
  });

  test('"Mostrar" failing is reported like any failure', async () => {
    const page = await openViewer(h, 'wave-toxic', { bridge: true, screen: monitor(1920, 1080) });
    await page.click('#btnDownload');
    await page.click('#dlMobile');
    await waitFor(page, () => window.__calls.length === 1);
    await page.evaluate((path) => window.__calls[0].resolve(path), saved);
    await waitFor(page, () => !document.getElementById('downloadNotice').hidden);
    await page.locator('#noticeShow').click();
    await waitFor(page, () => window.__calls.length === 2);
    await page.evaluate(() => window.__calls[1].reject('Não foi possível abrir o gerenciador de arquivos'));
    await waitFor(page, () => window.__alerts.length === 1);
    assert.equal(await page.evaluate(() => window.__alerts[0].message), 'Erro: Não foi possível abrir o gerenciador de arquivos');
    await page.close();
  });
});
