// What the user keeps, in the three pages, against the stand-in bridge's
// store (tests/support/page-bridge.mjs): the home page's "Favoritos" and
// "Recentes" and their cards, the heart in the viewer and on the create
// page, the share codes (the viewer's, the create page's with its copy
// button, its field for a pasted code and its address), a notice of the
// store's shown once; and where there is no store, the pages as before.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { useViewerHarness, openPage, openViewer, alerts } from './viewer-support.mjs';
import { compositionOfCode, shareCode } from '../../dist/js/share-code.js';
import { PALETTES } from '../../dist/js/engine.js';
import { getWallpaper, PATTERN_SECTIONS, wallpaperName } from '../../dist/js/wallpapers.js';

const h = useViewerHarness();

const entry = (id) => ({ code: shareCode(getWallpaper(id)), id });
const creation = (pattern, palette, seed, inverted) => ({ code: shareCode({ pattern, palette, seed, inverted }), id: null });
const favourite = (kept) => ({ ...kept, added: '2027-01-04T15:00:00Z' });
const applied = (kept) => ({ ...kept, when: '2027-01-04T15:00:00Z', spread: 'each', monitor: null, by: 'window' });
const store = ({ favourites = [], history = [], notice = null } = {}) => ({
  favourites: favourites.map(favourite), history: history.map(applied), notice,
});
const EMPTY = store();
const MINE = creation(3, 10, 48213, true);

const PATTERN_TITLES = PATTERN_SECTIONS.map((section) => section.title);

async function openHome(options) {
  const page = await openPage(h, options);
  await page.goto(h.homeUrl());
  await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
  return page;
}

async function openCreate(options = {}, query = '') {
  const page = await openPage(h, options);
  await page.goto(`${h.server.url}create/index.html${query}`);
  await page.waitForSelector('.pattern-btn');
  // With a store, the page is set up once the heart shows.
  if (options.kept && !options.kept.rejects) await waitFor(page, () => !document.getElementById('btnFavourite').hidden);
  return page;
}

// The home page's sections and each kept section's cards.
const homeState = (page) => page.evaluate(() => ({
  titles: [...document.querySelectorAll('.section-title')].map((title) => title.textContent),
  cards: Object.fromEntries([...document.querySelectorAll('[data-kept]')].map((section) => [section.dataset.kept,
    [...section.querySelectorAll('.carousel-card')].map((card) => ({
      name: card.getAttribute('aria-label'),
      desc: document.getElementById(card.getAttribute('aria-describedby')).textContent,
      href: card.getAttribute('href'),
    }))])),
}));

// A card as the home page makes it for a kept entry.
const catalogueCard = (id) => {
  const wp = getWallpaper(id);
  return { name: wp.name, desc: `${PALETTES[wp.palette].name} · ${wp.inverted ? 'Claro' : 'Escuro'}`, href: `wallpaper/index.html?id=${id}` };
};
const creationCard = ({ code }) => {
  const c = compositionOfCode(code);
  return {
    name: wallpaperName(c), desc: `${PALETTES[c.palette].name} · ${c.inverted ? 'Claro' : 'Escuro'} · ${code}`,
    href: `create/index.html?code=${code}`,
  };
};

// The heart as the page shows it.
const heart = (page) => page.evaluate(() => {
  const button = document.getElementById('btnFavourite');
  return button.hidden ? null
    : { name: button.getAttribute('aria-label'), pressed: button.getAttribute('aria-pressed'), title: button.title };
});
const NOT_MARKED = { name: 'Favoritar', pressed: 'false', title: 'Favoritar' };
const MARKED = { name: 'Favoritar', pressed: 'true', title: 'Remover dos favoritos' };
const favouriteCalls = (page) => page.evaluate(() => window.__log.filter((call) => call.command === 'favourite')
  .map((call) => call.args));

// Where there is no store: no sections, no heart, nothing said.
const NO_STORE = [
  ['outside the application', {}],
  ['a host without the commands', { bridge: true }],
  ['a host that cannot read its file', { bridge: true, kept: { rejects: 'Não foi possível ler os favoritos e o histórico (/x): Permission denied (os error 13)' } }],
];

