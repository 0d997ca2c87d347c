// Apply over several monitors, in the viewer and on the create page, against
// the stand-in bridge (tests/support/page-bridge.mjs): the menu the apply
// button opens where screen_info lists several monitors (every monitor, a
// span, each monitor by name; only every monitor where the desktop shows one
// picture on all), what is called in which order (picture_plan, each canvas
// painted and handed over after the one before, set_wallpaper with the plan and its
// pictures), the labels, the failures, the downloads for the monitor the
// window is on and over all of them; and one monitor exactly as before.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { useViewerHarness, openPage, openViewer, apply, alerts } from './viewer-support.mjs';
import { accessibilityTree } from '../support/accessibility.mjs';
import { shareCode } from '../../dist/js/share-code.js';
import { getWallpaper } from '../../dist/js/wallpapers.js';

const h = useViewerHarness();

// Two monitors side by side, the second turned to portrait; the window is on it.
const MONITORS = [
  { name: 'HDMI-1', x: 0, y: 0, width: 640, height: 360, deviceWidth: 640, deviceHeight: 360, scale: 1, rotation: 0, primary: true, shows: null },
  { name: 'DP-2', x: 640, y: 0, width: 360, height: 640, deviceWidth: 360, deviceHeight: 640, scale: 1, rotation: 90, primary: false, shows: null },
];
const twoMonitors = (spreading = 'apart', more = {}) => ({
  monitor: { width: 640, height: 360 }, darkStylePicture: false, monitors: MONITORS, current: 'DP-2', spreading,
  span: { width: 1000, height: 640 }, ...more,
});
const ONE_MONITOR = { monitor: { width: 640, height: 360 }, darkStylePicture: false };
const EMPTY_STORE = { favourites: [], history: [], notice: null };

const EVERY = ['applyEach', 'Todas as telas'];
const SPAN = ['applySpan', 'Estender por todas as telas'];
const BY_NAME = [['applyMonitor0', 'Tela HDMI-1 (640×360)'], ['applyMonitor1', 'Tela DP-2 (360×640)']];

// A creation, opened from its code so that it is known.
const CREATION = { pattern: 3, palette: 10, seed: 48213, inverted: true };
const VIEWED = 'dunes-forest-d';

async function openCreatePage(options) {
  const page = await openPage(h, { bridge: true, kept: EMPTY_STORE, ...options });
  await page.goto(`${h.server.url}create/index.html?code=${shareCode(CREATION)}`);
  // Apply is set up once the host has said what the screen is, with the heart.
  await waitFor(page, () => !document.getElementById('btnFavourite').hidden);
  return page;
}
const PAGES = {
  viewer: (options) => openViewer(h, VIEWED, { bridge: true, kept: EMPTY_STORE, ...options }),
  create: openCreatePage,
};

// The apply button and its menu as the page has them.
const menuState = (page) => page.evaluate(() => {
  const button = document.getElementById('btnSetWallpaper');
  const menu = document.getElementById('applyMenu');
  return {
    haspopup: button.getAttribute('aria-haspopup'),
    expanded: button.getAttribute('aria-expanded'),
    items: menu && [...menu.querySelectorAll('[role="menuitem"]')].map((item) => [item.id, item.textContent]),
    open: Boolean(menu?.checkVisibility()),
  };
});

// The commands called after the page had asked what it needs on load.
const calledSince = (page) => page.evaluate(() => window.__log.map((call) => call.command)
  .filter((command) => !['screen_info', 'kept'].includes(command)));

// Whether picture `index` of the plan's set_wallpaper holds exactly the
// composition painted alone at its size.
const samePainting = (page, index, { pattern, palette, seed, inverted }) => page.evaluate(async (a) => {
  const call = window.__calls.find((c) => c.command === 'set_wallpaper');
  const picture = window.__pixelHost.pictures.get(call.args.pictures[a.index]);
  const { drawPattern } = await import('../js/engine.js');
  const canvas = document.createElement('canvas');
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  drawPattern(context, picture.width, picture.height, a.pattern, a.palette, a.seed, a.inverted);
  const want = context.getImageData(0, 0, picture.width, picture.height).data;
  return want.every((value, i) => value === picture.pixels[i]);
}, { index, pattern, palette, seed, inverted });

