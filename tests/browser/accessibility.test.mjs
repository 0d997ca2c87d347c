// What the three pages expose to assistive technology, at 1280 × 800: axe-core
// finds no violation (WCAG 2.0/2.1 A and AA, best practice) on each page and
// state, and Chromium's accessibility tree names every wallpaper, control,
// picture, heading and landmark, with the toggles' state. Reduced motion
// stops every animation.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { useViewerHarness, openPage, openViewer } from './viewer-support.mjs';
import { accessibilityTree, axeViolations } from '../support/accessibility.mjs';
import { PALETTES, PATTERN_LABELS } from '../../dist/js/engine.js';
import { getWallpaper, wallpapers, PATTERN_SECTIONS } from '../../dist/js/wallpapers.js';
import { shareCode } from '../../dist/js/share-code.js';

const h = useViewerHarness();
const VIEWPORT = { width: 1280, height: 800 };
const SCREEN = { monitor: { width: 2560, height: 1080 }, darkStylePicture: true };
// Two monitors, for the apply menu.
const MONITORS = [
  { name: 'HDMI-1', x: 0, y: 0, width: 2560, height: 1440, deviceWidth: 2560, deviceHeight: 1440, scale: 1, rotation: 0, primary: true, shows: null },
  { name: 'DP-2', x: 2560, y: 0, width: 1080, height: 1920, deviceWidth: 1080, deviceHeight: 1920, scale: 1, rotation: 90, primary: false, shows: null },
];
const TWO_SCREENS = { ...SCREEN, monitors: MONITORS, current: 'HDMI-1', spreading: 'apart', span: { width: 3640, height: 1920 } };
// A store with favourites (a catalogue entry and a creation) and a picture applied.
const kept = (code, id = null) => ({ code, id, added: '2027-01-04T15:00:00Z', when: '2027-01-04T15:00:00Z', spread: 'each', monitor: null, by: 'window' });
const STORE = {
  favourites: [kept(shareCode(getWallpaper('desert-blood-d')), 'desert-blood-d'), kept(shareCode({ pattern: 3, palette: 10, seed: 48213, inverted: true }))],
  history: [kept(shareCode(getWallpaper('hills-amber')), 'hills-amber')],
  notice: null,
};
const HOST = { bridge: true, screen: TWO_SCREENS, kept: STORE };

async function openHome(theme, options = {}) {
  const page = await openPage(h, { storage: { 'korva-theme': theme }, ...options });
  await page.setViewportSize(VIEWPORT);
  await page.goto(h.homeUrl());
  await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
  return page;
}

async function openCreate(theme, options = {}) {
  const page = await openPage(h, { storage: { 'korva-theme': theme }, ...options });
  await page.setViewportSize(VIEWPORT);
  await page.goto(`${h.server.url}create/index.html`);
  await page.waitForSelector('.pattern-btn');
  if (options.kept) await page.waitForSelector('#btnFavourite:not([hidden])');
  return page;
}

async function openViewerAt(id, options) {
  const page = await openViewer(h, id, options);
  await page.setViewportSize(VIEWPORT);
  return page;
}

const byRole = (tree, role) => tree.filter((node) => node.role === role);
const names = (nodes) => nodes.map((node) => node.name);

describe('axe-core finds no violation', () => {
  const cases = [
    ['home, dark theme', () => openHome('dark')],
    ['home, light theme', () => openHome('light')],
    ['viewer, menu closed', () => openViewerAt('hills-amber')],
    ['viewer, menu open with this screen\'s size and the style switch', async () => {
      const page = await openViewerAt('desert-blood-d', { bridge: true, screen: SCREEN });
      await page.click('#btnDownload');
      return page;
    }],
    ['create, dark theme', () => openCreate('dark')],
    ['create, light theme, with this screen\'s size and the style switch', () =>
      openCreate('light', { bridge: true, screen: SCREEN })],
    ...['dark', 'light'].flatMap((theme) => [
      [`home with favourites and recent pictures, ${theme} theme`, () => openHome(theme, HOST)],
      [`create with the heart, a bad code named and the apply menu open, ${theme} theme`, async () => {
        const page = await openCreate(theme, HOST);
        await page.fill('#codeInput', 'K7Q');
        await page.press('#codeInput', 'Enter');
        await page.click('#btnFavourite');
        await page.click('#btnSetWallpaper');
        return page;
      }],
    ]),
    ['viewer with the heart pressed and the apply menu open', async () => {
      const page = await openViewerAt('desert-blood-d', HOST);
      await page.click('#btnSetWallpaper');
      return page;
    }],
  ];
  for (const [name, open] of cases) {
    test(name, async () => {
      const page = await open();
      assert.deepEqual(await axeViolations(page), []);
      await page.close();
    });
  }
});

