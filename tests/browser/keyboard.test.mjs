// The pages by keyboard alone, at 1280 × 800: the road from the home page
// through a card to the viewer, its download menu and back; every stop of the
// Tab order in view (clear of the fixed navigation) and ringed in the focus
// colour, in both themes; the create page's controls.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { useViewerHarness, openPage, openViewer, describeCall } from './viewer-support.mjs';
import { wallpapers, getWallpaper } from '../../dist/js/wallpapers.js';
import { shareCode } from '../../dist/js/share-code.js';

const h = useViewerHarness();
const VIEWPORT = { width: 1280, height: 800 };
const RING = 'solid 2px rgb(47, 111, 237)';

async function openAt(path, ready, { theme = 'dark', ...options } = {}) {
  const page = await openPage(h, { storage: { 'korva-theme': theme }, ...options });
  await page.setViewportSize(VIEWPORT);
  await page.goto(h.server.url + path);
  await page.waitForSelector(ready, { state: 'attached' });
  return page;
}
const openHome = (options) => openAt('index.html', '#loadingOverlay.hidden', options);

// What the user keeps, in the stand-in's store: a favourite creation and a
// catalogue entry applied; and two monitors for the apply menu.
const MINE = { pattern: 3, palette: 10, seed: 48213, inverted: true };
const STORE = {
  favourites: [{ code: shareCode(MINE), id: null, added: '2027-01-04T15:00:00Z' }],
  history: [{ code: shareCode(getWallpaper('dunes-solar')), id: 'dunes-solar', when: '2027-01-04T15:00:00Z', spread: 'each', monitor: null, by: 'window' }],
  notice: null,
};
const MONITOR = { x: 0, y: 0, width: 640, height: 360, deviceWidth: 640, deviceHeight: 360, scale: 1, rotation: 0, primary: false, shows: null };
const TWO_SCREENS = {
  monitor: { width: 640, height: 360 }, darkStylePicture: false, current: 'A', spreading: 'apart', span: { width: 1280, height: 360 },
  monitors: [{ ...MONITOR, name: 'A', primary: true }, { ...MONITOR, name: 'B', x: 640 }],
};
const openCreate = (options) => openAt('create/index.html', '.pattern-btn', options);

// The focused element: what it is, its focus ring, and whether it is in view:
// inside the window, below the fixed navigation bar (unless part of it), and
// inside its carousel's visible box (for a card).
function focusState() {
  const el = document.activeElement;
  const ringOf = (target) => {
    const style = getComputedStyle(target);
    return style.outlineStyle === 'none' ? 'none' : `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`;
  };
  // The card's name fades in: its final state.
  for (const animation of document.getAnimations()) {
    if (animation instanceof CSSTransition) animation.finish();
  }
  // The hero link rings its pill; the switch's invisible checkbox, its track.
  let ringed = el;
  if (el.matches('.hero-link')) ringed = el.querySelector('.btn-primary');
  if (el.matches('.style-switch input')) ringed = el.parentElement.querySelector('.style-switch-track');
  const box = ringed.getBoundingClientRect();
  const nav = document.querySelector('.nav');
  const navBottom = nav ? Math.max(...[...nav.children].map((c) => c.getBoundingClientRect().bottom)) : 0;
  const inNav = Boolean(nav && nav.contains(el));
  const carousel = el.closest('.carousel')?.getBoundingClientRect();
  const inView = box.top >= (inNav ? 0 : navBottom) && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth
    && (!carousel || (box.left >= carousel.left && box.right <= carousel.right));
  return {
    key: el.id || el.dataset.id || el.getAttribute('title') || el.getAttribute('aria-label') || el.tagName,
    ring: ringOf(ringed),
    inView,
    overlay: el.matches('.carousel-card') ? getComputedStyle(el.querySelector('.card-overlay')).opacity : null,
  };
}

const focused = (page) => page.evaluate(focusState);
async function tab(page, shift = false) {
  await page.keyboard.press(shift ? 'Shift+Tab' : 'Tab');
  return focused(page);
}

