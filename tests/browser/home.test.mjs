// Home page in headless Chromium: hero, sections and their order, cards and
// their links, the carousel arrows, the loading overlay and the footer.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowserSession } from '../support/browser.mjs';
import { PALETTES } from '../../dist/js/engine.js';
import { wallpapers } from '../../dist/js/wallpapers.js';

const session = useBrowserSession();

// Records, from the first script on, when the overlay gets its hidden state
// and how much of the page was built by then.
function watchOverlay() {
  window.__overlay = { hiddenAt: null, cardsWhenHidden: null, afterBuild: null };
  const cards = () => document.querySelectorAll('.carousel-card canvas').length;
  // The page's script builds it once its translations have loaded (after
  // DOMContentLoaded). Mutations are reported when a script's synchronous
  // pass is over: the first report with cards comes right after the pass
  // that built them, and the overlay must still be up then.
  new MutationObserver((_, built) => {
    const overlay = document.getElementById('loadingOverlay');
    if (!overlay || cards() === 0) return;
    built.disconnect();
    window.__overlay.afterBuild = { hidden: overlay.classList.contains('hidden'), cards: cards() };
    new MutationObserver(() => {
      if (overlay.classList.contains('hidden') && window.__overlay.hiddenAt === null) {
        window.__overlay.hiddenAt = performance.now();
        window.__overlay.cardsWhenHidden = document.querySelectorAll('.carousel-card canvas').length;
      }
    }).observe(overlay, { attributes: true, attributeFilter: ['class'] });
  }).observe(document, { childList: true, subtree: true });
}

async function openHome({ viewport } = {}) {
  const page = await session.browser.newPage();
  if (viewport) await page.setViewportSize(viewport);
  await page.addInitScript(watchOverlay);
  await page.goto(session.server.url + 'index.html');
  await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
  return page;
}

// The expected rows, straight from the catalogue tables of the page's data.
const SECTION_ORDER = [
  ['Arcos', 'Formas concêntricas e gradientes', 4],
  ['Colinas', 'Paisagens com relevo suave e árvores', 0],
  ['Ondas', 'Curvas fluidas e suaves', 1],
  ['Montanhas', 'Picos rochosos e dramáticos', 3],
  ['Dunas', 'Texturas onduladas orgânicas', 2],
  ['Rabisco', 'Traços abstratos e curvas livres', 5],
];

