// Shared fixtures of the create page's browser tests: a page with a
// recording engine and hand-over, the stand-in host bridge
// (tests/support/page-bridge.mjs), a controllable random source and a hold
// on PNG encoding.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { eventually, launchBrowser, waitFor } from '../support/browser.mjs';
import { installPageBridge } from '../support/page-bridge.mjs';
import { installPixelHost } from '../support/pixel-host.mjs';
import { startStaticServer } from '../support/static-server.mjs';

const ENGINE_PATH = fileURLToPath(new URL('../../dist/js/engine.js', import.meta.url));
const HANDOVER_PATH = fileURLToPath(new URL('../../dist/js/handover.js', import.meta.url));

// Served in place of js/engine.js: the real engine, with every call of its two
// drawing functions recorded. The clock's time is kept apart, in
// window.__clockTimes as "YYYY-MM-DD HH:MM" (local time), so that a call
// reads the same whenever it ran.
const RECORDING_ENGINE = `
import * as real from './engine.real.js';
export * from './engine.real.js';
const calls = (window.__engineCalls = []);
const times = (window.__clockTimes = []);
const target = (ctx) => ctx.canvas.id || ctx.canvas.width + 'x' + ctx.canvas.height;
const two = (n) => String(n).padStart(2, '0');
export function drawPattern(ctx, ...args) {
  calls.push(['drawPattern', target(ctx), ...args]);
  return real.drawPattern(ctx, ...args);
}
export function drawClockOverlay(ctx, w, h, type, palette, inv, time, ...rest) {
  calls.push(['drawClockOverlay', target(ctx), w, h, type, palette, inv, ...rest]);
  times.push(time.getFullYear() + '-' + two(time.getMonth() + 1) + '-' + two(time.getDate()) + ' '
    + two(time.getHours()) + ':' + two(time.getMinutes()));
  return real.drawClockOverlay(ctx, w, h, type, palette, inv, time, ...rest);
}
`;

// Served in place of js/handover.js: the real one (painting with the recording
// engine), with every export recorded and optionally made to fail.
const RECORDING_HANDOVER = `
import * as real from './handover.real.js';
export * from './handover.real.js';
export function exportWallpaper(...args) {
  window.__engineCalls.push(['exportWallpaper', ...args]);
  const failure = window.__exportFailure;
  if (failure !== undefined) return Promise.reject(failure === 'Error' ? new Error('disk full') : failure);
  return real.exportWallpaper(...args);
}
`;

// Runs in the page before its scripts (serialised by addInitScript).
function installPageFixtures({ random, bridge }) {
  // Math.random answers from a queue while it lasts; the test pushes more.
  window.__randomQueue = [...random];
  const realRandom = Math.random;
  Math.random = () => (window.__randomQueue.length ? window.__randomQueue.shift() : realRandom());

  // PNG encoding can be held until the test releases it: the canvas's own
  // encoder in a browser here, the host's (the stand-in pixel host) with a
  // bridge.
  if (bridge) return;
  window.__holdEncode = false;
  window.__heldEncodes = [];
  const toBlob = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function (callback, ...rest) {
    if (!window.__holdEncode) return toBlob.call(this, callback, ...rest);
    window.__heldEncodes.push(() => toBlob.call(this, callback, ...rest));
  };
  window.__releaseEncodes = () => {
    window.__holdEncode = false;
    window.__heldEncodes.splice(0).forEach((run) => run());
  };
}

/** One browser and one server for a test file. */
export async function startCreateSuite() {
  const server = await startStaticServer();
  const browser = await launchBrowser();
  const engineSource = await readFile(ENGINE_PATH, 'utf8');
  const handoverSource = await readFile(HANDOVER_PATH, 'utf8');

  /**
   * Opens the create page. Options: random (values Math.random returns
   * first), bridge (install the stand-in), record (serve the recording
   * engine), clock (install Playwright's fake clock), theme, screen and kept
   * (the stand-in's screen_info answer and store), storage (local storage
   * entries to start with), query (the page address's, "?code=…").
   */
  async function openCreate({
    random = [], bridge = false, record = true, clock = false, theme, screen = null, kept = null, storage = {},
    query = '',
  } = {}) {
    const page = await browser.newPage();
    const dialogs = [];
    page.on('dialog', async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.accept();
    });
    if (record) {
      const serve = (pattern, body) =>
        page.route(pattern, (route) => route.fulfill({ contentType: 'text/javascript', body }));
      await serve('**/js/engine.js', RECORDING_ENGINE);
      await serve('**/js/engine.real.js', engineSource);
      await serve('**/js/handover.js', RECORDING_HANDOVER);
      await serve('**/js/handover.real.js', handoverSource);
    }
    if (theme !== undefined) await page.addInitScript((t) => localStorage.setItem('korva-theme', t), theme);
    await page.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
    if (bridge) {
      await page.addInitScript(installPixelHost);
      await page.addInitScript(installPageBridge, { screen, reply: 'downloads', kept });
    }
    await page.addInitScript(installPageFixtures, { random, bridge });
    if (clock) await page.clock.install({ time: new Date(2026, 0, 4, 9, 5) });
    await page.goto(server.url + 'create/index.html' + query);
    await waitFor(page, () => document.querySelectorAll('.pattern-btn').length === 6, null,
      { what: 'the create page script' });
    // From here on, fake time moves only when the test moves it.
    if (clock) await page.clock.pauseAt(new Date(2026, 0, 4, 9, 6));
    return { page, dialogs };
  }

  return {
    server,
    browser,
    openCreate,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

export const engineCalls = (page) => page.evaluate(() => window.__engineCalls.map((c) => [...c]));

/**
 * The stand-in bridge's calls but show_download, each without shipping its
 * files to the test: command, argument keys, file names, and of each file
 * whether it is a Uint8Array, its first 24 bytes and its digest (null until
 * it has arrived).
 */
export const invokes = (page) => page.evaluate(() => window.__calls
  .filter((call) => call.command !== 'show_download')
  .map(({ command, keys, args, digest, darkDigest }) => {
    const call = {
      command, keys, filename: args.filename, length: args.bytes.length,
      typed: Object.getPrototypeOf(args.bytes) === Uint8Array.prototype,
      head: Array.from(args.bytes.slice(0, 24)), digest,
    };
    if (args.darkBytes) {
      Object.assign(call, {
        darkFilename: args.darkFilename,
        darkTyped: Object.getPrototypeOf(args.darkBytes) === Uint8Array.prototype,
        darkHead: Array.from(args.darkBytes.slice(0, 24)),
        darkDigest,
      });
    }
    return call;
  }));

/** Waits until `dialogs` (filled by the page's dialog handler) holds `count` messages. */
export function waitForDialogs(dialogs, count) {
  return eventually(() => dialogs.length >= count,
    { what: () => `dialog ${count}; saw ${JSON.stringify(dialogs)}` });
}