describe('home page', () => {
  test('every stop of the Tab order is in view and ringed; a card shows its name', async () => {
    const page = await openHome();
    const stops = [];
    for (;;) {
      const stop = await tab(page);
      if (stop.key === 'BODY' || stops.some((s) => s.key === stop.key)) break;
      stops.push(stop);
    }
    const cards = wallpapers.map((wp) => wp.id);
    assert.deepEqual(stops.map((s) => s.key).filter((key) => cards.includes(key)).sort(), [...cards].sort(),
      'every card is a stop');
    assert.deepEqual(stops.filter((s) => !s.inView || s.ring !== RING), [], 'out of view or without the ring');
    assert.deepEqual([...new Set(stops.filter((s) => s.overlay !== null).map((s) => s.overlay))], ['1']);
    await page.close();
  });

  test('light theme: the same ring on the bar, the hero, the arrows and the cards', async () => {
    const page = await openHome({ theme: 'light' });
    const stops = [];
    for (let i = 0; i < 10; i++) stops.push(await tab(page));
    assert.deepEqual(stops.map((s) => s.ring), Array(10).fill(RING));
    await page.close();
  });

  test('Shift+Tab back to the hero\'s button leaves it clear of the navigation bar', async () => {
    const page = await openHome();
    // Down to the second row's first card, then back up.
    let stop;
    do stop = await tab(page); while (stop.key !== 'hills-fire');
    do stop = await tab(page, true); while (stop.key !== 'heroLink');
    assert.equal(stop.inView, true);
    await page.close();
  });
});

describe('what the user keeps, by keyboard', () => {
  test('home: the kept sections\' arrows and cards come first, in view and ringed; Enter opens a creation', async () => {
    const page = await openHome({ bridge: true, kept: STORE });
    const stops = [];
    for (let i = 0; i < 11; i++) {
      const stop = await tab(page);
      stops.push([await page.evaluate(() => {
        const el = document.activeElement;
        return [el.closest('[data-kept]')?.dataset.kept ?? null, el.getAttribute('aria-label') ?? el.getAttribute('title') ?? el.id];
      }), stop.inView, stop.ring]);
    }
    const at = (section, name) => [[section, name], true, RING];
    assert.deepEqual(stops.slice(4), [
      at(null, 'heroLink'),
      at('favourites', 'Anterior: Favoritos'), at('favourites', 'Próximo: Favoritos'), at('favourites', 'Montanhas Floresta'),
      at('recent', 'Anterior: Recentes'), at('recent', 'Próximo: Recentes'), at('recent', 'Dunas Solar'),
    ]);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await Promise.all([page.waitForURL(/create\/index\.html\?code=/), page.keyboard.press('Enter')]);
    await page.waitForSelector('#btnFavourite:not([hidden])');
    assert.equal(await page.locator('#shareCode').textContent(), shareCode(MINE));
    assert.equal(await page.getAttribute('#btnFavourite', 'aria-pressed'), 'true');
    await page.close();
  });

  test('viewer: the heart before the downloads, Space toggles it; the apply menu like the download menu', async () => {
    const page = await openViewer(h, 'wave-solar', { bridge: true, screen: TWO_SCREENS, kept: STORE, reply: 'downloads', clock: true });
    await page.setViewportSize(VIEWPORT);
    const keys = [];
    for (let i = 0; i < 4; i++) keys.push((await tab(page)).key);
    assert.deepEqual(keys, ['btnBack', 'btnFavourite', 'btnDownload', 'btnSetWallpaper']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press(' ');
    await waitFor(page, () => document.getElementById('btnFavourite').getAttribute('aria-pressed') === 'true');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    const menuOpen = () => page.locator('#applyMenu').isVisible();
    const steps = [
      ['Enter', 'applyEach', true],
      ['ArrowDown', 'applySpan', true],
      ['ArrowUp', 'applyEach', true],
      ['ArrowUp', 'applyMonitor1', true],
      ['ArrowDown', 'applyEach', true],
      ['End', 'applyMonitor1', true],
      ['Home', 'applyEach', true],
      ['Escape', 'btnSetWallpaper', false],
      ['ArrowUp', 'applyMonitor1', true],
      ['Shift+Tab', 'btnSetWallpaper', false],
      [' ', 'applyEach', true],
      ['ArrowDown', 'applySpan', true],
    ];
    for (const [key, focus, open] of steps) {
      await page.keyboard.press(key);
      const state = await focused(page);
      assert.deepEqual([state.key, state.ring, await menuOpen()], [focus, RING, open], `after ${key}`);
    }
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.__calls.some((call) => call.command === 'set_wallpaper'));
    // Once the button says "Aplicado!" and comes back, the focus is on it again.
    await page.clock.runFor(7000);
    assert.deepEqual(await page.evaluate(() => [window.__log.find((call) => call.command === 'picture_plan').args.spread,
      document.activeElement.id, document.getElementById('applyMenu').checkVisibility()]), ['span', 'btnSetWallpaper', false]);
    await page.clock.resume();
    await page.close();
  });
});

