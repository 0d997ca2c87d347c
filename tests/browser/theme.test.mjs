// The chrome shared by the home and create pages (document skeleton and the
// navigation bar) and the persistent dark/light theme, in headless Chromium.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowserSession } from '../support/browser.mjs';

const session = useBrowserSession();

const PAGES = {
  home: { path: 'index.html', ready: '#loadingOverlay.hidden', script: '**/js/home.js' },
  create: { path: 'create/index.html', ready: '.pattern-btn', script: '**/js/create.js' },
};

const TOKENS = ['--bg', '--bg-card', '--bg-hover', '--text', '--text-muted', '--border'];
const COLUMNS = {
  home: {
    dark: ['#000000', '#151515', '#1e1e1e', '#f0f0f0', '#888', '#222'],
    light: ['#ffffff', '#ffffff', '#e4e4e4', '#111', '#666', '#ddd'],
  },
  create: {
    dark: ['#0a0a0a', '#151515', '#1e1e1e', '#f0f0f0', '#888', '#222'],
    light: ['#f0f0f0', '#ffffff', '#e4e4e4', '#111', '#666', '#ddd'],
  },
};
const DEFAULTS = ['#1a1a1a', '#151515', '#1e1e1e', '#f0f0f0', '#888', '#222'];

async function open(name, { stored = null } = {}) {
  const page = await session.browser.newPage();
  // Seeds the preference before the first document of this tab only:
  // reloads and later navigations must see what the page itself stored.
  await page.addInitScript((value) => {
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      if (value === null) localStorage.removeItem('korva-theme');
      else localStorage.setItem('korva-theme', value);
    }
  }, stored);
  await page.goto(session.server.url + PAGES[name].path);
  await page.waitForSelector(PAGES[name].ready, { state: 'attached' });
  return page;
}

const themeState = (page) =>
  page.evaluate((tokens) => {
    const style = getComputedStyle(document.documentElement);
    return {
      tokens: tokens.map((t) => style.getPropertyValue(t).trim()),
      active: [...document.querySelectorAll('#themeDark, #themeLight')]
        .filter((b) => b.classList.contains('active'))
        .map((b) => b.title),
      stored: localStorage.getItem('korva-theme'),
    };
  }, TOKENS);

describe('document skeleton and navigation bar', () => {
  for (const [name, activeTitle] of [['home', 'Home'], ['create', 'Criar']]) {
    test(`${name}: skeleton, drag region, tabs and icons`, async () => {
      const page = await open(name);
      const chrome = await page.evaluate(() => {
        const nav = document.querySelector('nav');
        const icon = document.querySelector('link[rel="icon"]');
        const svg = new DOMParser().parseFromString(
          decodeURIComponent(icon.href.slice(icon.href.indexOf(',') + 1)), 'image/svg+xml');
        const rect = svg.querySelector('rect');
        const text = svg.querySelector('text');
        const style = getComputedStyle(nav);
        return {
          lang: document.documentElement.lang,
          charset: document.characterSet,
          viewport: document.querySelector('meta[name="viewport"]').content,
          stylesheet: getComputedStyle(document.body).fontFamily.startsWith('-apple-system'),
          icon: {
            size: [svg.documentElement.getAttribute('width'), svg.documentElement.getAttribute('height')],
            rect: ['width', 'height', 'rx', 'fill'].map((a) => rect.getAttribute(a)),
            text: text.textContent,
            place: ['x', 'y', 'text-anchor', 'font-size', 'font-weight', 'fill'].map((a) => text.getAttribute(a)),
            font: text.getAttribute('font-family'),
          },
          // Only the bar itself is marked, with an empty marker.
          marked: [...document.querySelectorAll('[data-drag-region]')].map((el) => [el.tagName, el.getAttribute('data-drag-region')]),
          bar: [style.position, style.top, style.height, style.zIndex, style.justifyContent, style.backgroundColor],
          tabs: [...nav.querySelectorAll('a, button')].map((el) => ({
            title: el.title,
            active: el.classList.contains('active'),
            insideBar: el !== nav && nav.contains(el),
            icon: (() => {
              const s = el.querySelector('svg');
              return s && [s.getAttribute('stroke-width'), s.getAttribute('stroke-linecap'), s.getBoundingClientRect().width];
            })(),
          })),
        };
      });
      assert.deepEqual(chrome, {
        lang: 'pt-BR',
        charset: 'UTF-8',
        viewport: 'width=device-width, initial-scale=1.0',
        stylesheet: true,
        icon: {
          size: ['32', '32'],
          rect: ['32', '32', '8', '#111'],
          text: 'KRV',
          place: ['16', '21', 'middle', '13', '600', 'white'],
          font: '-apple-system, Helvetica, Arial, sans-serif',
        },
        marked: [['NAV', '']],
        bar: ['fixed', '0px', '64px', '100', 'space-between', 'rgba(0, 0, 0, 0)'],
        tabs: [
          { title: 'Home', active: activeTitle === 'Home', insideBar: true, icon: ['1.8', 'round', 16] },
          { title: 'Criar', active: activeTitle === 'Criar', insideBar: true, icon: ['1.8', 'round', 16] },
          { title: 'Escuro', active: true, insideBar: true, icon: ['1.8', 'round', 14] },
          { title: 'Claro', active: false, insideBar: true, icon: ['1.8', 'round', 14] },
        ],
      });
      await page.close();
    });
  }

  test('the bar links lead between home and create', async () => {
    const page = await open('home');
    await Promise.all([page.waitForURL(/\/create\/index\.html$/), page.locator('nav a[title="Criar"]').click()]);
    await Promise.all([page.waitForURL(/\/index\.html$/), page.locator('nav a[title="Home"]').click()]);
    assert.equal(new URL(page.url()).pathname, '/index.html');
    await page.close();
  });
});

