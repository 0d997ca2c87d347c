// dist/ on its own, as any static server serves it, with nothing from a build
// folder: every page loads in an English browser and speaks English with the
// committed catalogue of translations, which it asks for early, beside its
// modules. A catalogue that is missing, does not parse, throws or holds no
// usable catalogues never stops a page: it loads in Brazilian Portuguese, and
// in the application (a host speaking English) the texts it kept unseen for
// the translation show.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchMultilingualBrowser } from '../support/browser.mjs';
import { startStaticServer } from '../support/static-server.mjs';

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

// The distinct colours of a canvas's pixels, up to a few.
function coloursOf(id) {
  const canvas = document.getElementById(id);
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  const colours = new Set();
  for (let i = 0; i < data.length && colours.size < 16; i += 4 * 97) colours.add(data.slice(i, i + 4).join());
  return colours.size;
}

// Each page: where it is, when it has loaded (the home page's overlay gone,
// the viewer's title the wallpaper's, the create page's preview painted), and
// what it says of itself.
const PAGES = {
  home: {
    path: 'index.html',
    ready: () => document.getElementById('loadingOverlay').classList.contains('hidden'),
    facts: () => [document.documentElement.lang, document.querySelector('.hero-badge').textContent,
      document.getElementById('heroTitle').textContent],
  },
  viewer: {
    path: 'wallpaper/index.html?id=hills-fire-d',
    ready: () => document.title !== 'KORVA — Wallpaper' && !document.body.classList.contains('viewer-pending'),
    facts: () => [document.documentElement.lang, document.title],
  },
  create: {
    path: 'create/index.html',
    ready: `(${coloursOf})('previewDesktop') > 4`,
    facts: () => [document.documentElement.lang, document.title],
  },
};

const ENGLISH = {
  home: ['en', 'FEATURED', 'Toxic Wave'],
  viewer: ['en', 'KORVA — Dark Fire Hills'],
  create: ['en', 'KORVA — Create'],
};
const PORTUGUESE = {
  home: ['pt-BR', 'DESTAQUE', 'Onda Tóxico'],
  viewer: ['pt-BR', 'KORVA — Colinas Fogo Escuro'],
  create: ['pt-BR', 'KORVA — Criar'],
};

// What is served as js/translations.js: the committed file (null), or a
// stand-in for Playwright's route.fulfill.
const CATALOGUES = [
  ['as committed', null, ENGLISH],
  ['missing', { status: 404, body: 'not found' }, PORTUGUESE],
  ['not parsing', { body: 'export const CATALOGUES = Object.freeze({\n  "en": {' }, PORTUGUESE],
  ['throwing', { body: 'throw new Error("no catalogue here");' }, PORTUGUESE],
  ['of the wrong shape', { body: 'export const CATALOGUES = { en: ["Light"] };' }, PORTUGUESE],
];

// Opens `name` in `context` with `catalogue` served; resolves to the page and
// the paths it asked for, in order.
async function open(context, name, catalogue) {
  const page = await context.newPage();
  const asked = [];
  page.on('request', (request) => asked.push(new URL(request.url()).pathname));
  if (catalogue) {
    await page.route('**/js/translations.js', (route) =>
      route.fulfill({ contentType: 'text/javascript', status: 200, ...catalogue }));
  }
  await page.goto(server.url + PAGES[name].path);
  await page.waitForFunction(PAGES[name].ready, null, { timeout: 20000 });
  return { page, asked };
}

for (const [what, catalogue, expected] of CATALOGUES) {
  describe(`the catalogue ${what}`, () => {
    let context;
    before(async () => {
      context = await browser.newContext('en-US');
    });
    after(async () => {
      await context?.close();
    });

    for (const name of Object.keys(PAGES)) {
      test(name, async () => {
        const { page, asked } = await open(context, name, catalogue);
        assert.deepEqual(await page.evaluate(PAGES[name].facts), expected[name]);
        if (!catalogue) {
          // Asked for before the module that imports it, not once it runs.
          const at = (path) => asked.indexOf(path);
          assert.ok(at('/js/translations.js') >= 0 && at('/js/translations.js') < at('/js/i18n.js'), asked.join(' '));
        }
        await page.close();
      });
    }
  });
}

describe('in the application', () => {
  test('a host speaking English without its catalogue: the page shows its texts in Brazilian Portuguese', async () => {
    const context = await browser.newContext('en-US');
    // The host's bridge as it starts: its language, and the markup's texts
    // kept unseen from the document's start (host/src/bridge/scripts.cpp).
    await context.addInitScript(() => {
      window.hostBridge = {
        language: 'en',
        core: {
          invoke: (command) => (command === 'screen_info'
            ? Promise.resolve({ monitor: { width: 2560, height: 1440 }, darkStylePicture: false })
            : Promise.reject(new Error(`no ${command} here`))),
        },
      };
      new MutationObserver((_, observer) => {
        if (!document.documentElement) return;
        observer.disconnect();
        document.documentElement.classList.add('translating');
      }).observe(document, { childList: true });
    });
    const { page } = await open(context, 'home', { status: 404, body: 'not found' });
    assert.deepEqual(await page.evaluate(PAGES.home.facts), PORTUGUESE.home);
    assert.deepEqual(await page.evaluate(() => [document.documentElement.classList.contains('translating'),
      getComputedStyle(document.querySelector('.hero-badge')).visibility]), [false, 'visible']);
    await context.close();
  });
});