describe('the accessibility tree', () => {
  test('what the user keeps: named regions of named links, the heart a toggle, the code field labelled', async () => {
    const home = await openHome('dark', HOST);
    let tree = await accessibilityTree(home);
    assert.deepEqual(names(byRole(tree, 'region')).slice(0, 2), ['Favoritos', 'Recentes']);
    assert.deepEqual(byRole(tree, 'link').filter((node) => /code=|id=(desert-blood-d|hills-amber)$/.test(node.url))
      .map(({ name, description }) => [name, description]), [
      // The kept sections' cards, then the same entries in the catalogue's sections.
      ['Montanhas Floresta', `Deep Forest · Claro · ${STORE.favourites[1].code}`],
      ['Deserto Sangue Escuro', `${PALETTES[getWallpaper('desert-blood-d').palette].name} · Escuro`],
      ['Colinas Âmbar', `${PALETTES[getWallpaper('hills-amber').palette].name} · Claro`],
      ['Colinas Âmbar', `${PALETTES[getWallpaper('hills-amber').palette].name} · Claro`],
      ['Deserto Sangue Escuro', `${PALETTES[getWallpaper('desert-blood-d').palette].name} · Escuro`],
    ]);
    await home.close();

    const viewer = await openViewerAt('desert-blood-d', HOST);
    tree = await accessibilityTree(viewer);
    const toggle = (node) => [node.name, node.pressed, node.description];
    assert.deepEqual(byRole(tree, 'button').filter((node) => node.name === 'Favoritar').map(toggle),
      [['Favoritar', 'true', 'Remover dos favoritos']]);
    const apply = byRole(tree, 'button').find((node) => node.name === 'Definir Papel de Parede');
    assert.equal(apply.expanded, false);
    await viewer.click('#btnFavourite');
    await waitFor(viewer, () => document.getElementById('btnFavourite').getAttribute('aria-pressed') === 'false');
    tree = await accessibilityTree(viewer);
    assert.deepEqual(byRole(tree, 'button').filter((node) => node.name === 'Favoritar').map(toggle),
      [['Favoritar', 'false', 'Favoritar']]);
    await viewer.close();

    const create = await openCreate('light', HOST);
    await create.fill('#codeInput', 'K7Q');
    await create.press('#codeInput', 'Enter');
    tree = await accessibilityTree(create);
    assert.deepEqual(byRole(tree, 'textbox').map(({ name, description }) => [name, description]),
      [['Abrir um código', '“K7Q” não é um código do Korva: são nove letras e algarismos, como 000-0G3-CKQ.']]);
    assert.deepEqual(names(byRole(tree, 'group')).filter((name) => name === 'CÓDIGO'), ['CÓDIGO']);
    await create.close();
  });

  test('home: each of the 168 wallpapers is a link to its viewer, named after it', async () => {
    const page = await openHome('dark');
    const tree = await accessibilityTree(page);
    const cards = byRole(tree, 'link').filter((node) => node.url?.includes('/wallpaper/index.html?id='));
    const expected = wallpapers.map((wp) => ({
      name: wp.name,
      description: `${PALETTES[wp.palette].name} · ${wp.inverted ? 'Claro' : 'Escuro'}`,
      url: `${h.server.url}wallpaper/index.html?id=${wp.id}`,
    }));
    const byName = (a, b) => a.url.localeCompare(b.url);
    assert.deepEqual(
      cards.filter((node) => node.name !== 'Ver Papel de Parede')
        .map(({ name, description, url }) => ({ name, description, url })).sort(byName),
      expected.sort(byName));
    assert.equal(expected.length, 168);
    await page.close();
  });

  test('home: headings, landmarks, named arrows and the theme toggles', async () => {
    const page = await openHome('light');
    const tree = await accessibilityTree(page);
    assert.deepEqual(byRole(tree, 'heading').map((node) => [node.level, node.name]).sort(),
      [[1, 'Onda Tóxico'], ...PATTERN_SECTIONS.map((s) => [2, s.title])].sort());
    assert.deepEqual(names(byRole(tree, 'region')).sort(), PATTERN_SECTIONS.map((s) => s.title).sort());
    for (const landmark of ['banner', 'navigation', 'main', 'contentinfo']) {
      assert.equal(byRole(tree, landmark).length, 1, landmark);
    }
    assert.deepEqual(names(byRole(tree, 'button').filter((node) => node.pressed === undefined)).sort(),
      PATTERN_SECTIONS.flatMap((s) => [`Anterior: ${s.title}`, `Próximo: ${s.title}`]).sort());
    assert.deepEqual(byRole(tree, 'button').filter((node) => node.pressed !== undefined)
      .map((node) => [node.name, node.pressed]).sort(), [['Claro', 'true'], ['Escuro', 'false']]);
    const hero = byRole(tree, 'link').find((node) => node.name === 'Ver Papel de Parede');
    assert.equal(hero.description, 'Onda Tóxico');
    await page.close();
  });

  test('viewer: the picture, the heading, the landmarks and the menu\'s options by purpose and size', async () => {
    const page = await openViewerAt('peaks-neon-d', { bridge: true, screen: SCREEN });
    let tree = await accessibilityTree(page);
    assert.deepEqual(byRole(tree, 'image').map((node) => node.name), ['Montanhas Neon Escuro']);
    assert.deepEqual(byRole(tree, 'heading').map((node) => [node.level, node.name]), [[1, 'Montanhas Neon Escuro']]);
    assert.deepEqual(['navigation', 'main'].map((role) => byRole(tree, role).length), [1, 1]);
    assert.deepEqual(byRole(tree, 'menuitem'), [], 'the closed menu is not in the tree');
    const download = () => byRole(tree, 'button').find((node) => node.name === 'Baixar');
    assert.equal(download().expanded, false);

    await page.click('#btnDownload');
    tree = await accessibilityTree(page);
    assert.equal(download().expanded, true);
    assert.deepEqual(names(byRole(tree, 'menu')), ['Baixar']);
    assert.deepEqual(names(byRole(tree, 'menuitem')).sort(),
      ['Desktop 3840×2160', 'Esta tela 2560×1080', 'iPhone 1290×2796']);
    assert.deepEqual(names(byRole(tree, 'switch')), ['Claro e escuro']);
    await page.close();
  });

  test('create: the previews name what they show; toggles carry their state', async () => {
    const page = await openCreate('dark');
    const state = async () => {
      const tree = await accessibilityTree(page);
      return {
        images: names(byRole(tree, 'image')).sort(),
        pressed: byRole(tree, 'button').filter((node) => node.pressed === 'true').map((node) => node.name).sort(),
        toggles: byRole(tree, 'button').filter((node) => node.pressed !== undefined).length,
        headings: byRole(tree, 'heading').map((node) => [node.level, node.name]).sort(),
      };
    };
    const shows = (pattern, palette, mode) => `${PATTERN_LABELS[pattern]}, ${PALETTES[palette].name}, ${mode}`;
    const headings = [[1, 'Criar papel de parede'], [2, 'CÓDIGO'], [2, 'MODO'], [2, 'PADRÃO'], [2, 'PALETA']];
    assert.deepEqual(await state(), {
      images: [`Desktop 4K: ${shows(0, 0, 'Escuro')}`, `iPhone: ${shows(0, 0, 'Escuro')}`],
      pressed: ['Charcoal', 'Colinas', 'Escuro', 'Escuro'].sort(),
      // Theme 2, pattern 6, palette 14, mode 2.
      toggles: 24,
      headings,
    });
    await page.locator('.pattern-btn >> nth=4').click();
    await page.locator('.swatch >> nth=12').click();
    await page.locator('#modeLight').click();
    assert.deepEqual(await state(), {
      images: [`Desktop 4K: ${shows(4, 12, 'Claro')}`, `iPhone: ${shows(4, 12, 'Claro')}`],
      pressed: ['Arcos', 'Claro', 'Escuro', 'Ocean Depths'].sort(),
      toggles: 24,
      headings,
    });
    await page.close();
  });
});