describe('theme', () => {
  // stored value → the column applied and the active button, on both pages
  const cases = [
    [null, 'dark', 'Escuro'],
    ['', 'dark', 'Escuro'],
    ['dark', 'dark', 'Escuro'],
    ['light', 'light', 'Claro'],
  ];
  for (const name of Object.keys(PAGES)) {
    test(`${name}: the stored preference picks the column on load`, async () => {
      for (const [stored, column, active] of cases) {
        const page = await open(name, { stored });
        const state = await themeState(page);
        assert.deepEqual(state.tokens, COLUMNS[name][column], `stored ${JSON.stringify(stored)}`);
        assert.deepEqual(state.active, [active], `stored ${JSON.stringify(stored)}`);
        assert.equal(state.stored, stored, 'loading stores nothing');
        await page.close();
      }
    });
  }

  test('a choice is stored, survives a reload and is seen by the other page', async () => {
    const page = await open('home', { stored: null });
    await page.locator('#themeLight').click();
    assert.deepEqual(await themeState(page), { tokens: COLUMNS.home.light, active: ['Claro'], stored: 'light' });
    await page.reload();
    await page.waitForSelector(PAGES.home.ready, { state: 'attached' });
    assert.deepEqual(await themeState(page), { tokens: COLUMNS.home.light, active: ['Claro'], stored: 'light' });

    await page.goto(session.server.url + PAGES.create.path);
    await page.waitForSelector(PAGES.create.ready);
    assert.deepEqual(await themeState(page), { tokens: COLUMNS.create.light, active: ['Claro'], stored: 'light' });
    await page.locator('#themeDark').click();
    assert.deepEqual(await themeState(page), { tokens: COLUMNS.create.dark, active: ['Escuro'], stored: 'dark' });

    await page.goto(session.server.url + PAGES.home.path);
    await page.waitForSelector(PAGES.home.ready, { state: 'attached' });
    assert.deepEqual(await themeState(page), { tokens: COLUMNS.home.dark, active: ['Escuro'], stored: 'dark' });
    await page.close();
  });

  test('before the page scripts run: home is already in its theme, create shows the defaults', async () => {
    const cases = [
      ['home', 'light', COLUMNS.home.light, 'rgb(255, 255, 255)'],
      ['home', 'dark', COLUMNS.home.dark, 'rgb(0, 0, 0)'],
      ['create', 'light', DEFAULTS, 'rgb(26, 26, 26)'],
    ];
    for (const [name, stored, tokens, background] of cases) {
      const page = await session.browser.newPage();
      await page.addInitScript((value) => localStorage.setItem('korva-theme', value), stored);
      // Hold the page script back: what shows is the first paint.
      await page.route(PAGES[name].script, (route) => route.abort());
      await page.goto(session.server.url + PAGES[name].path);
      const state = await page.evaluate((names) => ({
        tokens: names.map((t) => getComputedStyle(document.documentElement).getPropertyValue(t).trim()),
        background: getComputedStyle(document.body).backgroundColor,
      }), TOKENS);
      assert.deepEqual(state, { tokens, background }, `${name}, stored ${stored}`);
      await page.close();
    }
  });

  test('the active tab keeps its fixed dark look in both themes', async () => {
    for (const name of Object.keys(PAGES)) {
      for (const stored of ['dark', 'light']) {
        const page = await open(name, { stored });
        // The load just moved the active mark: let its transition end.
        await page.waitForFunction(() => !document.getAnimations().some((a) => a instanceof CSSTransition));
        const looks = await page.$$eval('nav .active', (els) =>
          els.map((el) => [getComputedStyle(el).backgroundColor, getComputedStyle(el).color]));
        assert.deepEqual(looks, [
          ['rgb(26, 26, 26)', 'rgb(240, 240, 240)'],
          ['rgb(26, 26, 26)', 'rgb(240, 240, 240)'],
        ], `${name}, ${stored}`);
        await page.close();
      }
    }
  });
});