describe('home page', () => {
  let page;
  before(async () => {
    page = await openHome();
  });
  after(async () => {
    await page?.close();
  });

  test('document and hero', async () => {
    const hero = await page.evaluate(() => {
      const canvas = document.querySelector('#featuredHero canvas');
      return {
        title: document.title,
        lang: document.documentElement.lang,
        placeholderGone: document.getElementById('heroImage') === null,
        canvas: canvas && [canvas.width, canvas.height],
        badge: document.querySelector('.hero-badge').textContent,
        heading: document.getElementById('heroTitle').textContent,
        meta: document.getElementById('heroMeta').textContent,
        button: document.getElementById('heroLink').textContent.trim(),
        href: document.getElementById('heroLink').getAttribute('href'),
        chevron: document.querySelector('#heroLink svg') !== null,
      };
    });
    assert.deepEqual(hero, {
      title: 'KORVA',
      lang: 'pt-BR',
      placeholderGone: true,
      canvas: [1920, 820],
      badge: 'DESTAQUE',
      heading: 'Onda Tóxico',
      meta: 'Onda · Toxic Glow · Claro',
      button: 'Ver Papel de Parede',
      href: 'wallpaper/index.html?id=wave-toxic',
      chevron: true,
    });
  });

  test('six sections in display order, each with its 28 entries, light ones first', async () => {
    const sections = await page.$$eval('#sections > .section', (els) =>
      els.map((el) => ({
        title: el.querySelector('.section-title').textContent,
        subtitle: el.querySelector('.section-subtitle').textContent,
        cards: [...el.querySelectorAll('.carousel-card')].map((card) => ({
          id: card.dataset.id,
          name: card.querySelector('.card-name').textContent,
          desc: card.querySelector('.card-desc').textContent,
          canvas: [card.querySelector('canvas').width, card.querySelector('canvas').height],
        })),
      })));
    assert.deepEqual(
      sections.map((s) => [s.title, s.subtitle]),
      SECTION_ORDER.map(([title, subtitle]) => [title, subtitle]),
    );
    SECTION_ORDER.forEach(([title, , pattern], i) => {
      const expected = wallpapers
        .filter((wp) => wp.pattern === pattern)
        .map((wp) => ({
          id: wp.id,
          name: wp.name,
          desc: `${PALETTES[wp.palette].name} · ${wp.inverted ? 'Claro' : 'Escuro'}`,
          canvas: [320, 200],
        }));
      assert.equal(expected.length, 28);
      assert.deepEqual(sections[i].cards, expected, title);
    });
    // Spot checks written out, independent of the catalogue module.
    assert.deepEqual(sections[0].cards[0], { id: 'arcs-fire', name: 'Arcos Fogo', desc: 'Fire · Claro', canvas: [320, 200] });
    assert.deepEqual(sections[0].cards[14].desc, 'Fire · Escuro');
    assert.deepEqual(sections[1].cards[7], {
      id: 'hills-amber', name: 'Colinas Âmbar', desc: 'Arctic Winter · Claro', canvas: [320, 200],
    });
    assert.deepEqual(sections[5].cards[27].name, 'Deserto Sangue Escuro');
    assert.deepEqual(sections[5].cards[27].desc, 'Blood Moon · Escuro');
  });

  test('overlay: lifts only after the whole synchronous pass and stays in the document', async () => {
    const overlay = await page.evaluate(() => window.__overlay);
    assert.deepEqual(overlay.afterBuild, { hidden: false, cards: 168 }, 'still up right after the synchronous pass');
    assert.equal(overlay.cardsWhenHidden, 168);
    await page.waitForFunction(() => getComputedStyle(document.getElementById('loadingOverlay')).opacity === '0');
    const style = await page.$eval('#loadingOverlay', (el) => ({
      pointerEvents: getComputedStyle(el).pointerEvents,
      position: getComputedStyle(el).position,
      zIndex: getComputedStyle(el).zIndex,
    }));
    assert.deepEqual(style, { pointerEvents: 'none', position: 'fixed', zIndex: '200' });
  });

  test('footer: "Criado por" and the maker link opening a new browsing context', async () => {
    const footer = await page.$eval('footer', (el) => {
      const link = el.querySelector('a');
      return {
        text: el.textContent.trim(),
        handle: link.textContent,
        href: link.href,
        target: link.target,
        rel: link.rel,
      };
    });
    assert.equal(footer.text, `Criado por ${footer.handle}`);
    assert.ok(footer.handle.length > 0);
    assert.match(footer.href, /^https?:\/\//);
    assert.equal(footer.target, '_blank');
    assert.equal(footer.rel, 'noopener');
  });
});

describe('navigation from the home page', () => {
  const cases = [
    ['first card of the first row', '.section >> nth=0 >> .carousel-card >> nth=0', 'arcs-fire'],
    ['a dark card in the middle', '.section >> nth=2 >> .carousel-card >> nth=21', 'wave-amber-d'],
    ['last card of the last row', '.section >> nth=5 >> .carousel-card >> nth=27', 'desert-blood-d'],
    ['the hero button', '#heroLink', 'wave-toxic'],
  ];

  test('cards and the hero button open the viewer with their id', async () => {
    const page = await openHome();
    // The viewer itself is not under test here: answer it with an empty page.
    await page.route('**/wallpaper/index.html*', (route) =>
      route.fulfill({ contentType: 'text/html', body: '<!DOCTYPE html><title>viewer</title>' }));
    for (const [what, selector, id] of cases) {
      await page.goto(session.server.url + 'index.html');
      await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
      const card = page.locator(selector);
      await card.scrollIntoViewIfNeeded();
      await Promise.all([page.waitForURL(/\/wallpaper\//), card.click()]);
      const url = new URL(page.url());
      assert.equal(url.pathname, '/wallpaper/index.html', what);
      assert.equal(url.searchParams.get('id'), id, what);
    }
    await page.close();
  });
});

describe('carousel arrows', () => {
  test('scroll their own row by ±300 px, smoothly', async () => {
    const page = await openHome({ viewport: { width: 800, height: 600 } });
    const row = (n) => page.locator(`.section >> nth=${n}`);
    const scrollLeft = (n) => row(n).locator('.carousel').evaluate((el) => el.scrollLeft);
    // Record every scroll position the second row passes through.
    await row(1).locator('.carousel').evaluate((el) => {
      window.__positions = [];
      el.addEventListener('scroll', () => window.__positions.push(el.scrollLeft));
    });
    const settle = async (n, expected) => {
      await page.waitForFunction(
        ([i, x]) => document.querySelectorAll('.carousel')[i].scrollLeft === x, [n, expected]);
    };

    await row(1).scrollIntoViewIfNeeded();
    const steps = [
      ['right', 300],
      ['right', 600],
      ['left', 300],
      ['left', 0],
      ['left', 0],
    ];
    for (const [direction, expected] of steps) {
      await row(1).locator(`.arrow-btn[data-direction="${direction}"]`).click();
      await settle(1, expected);
      await page.waitForTimeout(100);
      assert.equal(await scrollLeft(1), expected, `after ${direction}`);
    }
    const positions = await page.evaluate(() => window.__positions);
    assert.ok(
      positions.some((x) => x > 0 && x < 300),
      `a smooth scroll passes through intermediate positions: ${positions.slice(0, 10)}`,
    );
    assert.deepEqual([await scrollLeft(0), await scrollLeft(2)], [0, 0], 'other rows stay put');
    await page.close();
  });
});