describe('where there is no store, the pages are as before', () => {
  for (const [name, options] of NO_STORE) {
    test(name, async () => {
      const home = await openHome(options);
      assert.deepEqual(await homeState(home), { titles: PATTERN_TITLES, cards: {} });
      assert.deepEqual(await alerts(home), []);
      await home.close();
      const viewer = await openViewer(h, 'wave-toxic', options);
      assert.equal(await heart(viewer), null);
      assert.deepEqual(await alerts(viewer), []);
      await viewer.close();
      const create = await openCreate(options);
      await create.waitForTimeout(100);
      assert.equal(await heart(create), null);
      assert.deepEqual(await alerts(create), []);
      await create.close();
    });
  }

  test('an empty store: no empty section', async () => {
    const page = await openHome({ bridge: true, kept: EMPTY });
    assert.deepEqual(await homeState(page), { titles: PATTERN_TITLES, cards: {} });
    await page.close();
  });
});

describe('the home page', () => {
  test('"Favoritos", the last marked first, and "Recentes", newest first, each once, at most twelve, above the catalogue', async () => {
    const recent = ['hills-fire', 'wave-blue-d', 'arcs-neon', 'dunes-solar-d', 'desert-ocean', 'peaks-stone',
      'hills-amber-d', 'wave-fire', 'arcs-blood-d', 'dunes-toxic', 'desert-purple-d', 'peaks-cosmic', 'hills-neon'];
    const kept = store({
      favourites: [entry('wave-toxic'), MINE, entry('peaks-forest'), { code: 'no code', id: null },
        // An id that names another composition than its code's is no entry of the catalogue's.
        { ...creation(0, 4, 2718, false), id: 'wave-toxic' }],
      history: [entry(recent[0]), MINE, entry(recent[0]), ...recent.slice(1).map(entry)],
    });
    const page = await openHome({ bridge: true, kept });
    assert.deepEqual(await homeState(page), {
      titles: ['Favoritos', 'Recentes', ...PATTERN_TITLES],
      cards: {
        favourites: [creationCard(creation(0, 4, 2718, false)), catalogueCard('peaks-forest'), creationCard(MINE),
          catalogueCard('wave-toxic')],
        recent: [catalogueCard(recent[0]), creationCard(MINE), ...recent.slice(1, 11).map(catalogueCard)],
      },
    });
    // Named regions with named arrows, like the others.
    const regions = await page.$$eval('[data-kept]', (sections) => sections.map((section) => [
      document.getElementById(section.getAttribute('aria-labelledby')).textContent,
      ...[...section.querySelectorAll('.arrow-btn')].map((arrow) => arrow.getAttribute('aria-label'))]));
    assert.deepEqual(regions, [['Favoritos', 'Anterior: Favoritos', 'Próximo: Favoritos'],
      ['Recentes', 'Anterior: Recentes', 'Próximo: Recentes']]);
    // Their cards are painted like the others.
    assert.equal(await page.$$eval('[data-kept] canvas', (canvases) => canvases.every((c) => c.width === 320)), true);
    await page.close();
  });

  test('only favourites: no "Recentes"; a notice of the store is shown once', async () => {
    const notice = 'O arquivo dos favoritos e do histórico (/home/ana/.local/share/korva/kept.json) estava danificado: …';
    const page = await openHome({ bridge: true, kept: store({ favourites: [entry('hills-fire')], notice }) });
    assert.deepEqual((await homeState(page)).titles, ['Favoritos', ...PATTERN_TITLES]);
    await waitFor(page, () => window.__alerts.length > 0);
    assert.deepEqual((await alerts(page)).map((alert) => alert.message), [notice]);
    // The host says it once: the next page has nothing to show.
    await page.reload();
    await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
    await page.waitForTimeout(100);
    assert.deepEqual(await alerts(page), []);
    await page.close();
  });

  test('a creation\'s card opens the create page with its composition set', async () => {
    const page = await openHome({ bridge: true, kept: store({ history: [MINE] }) });
    await Promise.all([page.waitForURL(/create\/index\.html\?code=/), page.click('[data-kept="recent"] .carousel-card')]);
    await page.waitForSelector('.pattern-btn');
    assert.deepEqual(await page.evaluate(() => ({
      code: document.getElementById('shareCode').textContent,
      pressed: [...document.querySelectorAll('[aria-pressed="true"]')].map((el) => el.id || el.title).sort(),
    })), { code: MINE.code, pressed: ['Deep Forest', 'Montanhas', 'modeLight', 'themeDark'] });
    await page.close();
  });

  test('a favourite made in the viewer is on the home page after going back', async () => {
    const page = await openViewer(h, 'dunes-amber-d', { bridge: true, kept: EMPTY });
    await page.click('#btnFavourite');
    await waitFor(page, () => document.getElementById('btnFavourite').getAttribute('aria-pressed') === 'true');
    await Promise.all([page.waitForURL(h.homeUrl()), page.click('#btnBack')]);
    await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
    assert.deepEqual((await homeState(page)).cards, { favourites: [catalogueCard('dunes-amber-d')] });
    await page.close();
  });
});