describe('the road by keyboard', () => {
  test('home → a card → viewer → menu → choice → back home', async () => {
    const page = await openHome();
    const target = getWallpaper('hills-amber');
    let stop;
    do stop = await tab(page); while (stop.key !== target.id);
    await Promise.all([page.waitForURL(/\/wallpaper\/index\.html\?id=hills-amber$/), page.keyboard.press('Enter')]);
    await waitFor(page, () => !document.body.classList.contains('viewer-pending'));

    const menuOpen = () => page.locator('#downloadMenu').isVisible();
    assert.equal((await tab(page)).key, 'btnBack');
    assert.equal((await tab(page)).key, 'btnDownload');
    // Each step: the key, then the focus and whether the menu is open.
    const steps = [
      ['Enter', 'dlDesktop', true],
      ['ArrowDown', 'dlMobile', true],
      ['ArrowDown', 'dlDesktop', true],
      ['ArrowUp', 'dlMobile', true],
      ['Home', 'dlDesktop', true],
      ['End', 'dlMobile', true],
      ['Escape', 'btnDownload', false],
      [' ', 'dlDesktop', true],
      ['Escape', 'btnDownload', false],
      ['ArrowDown', 'dlDesktop', true],
      ['Tab', 'btnSetWallpaper', false],
      ['Shift+Tab', 'btnDownload', false],
      ['ArrowUp', 'dlMobile', true],
    ];
    for (const [key, focus, open] of steps) {
      await page.keyboard.press(key);
      const state = await focused(page);
      assert.deepEqual([state.key, state.ring, await menuOpen()], [focus, RING, open], `after ${key}`);
    }
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    assert.equal(download.suggestedFilename(), 'korva-hills-amber-mobile.png');
    assert.deepEqual([(await focused(page)).key, await menuOpen()], ['btnDownload', false], 'after the choice');

    assert.equal((await tab(page, true)).key, 'btnBack');
    await Promise.all([page.waitForURL(h.homeUrl()), page.keyboard.press('Enter')]);
    await page.close();
  });

  test('the viewer\'s menu with this screen\'s size: Space chooses the third option', async () => {
    const id = 'wave-solar';
    const page = await openViewer(h, id, {
      bridge: true,
      reply: { ok: true, value: '/home/u/Downloads/x.png' },
      screen: { monitor: { width: 2560, height: 1080 }, darkStylePicture: true },
    });
    await page.setViewportSize(VIEWPORT);
    const keys = [];
    for (let stop = await tab(page); stop.key !== 'btnDownload'; stop = await tab(page)) keys.push(stop.key);
    assert.deepEqual(keys, ['btnBack', 'followStyle']);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    assert.equal((await focused(page)).key, 'dlScreen', 'the last option');
    await page.keyboard.press('ArrowDown');
    assert.equal((await focused(page)).key, 'dlDesktop', 'round to the first');
    await page.keyboard.press('End');
    await page.keyboard.press(' ');
    await waitFor(page, () => window.__calls.length === 1);
    const call = await describeCall(page, 0, null);
    assert.deepEqual([call.command, call.filename, call.width, call.height],
      ['save_wallpaper', `korva-${id}-2560x1080.png`, 2560, 1080]);
    assert.deepEqual([(await focused(page)).key, await page.locator('#downloadMenu').isVisible()], ['btnDownload', false]);
    await page.close();
  });
});