// Chooses `item` of the open apply menu and waits for set_wallpaper.
async function choose(page, item) {
  await apply(page).click();
  await page.click(`#${item}`);
  await waitFor(page, () => window.__calls.some((call) => call.command === 'set_wallpaper'));
  return page.evaluate(() => {
    const plan = window.__log.find((call) => call.command === 'picture_plan');
    const set = window.__calls.find((call) => call.command === 'set_wallpaper');
    // The canvas of each strip, in the order the strips came: every picture
    // handed over, and no strip of a canvas before the last of the one before
    // (one canvas's pixels at a time; a canvas's parts may come side by side).
    const planned = window.__plans.at(-1);
    const canvasOf = new Map();
    let next = 0;
    planned.canvases.forEach((canvas, i) => canvas.handed.forEach(() => canvasOf.set(set.args.pictures[next++], i)));
    const order = window.__pixelHost.log.map((name) => canvasOf.get(name));
    const canvasAfterCanvas = next === set.args.pictures.length
      && set.args.pictures.every((name) => window.__pixelHost.log.includes(name))
      && order.every((canvas, i) => canvas !== undefined && (i === 0 || canvas >= order[i - 1]));
    return { plan: plan.args, keys: set.keys, planned: set.args.plan === planned.plan,
      sizes: set.sizes, canvasAfterCanvas };
  });
}

describe('the apply menu', () => {
  const cases = [
    // name, screen_info's answer, the menu's items (null: no menu)
    ['a desktop that sets monitors apart', twoMonitors('apart'), [EVERY, SPAN, ...BY_NAME]],
    ['a desktop that takes one picture over them', twoMonitors('whole'), [EVERY, SPAN, ...BY_NAME]],
    ['one picture that every monitor shows whole', twoMonitors('single'), [EVERY]],
    ['one monitor: today\'s answer', ONE_MONITOR, null],
    ['one monitor listed', { ...twoMonitors(), monitors: [MONITORS[0]] }, null],
    ['a monitor without a name', { ...twoMonitors(), monitors: [MONITORS[0], { ...MONITORS[1], name: '' }] }, null],
  ];
  for (const name of ['viewer', 'create']) {
    for (const [what, answer, items] of cases) {
      test(`${name}, ${what}`, async () => {
        const page = await PAGES[name]({ screen: answer });
        assert.deepEqual(await menuState(page), items
          ? { haspopup: 'menu', expanded: 'false', items, open: false }
          : { haspopup: null, expanded: null, items: null, open: false });
        if (items) {
          await apply(page).click();
          assert.deepEqual(await menuState(page), { haspopup: 'menu', expanded: 'true', items, open: true });
          const tree = await accessibilityTree(page);
          assert.deepEqual(tree.filter((node) => node.role === 'menu').map((node) => node.name), ['Definir Papel de Parede']);
          assert.deepEqual(tree.filter((node) => node.role === 'menuitem').map((node) => node.name),
            items.map(([, label]) => label));
          // A click elsewhere closes it.
          await page.mouse.click(5, 300);
          assert.equal((await menuState(page)).open, false);
        } else {
          // The button applies at once, as it always did.
          await apply(page).click();
          await waitFor(page, () => window.__calls.length === 1);
          assert.deepEqual(await page.evaluate(() => [window.__calls[0].command, window.__calls[0].keys]),
            ['set_wallpaper', ['filename', 'picture']]);
          assert.deepEqual(await calledSince(page), ['set_wallpaper']);
        }
        assert.deepEqual(await alerts(page), []);
        await page.close();
      });
    }
  }

  test('the download menu and the apply menu close each other', async () => {
    const page = await PAGES.viewer({ screen: twoMonitors() });
    await apply(page).click();
    await page.click('#btnDownload');
    assert.deepEqual([(await menuState(page)).open, await page.locator('#downloadMenu').isVisible()], [false, true]);
    await apply(page).click();
    assert.deepEqual([(await menuState(page)).open, await page.locator('#downloadMenu').isVisible()], [true, false]);
    await page.close();
  });
});