describe('the heart', () => {
  test('viewer: its state from the store, marking and unmarking the entry by its code and id', async () => {
    const id = 'peaks-forest';
    const { code } = entry(id);
    const page = await openViewer(h, id, { bridge: true, kept: EMPTY });
    assert.deepEqual(await heart(page), NOT_MARKED);
    await page.click('#btnFavourite');
    await waitFor(page, () => document.getElementById('btnFavourite').getAttribute('aria-pressed') === 'true');
    assert.deepEqual(await heart(page), MARKED);
    await page.click('#btnFavourite');
    await waitFor(page, () => document.getElementById('btnFavourite').getAttribute('aria-pressed') === 'false');
    assert.deepEqual(await heart(page), NOT_MARKED);
    assert.deepEqual(await favouriteCalls(page), [{ code, on: true, id }, { code, on: false, id }]);
    await page.close();

    const marked = await openViewer(h, id, { bridge: true, kept: store({ favourites: [entry(id)] }) });
    assert.deepEqual(await heart(marked), MARKED);
    await marked.close();
  });

  test('viewer: a refusal is reported and the state stays; clicks while it is asked do nothing', async () => {
    const page = await openViewer(h, 'wave-toxic', { bridge: true, kept: EMPTY });
    await page.evaluate(() => {
      window.__favouriteReply = 'hold';
    });
    await page.click('#btnFavourite');
    await page.click('#btnFavourite');
    await page.evaluate(() => window.__releaseFavourite());
    await waitFor(page, () => document.getElementById('btnFavourite').getAttribute('aria-pressed') === 'true');
    assert.equal((await favouriteCalls(page)).length, 1);
    const refusal = 'Já há 500 favoritos, o máximo que o Korva guarda; remova algum antes de marcar outro.';
    await page.evaluate((value) => {
      window.__favouriteReply = { ok: false, value };
    }, refusal);
    await page.click('#btnFavourite');
    await waitFor(page, () => window.__alerts.length === 1);
    assert.equal((await alerts(page))[0].message, `Erro: ${refusal}`);
    assert.deepEqual(await heart(page), MARKED);
    await page.close();
  });

  test('create: it follows the composition shown, and marks a creation without an id', async () => {
    const page = await openCreate({ bridge: true, kept: store({ favourites: [MINE] }) }, `?code=${MINE.code}`);
    assert.deepEqual(await heart(page), MARKED);
    await page.click('.pattern-btn >> nth=0');
    assert.deepEqual(await heart(page), NOT_MARKED);
    await page.click('.pattern-btn >> nth=3');
    assert.deepEqual(await heart(page), MARKED);
    await page.click('#btnFavourite');
    await waitFor(page, () => document.getElementById('btnFavourite').getAttribute('aria-pressed') === 'false');
    assert.deepEqual(await favouriteCalls(page), [{ code: MINE.code, on: false }]);
    await page.close();
  });
});

