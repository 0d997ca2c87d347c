// Viewer page actions: both downloads (browser download and host bridge) and
// the apply procedure with its timed labels, against a stand-in bridge.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { waitFor } from '../support/browser.mjs';
import { pngSize } from '../support/png.mjs';
import { useViewerHarness, openViewer, describeCall, apply, alerts } from './viewer-support.mjs';
import { getWallpaper } from '../../dist/js/wallpapers.js';

const h = useViewerHarness();

const DOWNLOADS = [
  // option, id, file name, width, height
  ['#dlDesktop', 'peaks-ocean', 'korva-peaks-ocean-desktop.png', 3840, 2160],
  ['#dlMobile', 'hills-fire-d', 'korva-hills-fire-d-mobile.png', 1290, 2796],
];

const LABEL = 'Definir Papel de Parede';
const state = async (page) => ({ label: (await apply(page).textContent()).trim(), disabled: await apply(page).isDisabled() });
// Where the centred bar stands: it must not move while the label changes.
const barBox = (page) => page.evaluate(() => {
  const { left, width } = document.getElementById('controlBar').getBoundingClientRect();
  return { left, width };
});

describe('downloads', () => {
  for (const [option, id, filename, width, height] of DOWNLOADS) {
    test(`browser download ${filename}: ${width} × ${height} PNG, menu closed`, async () => {
      const page = await openViewer(h, id);
      await page.click('#btnDownload');
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(option)]);
      assert.equal(await page.locator('#downloadMenu').isVisible(), false);
      assert.equal(download.suggestedFilename(), filename);
      assert.deepEqual(pngSize(await readFile(await download.path())), { width, height });
      assert.deepEqual(await alerts(page), []);
      await page.close();
    });

    test(`bridge download ${filename}: save_wallpaper with the wallpaper's PNG`, async () => {
      const page = await openViewer(h, id, { bridge: true, reply: { ok: true, value: `/home/u/Downloads/${filename}` } });
      await page.click('#btnDownload');
      await page.click(option);
      assert.equal(await page.locator('#downloadMenu').isVisible(), false);
      await waitFor(page, () => window.__calls.length === 1);
      assert.deepEqual(await describeCall(page, 0, getWallpaper(id)), {
        command: 'save_wallpaper',
        keys: ['filename', 'picture'],
        filename,
        typed: true,
        width,
        height,
        samePicture: true,
      });
      assert.deepEqual(await alerts(page), [], 'success is silent');
      await page.close();
    });
  }

  test('a rejected download is reported, and the menu works on', async () => {
    const page = await openViewer(h, 'wave-toxic', { bridge: true, reply: { ok: false, value: 'Could not find Downloads folder' } });
    await page.click('#btnDownload');
    await page.click('#dlMobile');
    await waitFor(page, () => window.__alerts.length === 1);
    assert.equal((await alerts(page))[0].message, 'Erro: Could not find Downloads folder');
    await page.click('#btnDownload');
    assert.equal(await page.locator('#downloadMenu').isVisible(), true);
    await page.close();
  });
});

describe('apply as desktop picture', () => {
  test('without the bridge: the alert, and the button stays as it was', async () => {
    const page = await openViewer(h, 'wave-toxic');
    await apply(page).click();
    await waitFor(page, () => window.__alerts.length === 1);
    assert.equal((await alerts(page))[0].message, 'Funcionalidade disponível apenas no app desktop.');
    assert.deepEqual(await state(page), { label: LABEL, disabled: false });
    await page.close();
  });

  test('with the bridge: the steps, their labels and timings', async () => {
    const id = 'dunes-forest-d';
    const page = await openViewer(h, id, { bridge: true, clock: true });
    assert.deepEqual(await state(page), { label: LABEL, disabled: false });
    const bar = await barBox(page);

    await apply(page).click();
    assert.deepEqual(await state(page), { label: 'Aplicando...', disabled: true });
    assert.deepEqual(await barBox(page), bar, 'the bar stays put under "Aplicando..."');
    await waitFor(page, () => window.__calls.length === 1);
    assert.deepEqual(await describeCall(page, 0, getWallpaper(id)), {
      command: 'set_wallpaper',
      keys: ['filename', 'picture'],
      filename: `korva-${id}.png`,
      typed: true,
      width: 3840,
      height: 2160,
      samePicture: true,
    });

    // The command has not answered: nothing moves however long it takes.
    await page.clock.runFor(60000);
    assert.deepEqual(await state(page), { label: 'Aplicando...', disabled: true });
    await apply(page).click({ force: true });
    await page.evaluate(() => window.__calls[0].resolve('/tmp/korva/korva-dunes-forest-d.png'));

    const steps = [
      // clock advance (ms), label, disabled
      [4999, 'Aplicando...', true],
      [1, 'Aplicado!', true],
      [1999, 'Aplicado!', true],
      [1, LABEL, false],
    ];
    for (const [ms, label, disabled] of steps) {
      await page.clock.runFor(ms);
      assert.deepEqual(await state(page), { label, disabled });
      assert.deepEqual(await barBox(page), bar, `the bar stays put under "${label}"`);
      if (disabled) await apply(page).click({ force: true });
    }
    assert.equal(await page.evaluate(() => window.__calls.length), 1, 'clicks on the disabled button did nothing');
    assert.deepEqual(await alerts(page), []);

    // Enabled again: a second click starts a second application.
    await apply(page).click();
    await waitFor(page, () => window.__calls.length === 2);
    await page.close();
  });

  const failures = [
    // how the bridge fails, the alert text
    ['rejects with the command\'s error text', { ok: false, value: 'Permission denied (os error 13)' }, 'Erro: Permission denied (os error 13)'],
    ['rejects with the bridge\'s own text', { ok: false, value: 'Command set_wallpaper not found' }, 'Erro: Command set_wallpaper not found'],
    ['throws while being called', { throws: 'bridge gone' }, 'Erro: bridge gone'],
  ];
  for (const [name, reply, message] of failures) {
    test(`a bridge that ${name}: the error alert, then the label comes back`, async () => {
      const page = await openViewer(h, 'arcs-fire', { bridge: true, reply, clock: true });
      await apply(page).click();
      await waitFor(page, () => window.__alerts.length === 1);
      // The button stays disabled until the alert is dismissed, and no timer is involved.
      assert.deepEqual(await alerts(page), [{ message, label: 'Aplicando...', disabled: true }]);
      await waitFor(page, () => !document.getElementById('btnSetWallpaper').disabled);
      assert.deepEqual(await state(page), { label: LABEL, disabled: false });
      await page.close();
    });
  }
});