describe('choosing where the picture goes', () => {
  const wp = getWallpaper(VIEWED);
  const viewed = { pattern: wp.pattern, palette: wp.palette, seed: wp.seed, inverted: wp.inverted };

  test('viewer, every monitor: the plan, each monitor\'s canvas in turn, the plan set; the labels and timing', async () => {
    const page = await PAGES.viewer({ screen: twoMonitors(), clock: true });
    const label = async () => ({ text: (await apply(page).textContent()).trim(), disabled: await apply(page).isDisabled() });
    const done = await choose(page, 'applyEach');
    assert.deepEqual(done, {
      plan: { ...viewed, id: VIEWED, filename: `korva-${VIEWED}.png`, spread: 'each', pair: false },
      keys: ['pictures', 'plan'],
      planned: true,
      // Each at its own size and orientation.
      sizes: ['640x360', '360x640'],
      canvasAfterCanvas: true,
    });
    assert.deepEqual(await calledSince(page), ['picture_plan', 'set_wallpaper']);
    assert.deepEqual([await samePainting(page, 0, viewed), await samePainting(page, 1, viewed)], [true, true]);
    assert.deepEqual(await label(), { text: 'Aplicando...', disabled: true });
    await page.evaluate(() => window.__calls.at(-1).resolve('/home/u/.local/share/korva/wallpapers/korva-x.png'));
    for (const [ms, text, disabled] of [[4999, 'Aplicando...', true], [1, 'Aplicado!', true], [2000, 'Definir Papel de Parede', false]]) {
      await page.clock.runFor(ms);
      assert.deepEqual(await label(), { text, disabled });
    }
    // The button is a menu button again, its chevron back.
    assert.deepEqual(await page.evaluate(() => [
      document.querySelector('#btnSetWallpaper .apply-chevron') !== null,
      document.getElementById('btnSetWallpaper').getAttribute('aria-haspopup'),
    ]), [true, 'menu']);
    assert.deepEqual(await alerts(page), []);
    // The browser's pages share the clock: time flows again for the next ones.
    await page.clock.resume();
    await page.close();
  });

  test('viewer, "Claro e escuro": the plan of the pair, every canvas light, then dark', async () => {
    const page = await PAGES.viewer({
      screen: twoMonitors('apart', { darkStylePicture: true }), reply: 'downloads', storage: { 'korva-follow-style': 'on' },
    });
    const done = await choose(page, 'applyEach');
    assert.deepEqual([done.plan, done.sizes, done.canvasAfterCanvas], [
      { ...viewed, id: VIEWED, filename: 'korva-dunes-forest.png', spread: 'each', pair: true },
      ['640x360', '360x640', '640x360', '360x640'],
      true,
    ]);
    assert.deepEqual([
      await samePainting(page, 1, { ...viewed, inverted: true }), await samePainting(page, 3, { ...viewed, inverted: false }),
    ], [true, true]);
    await page.close();
  });

  test('viewer, a span: one canvas over the layout, handed over as each monitor\'s part', async () => {
    const page = await PAGES.viewer({ screen: twoMonitors(), reply: 'downloads' });
    const done = await choose(page, 'applySpan');
    assert.deepEqual([done.plan.spread, done.sizes, done.canvasAfterCanvas], ['span', ['640x360', '360x640'], true]);
    await page.close();
  });

  test('create, one monitor by name: only its picture, at its size, the creation\'s file name', async () => {
    const page = await PAGES.create({ screen: twoMonitors('whole'), reply: 'downloads' });
    const done = await choose(page, 'applyMonitor1');
    assert.deepEqual(done, {
      plan: { ...CREATION, filename: `korva-custom-${CREATION.seed}.png`, spread: 'monitor', monitor: 'DP-2', pair: false },
      keys: ['pictures', 'plan'],
      planned: true,
      // Where the desktop takes one picture, the host plans the layout.
      sizes: ['1000x640'],
      canvasAfterCanvas: true,
    });
    await page.close();
  });

  test('create, apart, one monitor by name: its own portrait picture', async () => {
    const page = await PAGES.create({ screen: twoMonitors('apart'), reply: 'downloads' });
    const done = await choose(page, 'applyMonitor1');
    assert.deepEqual([done.plan.monitor, done.sizes], ['DP-2', ['360x640']]);
    assert.equal(await samePainting(page, 0, CREATION), true);
    await page.close();
  });

  const failures = [
    // what fails, how, the alert, the commands called
    ['picture_plan refuses', (page) => page.evaluate(() => {
      window.__planReply = { ok: false, value: 'não há uma tela chamada "DP-2"; as telas são: HDMI-1' };
    }), 'Erro: não há uma tela chamada "DP-2"; as telas são: HDMI-1', ['picture_plan']],
    ['set_wallpaper refuses', (page) => page.evaluate(() => {
      window.__bridgeReply = { ok: false, value: 'Permission denied (os error 13)' };
    }), 'Erro: Permission denied (os error 13)', ['picture_plan', 'set_wallpaper']],
  ];
  for (const [what, prepare, message, called] of failures) {
    test(`${what}: the error alert, then the menu button as it was`, async () => {
      const page = await PAGES.viewer({ screen: twoMonitors() });
      await prepare(page);
      await apply(page).click();
      await page.click('#applyMonitor1');
      await waitFor(page, () => window.__alerts.length === 1);
      assert.deepEqual(await alerts(page), [{ message, label: 'Aplicando...', disabled: true }]);
      await waitFor(page, () => !document.getElementById('btnSetWallpaper').disabled);
      assert.deepEqual(await calledSince(page), called);
      assert.deepEqual((await menuState(page)).haspopup, 'menu');
      await page.close();
    });
  }
});