describe('create page', () => {
  const PATTERNS = ['Colinas', 'Onda', 'Dunas', 'Montanhas', 'Arcos', 'Deserto'];
  const ORDER = [
    'Home', 'Criar', 'themeDark', 'themeLight', ...PATTERNS,
    'Charcoal', 'Stone', 'Blue', 'Sunrise', 'Fire', 'Purple', 'Toxic Glow', 'Arctic Winter', 'Neon Horizon',
    'Solar Flare', 'Deep Forest', 'Cosmic Blush Nebula', 'Ocean Depths', 'Blood Moon',
    'modeDark', 'modeLight', 'btnGenerate', 'btnCopyCode', 'codeInput', 'btnOpenCode',
    'btnSetWallpaper', 'btnDownloadDesktop', 'btnDownloadMobile',
  ];

  for (const theme of ['dark', 'light']) {
    test(`${theme} theme: the Tab order, each stop ringed, the ring unlike the selection mark`, async () => {
      const page = await openCreate({ theme });
      const stops = [];
      for (let i = 0; i < ORDER.length; i++) stops.push(await tab(page));
      assert.deepEqual(stops.map((s) => s.key), ORDER);
      assert.deepEqual(stops.filter((s) => !s.inView || s.ring !== RING), []);
      // Focus on the second swatch: the ring on it, none on the chosen first one.
      await page.locator('.swatch >> nth=1').focus();
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Tab');
      const marks = await page.$$eval('.swatch', (els) => els.slice(0, 2).map((el) => {
        const style = getComputedStyle(el);
        return {
          pressed: el.getAttribute('aria-pressed'),
          ring: style.outlineStyle === 'none' ? 'none' : `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`,
          border: style.borderTopColor,
        };
      }));
      const text = await page.evaluate(() => getComputedStyle(document.body).color);
      const border = await page.evaluate(() => getComputedStyle(document.querySelector('.mode-btn:not(.active)')).borderTopColor);
      assert.deepEqual(marks, [
        { pressed: 'true', ring: 'none', border: text },
        { pressed: 'false', ring: RING, border },
      ]);
      await page.close();
    });
  }

  test('Enter and Space choose the pattern, palette, mode, theme; generate and download', async () => {
    const page = await openCreate();
    const preview = () => page.$eval('#previewDesktop', (el) => ({ name: el.getAttribute('aria-label'), pixels: el.toDataURL() }));
    const pressed = () => page.$$eval('[aria-pressed="true"]', (els) => els.map((el) => el.id || el.title));
    const go = async (key) => {
      let stop;
      do stop = await tab(page); while (stop.key !== key);
    };
    await go('themeLight');
    await page.keyboard.press('Enter');
    await go('Montanhas');
    await page.keyboard.press(' ');
    await go('Deep Forest');
    await page.keyboard.press('Enter');
    await go('modeLight');
    await page.keyboard.press(' ');
    assert.deepEqual((await pressed()).sort(), ['Deep Forest', 'Montanhas', 'modeLight', 'themeLight'].sort());
    assert.equal(await page.evaluate(() => localStorage.getItem('korva-theme')), 'light');
    const before = await preview();
    assert.equal(before.name, 'Desktop 4K: Montanhas, Deep Forest, Claro');

    await go('btnGenerate');
    await page.keyboard.press('Enter');
    const after = await preview();
    assert.equal(after.name, before.name);
    assert.notEqual(after.pixels, before.pixels, 'a new variation is painted');

    await go('btnDownloadMobile');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    assert.equal(download.suggestedFilename(), 'korva-iphone.png');
    await page.close();
  });
});