describe('share codes', () => {
  test('the viewer shows its entry\'s code', async () => {
    for (const id of ['hills-fire', 'desert-blood-d']) {
      const page = await openViewer(h, id);
      const code = await page.locator('#wpCode').textContent();
      const { pattern, palette, seed, inverted } = getWallpaper(id);
      assert.deepEqual([code, compositionOfCode(code)], [shareCode(getWallpaper(id)), { pattern, palette, seed, inverted }]);
      await page.close();
    }
  });

  // The create page's composition: its pressed toggles, its code, a preview.
  const shown = (page) => page.evaluate(() => ({
    code: document.getElementById('shareCode').textContent,
    pressed: [...document.querySelectorAll('.pattern-btn, .swatch, .mode-btn')]
      .filter((el) => el.getAttribute('aria-pressed') === 'true').map((el) => el.id || el.title),
    preview: document.getElementById('previewDesktop').getAttribute('aria-label'),
  }));

  test('create: the address sets the composition; an address without a code leaves it as before', async () => {
    const page = await openCreate({}, `?code=${MINE.code.toLowerCase().replace(/-/g, ' ')}`);
    assert.deepEqual(await shown(page), {
      code: MINE.code, pressed: ['Montanhas', 'Deep Forest', 'modeLight'], preview: 'Desktop 4K: Montanhas, Deep Forest, Claro',
    });
    await page.close();
    const bad = await openCreate({}, '?code=000-0G3-CKR');
    const { pressed, preview } = await shown(bad);
    assert.deepEqual([pressed, preview], [['Colinas', 'Charcoal', 'modeDark'], 'Desktop 4K: Colinas, Charcoal, Escuro']);
    await bad.close();
  });

  test('create: a pasted code becomes the composition; a bad one is named beside the field and nothing else changes', async () => {
    const page = await openCreate();
    const before = { ...(await shown(page)), pixels: await page.$eval('#previewDesktop', (c) => c.toDataURL()) };
    const field = () => page.evaluate(() => {
      const input = document.getElementById('codeInput');
      return { value: input.value, invalid: input.getAttribute('aria-invalid'),
        message: document.getElementById(input.getAttribute('aria-describedby')).textContent };
    });
    for (const bad of ['000-0G3-CKR', 'K7Q-29Z', 'what?']) {
      await page.fill('#codeInput', bad);
      await page.press('#codeInput', 'Enter');
      assert.deepEqual(await field(), {
        value: bad, invalid: 'true',
        message: `“${bad}” não é um código do Korva: são nove letras e algarismos, como 000-0G3-CKQ.`,
      });
      assert.deepEqual({ ...(await shown(page)), pixels: await page.$eval('#previewDesktop', (c) => c.toDataURL()) }, before);
    }
    // Typing again takes the message away.
    await page.press('#codeInput', 'Backspace');
    assert.deepEqual((await field()).message, '');
    await page.fill('#codeInput', ` ${shareCode(getWallpaper('peaks-forest')).toLowerCase()} `);
    await page.click('#btnOpenCode');
    assert.deepEqual(await field(), { value: '', invalid: null, message: '' });
    assert.deepEqual(await shown(page), {
      code: shareCode(getWallpaper('peaks-forest')), pressed: ['Montanhas', 'Deep Forest', 'modeLight'],
      preview: 'Desktop 4K: Montanhas, Deep Forest, Claro',
    });
    await page.close();
  });

  test('create: the copy button puts the code on the clipboard and says so', async () => {
    const page = await openCreate({}, `?code=${MINE.code}`);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: h.server.url });
    await page.click('#btnCopyCode');
    await waitFor(page, () => document.getElementById('codeStatus').textContent !== '');
    assert.deepEqual(await page.evaluate(async () => [document.getElementById('codeStatus').textContent,
      await navigator.clipboard.readText()]), ['Código copiado', MINE.code]);
    await page.close();
  });
});