describe('downloads over several monitors', () => {
  test('viewer: "Esta tela" is the monitor the window is on; the span is offered', async () => {
    const page = await PAGES.viewer({ screen: twoMonitors(), reply: { ok: true, value: '/home/u/Downloads/x.png' } });
    await page.click('#btnDownload');
    const options = await page.$$eval('#downloadMenu [role="menuitem"]', (items) => items
      .filter((item) => item.checkVisibility()).map((item) => item.textContent.replace(/\s+/g, ' ').trim()));
    assert.deepEqual(options, ['Desktop 3840×2160', 'iPhone 1290×2796', 'Esta tela 360×640', 'Estender por todas as telas 1000×640']);
    assert.equal(await page.locator('#wpResolution').textContent(), '360×640');
    await page.click('#dlSpan');
    await waitFor(page, () => window.__calls.length === 1);
    assert.deepEqual(await page.evaluate(() => [window.__calls[0].command, window.__calls[0].args.filename]),
      ['save_wallpaper', `korva-${VIEWED}-1000x640.png`]);
    await page.close();
  });

  test('create: the download for this monitor and the one over all of them', async () => {
    const page = await PAGES.create({ screen: twoMonitors(), reply: { ok: true, value: '/home/u/Downloads/x.png' } });
    assert.deepEqual(await page.evaluate(() => [document.getElementById('screenHint').textContent,
      document.getElementById('spanHint').textContent, document.getElementById('exportSpan').checkVisibility()]),
    ['360 × 640 px', '1000 × 640 px', true]);
    await page.click('#btnDownloadSpan');
    await waitFor(page, () => window.__calls.length === 1);
    assert.deepEqual(await page.evaluate(() => window.__calls[0].args.filename), `korva-custom-${CREATION.seed}-1000x640.png`);
    await page.close();
  });

  test('one monitor: no download over all of them', async () => {
    const viewer = await PAGES.viewer({ screen: ONE_MONITOR });
    assert.equal(await viewer.locator('#dlSpan').isHidden(), true);
    await viewer.close();
    const create = await PAGES.create({ screen: ONE_MONITOR });
    assert.equal(await create.locator('#exportSpan').isHidden(), true);
    await create.close();
  });
});
