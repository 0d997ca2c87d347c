// The pages in the browser's language: English for an English or a German
// browser (a language Korva lacks), Brazilian Portuguese for a Brazilian one,
// and the host's language over the browser's in the application (a stand-in
// bridge that says it). In English no word of the Portuguese source texts
// shows anywhere, titles, accessible names and the previews' clock included,
// and no control's label overflows it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launchMultilingualBrowser } from '../support/browser.mjs';
import { installPageBridge } from '../support/page-bridge.mjs';
import { installPixelHost } from '../support/pixel-host.mjs';
import { shareCode } from '../../dist/js/share-code.js';
import { startStaticServer } from '../support/static-server.mjs';

// The entries of a .po file: { msgctxt, msgid, msgstr } (its strings are
// JSON's as far as the catalogues' texts go).
function poEntries(text) {
  return text.split('\n\n').map((block) => {
    const entry = {};
    let key = null;
    for (const line of block.split('\n')) {
      const start = /^(msgctxt|msgid|msgstr) (".*")$/.exec(line);
      if (start) {
        [, key] = start;
        entry[key] = JSON.parse(start[2]);
      } else if (key && line.startsWith('"')) {
        entry[key] += JSON.parse(line);
      }
    }
    return entry;
  }).filter((entry) => entry.msgid);
}

// The words of the source texts that no English translation has: "de",
// "Escuro", "Colinas", "Baixar"; not "Neon", "Desktop" or "KORVA".
function portugueseOnlyWords() {
  const entries = poEntries(readFileSync(new URL('../../po/en.po', import.meta.url), 'utf8'));
  const words = (texts) => new Set(texts.flatMap((text) => text.toLowerCase().split(/[^\p{L}]+/u)).filter(Boolean));
  const english = words(entries.map((entry) => entry.msgstr));
  return new Set([...words(entries.map((entry) => entry.msgid))].filter((word) => !english.has(word)));
}
const PORTUGUESE = portugueseOnlyWords();
const PORTUGUESE_LETTERS = /[ãõçáéíóúâêôàÃÕÇÁÉÍÓÚÂÊÔÀ]/;

// Runs in the page before its scripts: the clock's texts as drawn, and the
// alerts; `bridge` (when given) stands in for the host's, speaking `language`
// (with the host's side of the pixel strips, tests/support/pixel-host.mjs).
function instrument({ bridge }) {
  window.__drawn = [];
  const fillText = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    window.__drawn.push(String(text));
    return fillText.call(this, text, ...rest);
  };
  window.__alerts = [];
  window.alert = (message) => window.__alerts.push(String(message));
  if (!bridge) return;
  window.hostBridge = {
    language: bridge.language,
    core: {
      invoke(command, args) {
        if (command === 'screen_info') return Promise.resolve({ monitor: { width: 2560, height: 1440 }, darkStylePicture: false });
        if (command === 'save_wallpaper') return Promise.resolve(`/home/ana/Downloads/${args.filename}`);
        return Promise.reject(bridge.failure);
      },
    },
  };
}

// Every text a person or an assistive technology meets on the page.
function pageTexts() {
  const texts = [document.title];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    const text = node.nodeValue.trim();
    // A share code (translate="no") is the same in every language.
    if (text && !node.parentElement.closest('script, style, [translate="no"]')) texts.push(text);
  }
  for (const element of document.querySelectorAll('[title], [aria-label], [alt], [placeholder]')) {
    for (const name of ['title', 'aria-label', 'alt', 'placeholder']) {
      if (element.hasAttribute(name)) texts.push(element.getAttribute(name));
    }
  }
  return [...texts, ...window.__drawn];
}

// The visible controls whose label does not fit them.
function overflowing() {
  const controls = document.querySelectorAll('button, a, .hero-badge, .preview-label, .control-label, .style-switch');
  return [...controls].filter((el) => el.checkVisibility() && el.scrollWidth > el.clientWidth + 1)
    .map((el) => `${el.id || el.className}: ${el.textContent.trim()}`);
}

