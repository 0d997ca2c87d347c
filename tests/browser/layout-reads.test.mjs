// The pages never make the engine lay them out in a loop: within one run of
// their scripts (a task, an event, a callback) every read of a box or a
// displayed size comes before any change of a shown canvas's backing store.
// A read after such a change lays the whole page out again (in WebKitGTK it
// did so for every card of the home page). Checked on the home page's first
// pass and the slices after it, a scroll that brings cards near, a resize and
// a change of ratio; on the create page's first paint and a change of ratio;
// on the viewer's first paint and a resize.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowserSession } from '../support/browser.mjs';
import { emulateScreen, waitForCataloguePainted } from './pictures-support.mjs';

const session = useBrowserSession();

// Runs in the page before its scripts: logs, per run of script (up to the
// next microtask checkpoint), "r" for each read of the layout and "w" for
// each change of the backing store of a canvas in the document.
function watchLayout() {
  const runs = [];
  let current = null;
  const note = (kind, what) => {
    if (current === null) {
      current = { log: '', what: [] };
      runs.push(current);
      queueMicrotask(() => { current = null; });
    }
    current.log += kind;
    if (current.what.length < 400) current.what.push(`${kind} ${what}`);
  };
  const label = (element) => element.id || element.closest?.('[data-id]')?.dataset.id || element.tagName;
  const wrapGetter = (proto, name, kind) => {
    const own = Object.getOwnPropertyDescriptor(proto, name);
    Object.defineProperty(proto, name, {
      ...own,
      get() {
        if (this.isConnected) note(kind, `${name} ${label(this)}`);
        return own.get.call(this);
      },
    });
  };
  for (const name of ['clientWidth', 'clientHeight', 'clientTop', 'clientLeft', 'scrollWidth', 'scrollHeight']) {
    wrapGetter(Element.prototype, name, 'r');
  }
  for (const name of ['offsetWidth', 'offsetHeight', 'offsetTop', 'offsetLeft']) {
    wrapGetter(HTMLElement.prototype, name, 'r');
  }
  for (const name of ['getBoundingClientRect', 'getClientRects']) {
    const own = Element.prototype[name];
    Element.prototype[name] = function read(...args) {
      if (this.isConnected) note('r', `${name} ${label(this)}`);
      return own.apply(this, args);
    };
  }
  for (const name of ['width', 'height']) {
    const own = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, name);
    Object.defineProperty(HTMLCanvasElement.prototype, name, {
      ...own,
      set(value) {
        if (this.isConnected) note('w', `${name} ${label(this)}`);
        own.set.call(this, value);
      },
    });
  }
  window.__layoutRuns = runs;
}

// The runs logged since `from` that read the layout after changing a backing
// store, and how many reads and writes were logged in all.
const layoutSince = (page, from = 0) => page.evaluate((start) => {
  const runs = window.__layoutRuns.slice(start);
  return {
    next: window.__layoutRuns.length,
    reads: runs.reduce((n, run) => n + run.log.split('r').length - 1, 0),
    writes: runs.reduce((n, run) => n + run.log.split('w').length - 1, 0),
    interleaved: runs.filter((run) => /w.*r/.test(run.log)).map((run) => run.what.join(', ')),
  };
}, from);

async function open(path, { ratio = 1, viewport = { width: 800, height: 600 } } = {}) {
  const page = await session.browser.newPage();
  await emulateScreen(page, ratio, viewport);
  await page.addInitScript(watchLayout);
  await page.goto(session.server.url + path);
  return page;
}

const settle = (page) => page.waitForTimeout(600);

function assertNoReadAfterWrite(seen, what) {
  assert.deepEqual(seen.interleaved, [], `${what}: runs that read the layout after changing a backing store`);
}

describe('the home page', () => {
  test('its first pass, the slices after it, a scroll and a resize each read all boxes before any backing store changes', async () => {
    const page = await open('index.html');
    await waitForCataloguePainted(page);
    await settle(page);
    const loaded = await layoutSince(page);
    assertNoReadAfterWrite(loaded, 'loading');
    assert.ok(loaded.reads >= 169 && loaded.writes >= 2 * 169, `${loaded.reads} reads, ${loaded.writes} writes`);

    // The last section's carousel scrolled to its end, then the page to the bottom.
    await page.evaluate(() => {
      const carousel = document.querySelector('.section:last-child .carousel');
      carousel.scrollLeft = carousel.scrollWidth;
      window.scrollTo(0, document.body.scrollHeight);
    });
    await settle(page);
    assertNoReadAfterWrite(await layoutSince(page, loaded.next), 'scrolling');

    // A narrower window, then another ratio: pictures painted again.
    const before = await layoutSince(page);
    await page.setViewportSize({ width: 600, height: 500 });
    await settle(page);
    await emulateScreen(page, 2, { width: 600, height: 500 });
    await settle(page);
    await waitForCataloguePainted(page);
    const changed = await layoutSince(page, before.next);
    assertNoReadAfterWrite(changed, 'resizing and a change of ratio');
    assert.ok(changed.writes >= 2 * 168, `the cards sized again: ${changed.writes} writes`);
    await page.close();
  });
});

describe('the create page and the viewer', () => {
  test('the create page reads its previews\' and buttons\' sizes together, on load and on a change of ratio', async () => {
    const page = await open('create/index.html', { viewport: { width: 1280, height: 800 } });
    await settle(page);
    const loaded = await layoutSince(page);
    assertNoReadAfterWrite(loaded, 'loading');
    assert.ok(loaded.writes >= 12, `the buttons sized: ${loaded.writes} writes`);
    await emulateScreen(page, 2, { width: 1280, height: 800 });
    await settle(page);
    const changed = await layoutSince(page, loaded.next);
    assertNoReadAfterWrite(changed, 'a change of ratio');
    assert.ok(changed.writes >= 16, `painted again: ${changed.writes} writes`);
    await page.close();
  });

  test('the viewer reads its size before it sizes its picture, on load and on a resize', async () => {
    const page = await open('wallpaper/index.html?id=arcs-cosmic', { viewport: { width: 1280, height: 800 } });
    await page.waitForFunction(() => !document.body.classList.contains('viewer-pending'));
    await settle(page);
    const loaded = await layoutSince(page);
    assertNoReadAfterWrite(loaded, 'loading');
    await page.setViewportSize({ width: 2000, height: 1200 });
    await settle(page);
    const changed = await layoutSince(page, loaded.next);
    assertNoReadAfterWrite(changed, 'a resize');
    assert.ok(changed.writes >= 1, 'painted again');
    await page.close();
  });
});