// Contrast of a colour `fg` over `bg` over `under`, each "rgb(...)"/"rgba(...)".
function contrastOver(fg, bg, under) {
  const parse = (text) => {
    const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
    return { rgb: [r, g, b], a };
  };
  const over = (top, base) => top.rgb.map((c, i) => c * top.a + base[i] * (1 - top.a));
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((c) => {
      const s = c / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const background = over(parse(bg), under);
  const text = over(parse(fg), background);
  const [light, dark] = [luminance(text), luminance(background)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

test('viewer: the menu\'s size texts stand at least 4.5:1 over any picture', async () => {
  const page = await openViewerAt('hills-amber');
  await page.click('#btnDownload');
  const colours = await page.evaluate(() => ({
    menu: getComputedStyle(document.getElementById('downloadMenu')).backgroundColor,
    sizes: [...document.querySelectorAll('.viewer-menu-size')].map((el) => getComputedStyle(el).color),
  }));
  // The menu's glass lets 5 % of the picture through: white and black bound
  // every picture.
  for (const under of [[255, 255, 255], [0, 0, 0]]) {
    for (const size of colours.sizes) {
      const ratio = contrastOver(size, colours.menu, under);
      assert.ok(ratio >= 4.5, `${size} on ${colours.menu} over rgb(${under}): ${ratio.toFixed(2)}:1`);
    }
  }
  await page.close();
});

describe('reduced motion', () => {
  const reduced = async (open) => {
    const page = await open();
    await page.emulateMedia({ reducedMotion: 'reduce' });
    return page;
  };
  const running = (page) => page.evaluate(() => document.getAnimations().map((a) => a.animationName ?? a.transitionProperty));

  test('home: a still spinner, no fade, no zoom, and the arrows jump', async () => {
    const page = await openPage(h);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.setViewportSize(VIEWPORT);
    // The page as its loading overlay first shows: the spinner stands still.
    await page.route('**/js/home.js', (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
    await page.goto(h.homeUrl());
    assert.deepEqual(await running(page), []);
    assert.equal(await page.$eval('.spinner', (el) => getComputedStyle(el).animationName), 'none');
    await page.unroute('**/js/home.js');
    await page.goto(h.homeUrl());
    await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
    assert.deepEqual(await running(page), [], 'the overlay goes at once');

    const row = page.locator('.section >> nth=1');
    await row.scrollIntoViewIfNeeded();
    const card = row.locator('.carousel-card >> nth=1');
    await card.hover();
    assert.deepEqual(await running(page), []);
    assert.equal(await card.locator('canvas').evaluate((el) => getComputedStyle(el).transform), 'none');
    assert.equal(await card.locator('.card-overlay').evaluate((el) => getComputedStyle(el).opacity), '1',
      'the name still shows');

    await row.locator('.carousel').evaluate((el) => {
      window.__positions = [];
      el.addEventListener('scroll', () => window.__positions.push(el.scrollLeft));
    });
    await row.locator('.arrow-btn[data-direction="right"]').click();
    await waitFor(page, () => window.__positions.length > 0);
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => window.__positions), [300], 'one jump');
    await page.close();
  });

  test('viewer and create: no animation or transition on use', async () => {
    const viewer = await reduced(() => openViewerAt('wave-toxic', { bridge: true, screen: SCREEN }));
    await viewer.hover('#btnDownload');
    await viewer.click('#btnDownload');
    await viewer.hover('#dlMobile');
    await viewer.click('#followStyle');
    assert.deepEqual(await running(viewer), []);
    await viewer.close();

    const create = await reduced(() => openCreate('dark'));
    for (const selector of ['.pattern-btn >> nth=2', '.swatch >> nth=3', '#modeLight', '#btnGenerate', '#themeLight']) {
      await create.hover(selector);
      await create.click(selector);
      assert.deepEqual(await running(create), [], selector);
    }
    await create.close();
  });
});