const portugueseIn = (texts) => texts.filter((text) => PORTUGUESE_LETTERS.test(text)
  || text.split(/[^\p{L}]+/u).some((word) => PORTUGUESE.has(word.toLowerCase())));

let browser;
let server;
before(async () => {
  server = await startStaticServer();
  browser = await launchMultilingualBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const PAGES = {
  home: { path: 'index.html', ready: () => document.getElementById('loadingOverlay').classList.contains('hidden') },
  viewer: { path: 'wallpaper/index.html?id=hills-fire-d', ready: () => !document.body.classList.contains('viewer-pending') },
  create: { path: 'create/index.html', ready: () => document.querySelectorAll('.pattern-btn').length === 6 },
};

async function open(context, name, { bridge = null } = {}) {
  const page = await context.newPage();
  await page.addInitScript(instrument, { bridge });
  if (bridge) await page.addInitScript(installPixelHost);
  await page.goto(server.url + PAGES[name].path);
  await page.waitForFunction(PAGES[name].ready);
  return page;
}

// What each page says of itself in one language.
async function facts(page, name) {
  return page.evaluate((which) => {
    const text = (id) => document.getElementById(id)?.textContent.replace(/\s+/g, ' ').trim();
    const common = { lang: document.documentElement.lang, title: document.title };
    if (which === 'home') {
      const first = document.querySelector('.carousel-card');
      return {
        ...common,
        badge: document.querySelector('.hero-badge').textContent,
        hero: [text('heroTitle'), text('heroMeta'), text('heroLink')],
        section: [document.querySelector('.section-title').textContent, document.querySelector('.section-subtitle').textContent],
        arrows: [...document.querySelectorAll('.arrow-btn')].slice(0, 2).map((b) => b.getAttribute('aria-label')),
        card: [first.getAttribute('aria-label'), first.querySelector('.card-desc').textContent],
      };
    }
    if (which === 'viewer') {
      return {
        ...common,
        name: text('wpName'),
        meta: [text('wpPattern'), text('wpPalette')],
        options: [...document.querySelectorAll('[role="menuitem"]')].map((o) => o.textContent.replace(/\s+/g, ' ').trim()),
        apply: text('btnSetWallpaper'),
      };
    }
    return {
      ...common,
      labels: [...document.querySelectorAll('.control-label')].map((l) => l.textContent),
      generate: text('btnGenerate'),
      preview: document.getElementById('previewDesktop').getAttribute('aria-label'),
      patterns: [...document.querySelectorAll('.pattern-btn')].map((b) => b.title),
      clock: window.__drawn.filter((t) => !/^\d\d:\d\d$/.test(t)),
    };
  }, name);
}

const ENGLISH = {
  home: {
    lang: 'en',
    title: 'KORVA',
    badge: 'FEATURED',
    hero: ['Toxic Wave', 'Wave · Toxic Glow · Light', 'View Wallpaper'],
    section: ['Arcs', 'Concentric shapes and gradients'],
    arrows: ['Previous: Arcs', 'Next: Arcs'],
    card: ['Fire Arcs', 'Fire · Light'],
  },
  viewer: {
    lang: 'en',
    title: 'KORVA — Dark Fire Hills',
    name: 'Dark Fire Hills',
    meta: ['Hills', 'Fire'],
    options: ['Desktop 3840×2160', 'iPhone 1290×2796', 'This screen', 'Span across all screens'],
    apply: 'Set as Wallpaper',
  },
  create: {
    lang: 'en',
    title: 'KORVA — Create',
    labels: ['Pattern', 'Palette', 'Mode', 'Code'],
    generate: 'NEW VARIATION',
    preview: 'Desktop 4K: Hills, Charcoal, Dark',
    patterns: ['Hills', 'Wave', 'Dunes', 'Mountains', 'Arcs', 'Desert'],
  },
};

const DATE_LINE = /^(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday), (January|February|March|April|May|June|July|August|September|October|November|December) \d{1,2}$/;

for (const locale of ['en-US', 'de-DE']) {
  describe(`a browser in ${locale}: English`, () => {
    let context;
    before(async () => {
      context = await browser.newContext(locale);
    });
    after(async () => {
      await context?.close();
    });

    for (const name of Object.keys(PAGES)) {
      test(name, async () => {
        const page = await open(context, name);
        const { clock, ...shown } = await facts(page, name);
        assert.deepEqual(shown, ENGLISH[name]);
        if (name === 'create') {
          // The desktop preview's date line, and the phone's in upper case.
          assert.equal(clock.length, 2);
          assert.match(clock[0], DATE_LINE);
          assert.equal(clock[1], clock[0].toUpperCase());
        }
        assert.deepEqual(portugueseIn(await page.evaluate(pageTexts)), []);
        assert.deepEqual(await page.evaluate(overflowing), []);
        if (name === 'viewer') {
          // Outside the application, apply says where it works.
          await page.click('#btnSetWallpaper');
          assert.deepEqual(await page.evaluate(() => window.__alerts), ['Available only in the desktop app.']);
        }
        await page.close();
      });
    }
  });
}

describe('a browser in pt-BR: Korva\'s own language', () => {
  test('the pages keep their Brazilian Portuguese', async () => {
    const context = await browser.newContext('pt-BR');
    const home = await open(context, 'home');
    assert.deepEqual(await home.evaluate(() => [document.documentElement.lang, document.getElementById('heroTitle').textContent,
      document.querySelector('.hero-badge').textContent]), ['pt-BR', 'Onda Tóxico', 'DESTAQUE']);
    const create = await open(context, 'create');
    assert.deepEqual((await facts(create, 'create')).clock.map((line) => /^(Domingo|Segunda|Terça|Quarta|Quinta|Sexta|Sábado), \d{1,2} de /i.test(line)), [true, true]);
    await context.close();
  });
});

describe('in the application the host\'s language wins', () => {
  test('an English host in a Brazilian browser: the notice and a failure from the host', async () => {
    const context = await browser.newContext('pt-BR');
    const page = await open(context, 'viewer', { bridge: { language: 'en', failure: 'The wallpaper could not be set: no display' } });
    assert.equal((await facts(page, 'viewer')).name, 'Dark Fire Hills');
    assert.equal(await page.evaluate(() => document.getElementById('dlScreen').textContent.replace(/\s+/g, ' ').trim()), 'This screen 2560×1440');
    await page.click('#btnDownload');
    await page.click('#dlMobile');
    await page.waitForFunction(() => !document.getElementById('downloadNotice').hidden);
    assert.equal(await page.evaluate(() => document.getElementById('noticeText').textContent), 'Saved in Downloads: korva-hills-fire-d-mobile.png');
    await page.click('#btnSetWallpaper');
    await page.waitForFunction(() => window.__alerts.length === 1, null, { timeout: 20000 });
    assert.deepEqual(await page.evaluate(() => window.__alerts), ['Error: The wallpaper could not be set: no display']);
    assert.deepEqual(portugueseIn(await page.evaluate(pageTexts)), []);
    await context.close();
  });

  test('the engine\'s own failure in an English browser', async () => {
    // Without the host the canvas's encoder makes the file; here it fails.
    const context = await browser.newContext('en-US');
    const page = await open(context, 'viewer');
    await page.evaluate(() => {
      HTMLCanvasElement.prototype.toBlob = (callback) => callback(null);
    });
    await page.click('#btnDownload');
    await page.click('#dlDesktop');
    await page.waitForFunction(() => window.__alerts.length === 1);
    assert.deepEqual(await page.evaluate(() => window.__alerts), ['Error: The PNG image could not be made.']);
    await context.close();
  });

  test('an English host with two monitors and a store: the kept sections, the heart, the apply menu, a bad code', async () => {
    const context = await browser.newContext('pt-BR');
    const monitor = { x: 0, y: 0, width: 1280, height: 800, deviceWidth: 1280, deviceHeight: 800, scale: 1, rotation: 0, primary: true, shows: null };
    const screen = {
      monitor: { width: 1280, height: 800 }, darkStylePicture: true, current: 'HDMI-1', spreading: 'apart', span: { width: 2560, height: 800 },
      monitors: [{ ...monitor, name: 'HDMI-1' }, { ...monitor, name: 'DP-2', x: 1280, primary: false }],
    };
    const kept = (code, id) => ({ code, id, added: '2027-01-04T15:00:00Z', when: '2027-01-04T15:00:00Z', spread: 'each', monitor: null, by: 'window' });
    const store = {
      favourites: [kept(shareCode({ pattern: 3, palette: 10, seed: 48213, inverted: true }), null)],
      history: [kept('000-0G3-CKQ', 'wave-toxic')],
      notice: null,
    };
    const openEnglish = async (name) => {
      const page = await context.newPage();
      await page.addInitScript(instrument, { bridge: null });
      await page.addInitScript(installPixelHost);
      await page.addInitScript(installPageBridge, { screen, kept: store });
      await page.addInitScript(() => {
        window.hostBridge.language = 'en';
      });
      await page.goto(server.url + PAGES[name].path);
      await page.waitForFunction(PAGES[name].ready);
      await page.waitForFunction(() => !document.getElementById('btnFavourite')?.hidden);
      return page;
    };
    const home = await openEnglish('home');
    assert.deepEqual(await home.evaluate(() => [...document.querySelectorAll('[data-kept]')].map((section) => [
      section.querySelector('.section-title').textContent, section.querySelector('.section-subtitle').textContent,
      section.querySelector('.card-desc').textContent])), [
      ['Favourites', 'The ones you marked with the heart', `Deep Forest · Light · ${store.favourites[0].code}`],
      ['Recent', 'The last ones you set', 'Toxic Glow · Light'],
    ]);
    assert.deepEqual(portugueseIn(await home.evaluate(pageTexts)), []);
    await home.close();

    const viewer = await openEnglish('viewer');
    await viewer.click('#btnSetWallpaper');
    assert.deepEqual(await viewer.evaluate(() => ({
      heart: [document.getElementById('btnFavourite').getAttribute('aria-label'), document.getElementById('btnFavourite').title],
      apply: [...document.querySelectorAll('#applyMenu [role="menuitem"]')].map((item) => item.textContent),
    })), {
      heart: ['Favourite', 'Favourite'],
      apply: ['All screens', 'Span across all screens', 'Screen HDMI-1 (1280×800)', 'Screen DP-2 (1280×800)'],
    });
    await viewer.click('#btnFavourite');
    await viewer.waitForFunction(() => document.getElementById('btnFavourite').title === 'Remove from favourites');
    assert.deepEqual(portugueseIn(await viewer.evaluate(pageTexts)), []);
    assert.deepEqual(await viewer.evaluate(overflowing), []);
    await viewer.close();

    const create = await openEnglish('create');
    await create.fill('#codeInput', 'K7Q-29Z');
    await create.press('#codeInput', 'Enter');
    assert.deepEqual(await create.evaluate(() => [document.getElementById('codeInput').placeholder,
      document.getElementById('codeMessage').textContent, document.getElementById('btnCopyCode').textContent.trim()]),
    ['Paste a code', '“K7Q-29Z” is no Korva code: a code is nine letters and digits, like 000-0G3-CKQ.', 'Copy']);
    assert.deepEqual(portugueseIn(await create.evaluate(pageTexts)), []);
    assert.deepEqual(await create.evaluate(overflowing), []);
    await context.close();
  });

  test('a Brazilian host in an English browser', async () => {
    const context = await browser.newContext('en-US');
    const page = await open(context, 'home', { bridge: { language: 'pt-BR', failure: '' } });
    assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.getElementById('heroTitle').textContent]),
      ['pt-BR', 'Onda Tóxico']);
    await context.close();
  });
});
