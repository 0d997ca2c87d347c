// Viewer page: which entry it opens, what it shows, and its download menu.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { useViewerHarness, openPage, openViewer } from './viewer-support.mjs';
import { getWallpaper } from '../../dist/js/wallpapers.js';

const h = useViewerHarness();

describe('opening the viewer', () => {
  const homeCases = [
    ['no query at all', ''],
    ['no id parameter', '?wallpaper=hills-fire'],
    ['an empty id', '?id='],
    ['an id in other letter case', '?id=HILLS-FIRE'],
    ['an id with a trailing space', '?id=hills-fire%20'],
    ['an unknown id', '?id=no-such-wallpaper'],
  ];
  for (const [name, query] of homeCases) {
    test(`${name} lands on the home page`, async () => {
      const page = await openPage(h);
      await page.goto(h.viewerUrl(query), { waitUntil: 'commit' });
      await page.waitForURL(h.homeUrl(), { waitUntil: 'commit' });
      await page.close();
    });
  }

  test('until the page script has decided, neither the bar nor the back button is painted', async () => {
    const page = await openPage(h);
    // The page as it stands before its script runs (an unknown id would go home then).
    await page.route('**/js/detail.js', (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
    await page.goto(h.viewerUrl('?id=no-such-wallpaper'));
    const hidden = () => page.evaluate(() => ['controlBar', 'btnBack']
      .map((id) => getComputedStyle(document.getElementById(id)).visibility));
    assert.deepEqual(await hidden(), ['hidden', 'hidden']);
    await page.unroute('**/js/detail.js');
    await page.goto(h.viewerUrl('?id=hills-amber'));
    await waitFor(page, () => document.title !== 'KORVA — Wallpaper');
    assert.deepEqual(await hidden(), ['visible', 'visible']);
    await page.close();
  });

  const entries = [
    // id, title suffix, pattern label, palette name
    ['hills-amber', 'Colinas Âmbar', 'Colinas', 'Arctic Winter'],
    ['desert-blood-d', 'Deserto Sangue Escuro', 'Deserto', 'Blood Moon'],
    ['peaks-neon-d', 'Montanhas Neon Escuro', 'Montanhas', 'Neon Horizon'],
    ['arcs-cosmic', 'Arcos Cósmico', 'Arcos', 'Cosmic Blush Nebula'],
  ];
  for (const [id, name, pattern, palette] of entries) {
    test(`${id}: title, bar texts and the wallpaper at 1920 × 1080`, async () => {
      const page = await openViewer(h, id);
      assert.equal(page.url(), h.viewerUrl(`?id=${id}`));
      assert.equal(await page.title(), `KORVA — ${name}`);
      assert.deepEqual(
        await page.evaluate(() => ['wpName', 'wpResolution', 'wpPattern', 'wpPalette']
          .map((el) => document.getElementById(el).textContent.trim())),
        [name, '3840×2160', pattern, palette]);
      const canvas = await page.evaluate(async (wp) => {
        const shown = document.getElementById('wallpaperCanvas');
        const { drawPattern } = await import('../js/engine.js');
        const fresh = document.createElement('canvas');
        fresh.width = 1920;
        fresh.height = 1080;
        const ctx = fresh.getContext('2d');
        drawPattern(ctx, 1920, 1080, wp.pattern, wp.palette, wp.seed, wp.inverted);
        const want = ctx.getImageData(0, 0, 1920, 1080).data;
        const got = shown.getContext('2d').getImageData(0, 0, 1920, 1080).data;
        return {
          width: shown.width,
          height: shown.height,
          fit: getComputedStyle(shown).objectFit,
          samePicture: got.every((v, i) => v === want[i]),
        };
      }, getWallpaper(id));
      assert.deepEqual(canvas, { width: 1920, height: 1080, fit: 'cover', samePicture: true });
      await page.close();
    });
  }

  test('the document skeleton and the title before the script runs', async () => {
    const page = await openPage(h);
    const html = await (await fetch(h.viewerUrl())).text();
    await page.setContent('<!DOCTYPE html><p>probe</p>');
    const head = await page.evaluate((source) => {
      const doc = new DOMParser().parseFromString(source, 'text/html');
      return {
        lang: doc.documentElement.lang,
        charset: doc.characterSet,
        viewport: doc.querySelector('meta[name=viewport]')?.content,
        title: doc.title,
        stylesheet: doc.querySelector('link[rel=stylesheet]')?.getAttribute('href'),
        icon: doc.querySelector('link[rel~=icon]')?.getAttribute('href').startsWith('data:image/svg+xml'),
        script: doc.querySelector('script[type=module]')?.getAttribute('src'),
      };
    }, html);
    assert.deepEqual(head, {
      lang: 'pt-BR',
      charset: 'UTF-8',
      viewport: 'width=device-width, initial-scale=1.0',
      title: 'KORVA — Wallpaper',
      stylesheet: '../styles.css',
      icon: true,
      script: '../js/detail.js',
    });
    await page.close();
  });

  test('the back button leads home', async () => {
    const page = await openViewer(h, 'wave-toxic');
    await page.click('#btnBack');
    await page.waitForURL(h.homeUrl(), { waitUntil: 'commit' });
    await page.close();
  });
});

describe('download menu', () => {
  const isOpen = (page) => page.locator('#downloadMenu').isVisible();

  test('the download button toggles the menu', async () => {
    const page = await openViewer(h, 'wave-toxic');
    assert.equal(await isOpen(page), false, 'closed at start');
    for (const expected of [true, false, true]) {
      await page.click('#btnDownload');
      assert.equal(await isOpen(page), expected);
      assert.equal(await page.getAttribute('#btnDownload', 'aria-expanded'), String(expected));
    }
    await page.close();
  });

  // Clicks anywhere but the download button close the open menu.
  const elsewhere = [
    ['the wallpaper', (page) => page.mouse.click(400, 200)],
    ['the wallpaper name', (page) => page.click('#wpName')],
    ['the bar background', async (page) => {
      const bar = await page.locator('#controlBar').boundingBox();
      await page.mouse.click(bar.x + bar.width - 3, bar.y + bar.height / 2);
    }],
    ['the menu padding', async (page) => {
      // The second click lands where the menu was, now on the wallpaper.
      page.menuBox ??= await page.locator('#downloadMenu').boundingBox();
      await page.mouse.click(page.menuBox.x + page.menuBox.width / 2, page.menuBox.y + 3);
    }],
  ];
  for (const [where, click] of elsewhere) {
    test(`a click on ${where} closes the menu`, async () => {
      const page = await openViewer(h, 'wave-toxic');
      await page.click('#btnDownload');
      assert.equal(await isOpen(page), true);
      await click(page);
      assert.equal(await isOpen(page), false);
      await click(page);
      assert.equal(await isOpen(page), false, 'stays closed');
      await page.close();
    });
  }

  test('Escape closes the menu and leaves the focus on its button', async () => {
    const page = await openViewer(h, 'wave-toxic');
    await page.click('#btnDownload');
    await page.focus('#downloadMenu [data-size="desktop"]');
    await page.keyboard.press('Escape');
    assert.equal(await isOpen(page), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'btnDownload');
    await page.keyboard.press('Escape');
    assert.equal(await isOpen(page), false, 'stays closed');
    await page.close();
  });

  test('menu and bar sit where the layout puts them', async () => {
    for (const [width, height] of [[800, 600], [1440, 900]]) {
      const page = await openViewer(h, 'desert-blood-d');
      await page.setViewportSize({ width, height });
      await page.click('#btnDownload');
      const box = (sel) => page.locator(sel).boundingBox();
      const [bar, button, menu, apply, back] = await Promise.all(
        ['#controlBar', '#btnDownload', '#downloadMenu', '#btnSetWallpaper', '#btnBack'].map(box));
      const near = (a, b, what) => assert.ok(Math.abs(a - b) < 1.01, `${what}: ${a} vs ${b} at ${width}×${height}`);
      near(bar.x + bar.width / 2, width / 2, 'bar centred');
      near(bar.y + bar.height, height - 20, 'bar 20px above the bottom');
      near(menu.x + menu.width, button.x + button.width, 'menu right-aligned with the button');
      near(menu.y + menu.height, button.y + button.height - 44, 'menu 44px above the button bottom');
      near(apply.x, button.x + button.width + 6, 'apply 6px after the download button');
      assert.ok(menu.width >= 180, 'menu at least 180px wide');
      near(back.x, 16, 'back button left');
      near(back.y, 16, 'back button top');
      near(back.width, 36, 'back button size');
      await page.close();
    }
  });
});
