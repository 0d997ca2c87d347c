// Shared fixtures of the create page's browser tests: a page with a
// recording engine, a stand-in host bridge, a controllable random source and
// a hold on PNG encoding.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../support/browser.mjs';
import { installPixelHost } from '../support/pixel-host.mjs';
import { startStaticServer } from '../support/static-server.mjs';

const ENGINE_PATH = fileURLToPath(new URL('../../dist/js/engine.js', import.meta.url));

// Served in place of js/engine.js: the real engine, with every call of the
// three functions recorded (and exportWallpaper optionally made to fail).
const RECORDING_ENGINE = `
import * as real from './engine.real.js';
export * from './engine.real.js';
const calls = (window.__engineCalls = []);
const target = (ctx) => ctx.canvas.id || ctx.canvas.width + 'x' + ctx.canvas.height;
export function drawPattern(ctx, ...args) {
  calls.push(['drawPattern', target(ctx), ...args]);
  return real.drawPattern(ctx, ...args);
}
export function drawClockOverlay(ctx, ...args) {
  calls.push(['drawClockOverlay', target(ctx), ...args]);
  return real.drawClockOverlay(ctx, ...args);
}
export function exportWallpaper(...args) {
  calls.push(['exportWallpaper', ...args]);
  const failure = window.__exportFailure;
  if (failure !== undefined) return Promise.reject(failure === 'Error' ? new Error('disk full') : failure);
  return real.exportWallpaper(...args);
}
`;

/** Width and height from a PNG's IHDR chunk (bytes as any indexable). */
export function pngSize(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => bytes[i] === b)) return null;
  const u32 = (o) => ((bytes[o] << 24) | (bytes[o + 1] << 16) | (bytes[o + 2] << 8) | bytes[o + 3]) >>> 0;
  return { width: u32(16), height: u32(20) };
}

// Runs in the page before its scripts (serialised by addInitScript).
function installPageFixtures({ random, bridge, screen }) {
  // Math.random answers from a queue while it lasts; the test pushes more.
  window.__randomQueue = [...random];
  const realRandom = Math.random;
  Math.random = () => (window.__randomQueue.length ? window.__randomQueue.shift() : realRandom());

  // PNG encoding can be held until the test releases it: the canvas's own
  // encoder in a browser, the host's (the stand-in pixel host) with a bridge.
  if (!bridge) {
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
    return;
  }
  // Stand-in host bridge: records each call with a digest of its bytes and
  // answers as window.__bridgeMode says: 'resolve', 'hold' or {reject: text}.
  window.__bridgeMode = 'resolve';
  window.__invokes = [];
  // screen_info is answered apart, from `screen` (the reply's value, or a
  // rejection when absent, as from a host without the command), and counted
  // in window.__screenCalls; show_download calls are kept in window.__shows.
  window.__screenCalls = 0;
  window.__shows = [];
  const digestOf = (bytes) => crypto.subtle.digest('SHA-256', Uint8Array.from(bytes))
    .then((d) => Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, '0')).join(''));
  window.hostBridge = {
    core: {
      invoke(command, args) {
        if (command === 'screen_info') {
          window.__screenCalls++;
          return screen ? Promise.resolve(screen) : Promise.reject('Command screen_info not found');
        }
        if (command === 'show_download') {
          window.__shows.push(args);
          return Promise.resolve(null);
        }
        const keys = Object.keys(args).sort();
        // The files the host makes of the pictures handed over as pixels.
        args = window.__pixelHost.files(args);
        const bytes = args.bytes;
        const call = {
          command,
          keys,
          filename: args.filename,
          length: bytes.length,
          // The bridge carries a Uint8Array raw, as it would a plain array of integers 0–255.
          typed: Object.getPrototypeOf(bytes) === Uint8Array.prototype,
          head: Array.from(bytes.slice(0, 24)),
          digest: null,
        };
        if (args.darkBytes) {
          call.darkFilename = args.darkFilename;
          call.darkTyped = Object.getPrototypeOf(args.darkBytes) === Uint8Array.prototype;
          call.darkHead = Array.from(args.darkBytes.slice(0, 24));
          call.darkDigest = null;
          digestOf(args.darkBytes).then((d) => { call.darkDigest = d; });
        }
        window.__invokes.push(call);
        digestOf(bytes).then((d) => { call.digest = d; });
        const mode = window.__bridgeMode;
        return new Promise((resolve, reject) => {
          const path = '/home/user/Downloads/' + args.filename;
          call.answer = { resolve: () => resolve(path), reject };
          if (mode === 'resolve') resolve(path);
          else if (mode && mode.reject !== undefined) reject(mode.reject);
        });
      },
    },
  };
}

/** One browser and one server for a test file. */
export async function startCreateSuite() {
  const server = await startStaticServer();
  const browser = await launchBrowser();
  const engineSource = await readFile(ENGINE_PATH, 'utf8');

  /**
   * Opens the create page. Options: random (values Math.random returns
   * first), bridge (install the stand-in), record (serve the recording
   * engine), clock (install Playwright's fake clock), theme, screen (the
   * stand-in's screen_info answer), storage (local storage entries to start with).
   */
  async function openCreate({
    random = [], bridge = false, record = true, clock = false, theme, screen = null, storage = {},
  } = {}) {
    const page = await browser.newPage();
    const dialogs = [];
    page.on('dialog', async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.accept();
    });
    if (record) {
      await page.route('**/js/engine.js', (route) =>
        route.fulfill({ contentType: 'text/javascript', body: RECORDING_ENGINE }));
      await page.route('**/js/engine.real.js', (route) =>
        route.fulfill({ contentType: 'text/javascript', body: engineSource }));
    }
    if (theme !== undefined) await page.addInitScript((t) => localStorage.setItem('korva-theme', t), theme);
    await page.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
    if (bridge) await page.addInitScript(installPixelHost);
    await page.addInitScript(installPageFixtures, { random, bridge, screen });
    if (clock) await page.clock.install({ time: new Date(2026, 0, 4, 9, 5) });
    await page.goto(server.url + 'create/index.html');
    await until(page, () => document.querySelectorAll('.pattern-btn').length === 6, null,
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

/** Waits, polling from Node (the page's own timers may be faked), until fn() in the page is truthy. */
export async function until(page, fn, arg, { timeout = 20000, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

export const engineCalls = (page) => page.evaluate(() => window.__engineCalls.map((c) => [...c]));
export const invokes = (page) =>
  page.evaluate(() => window.__invokes.map(({ answer, ...call }) => call));

/** Waits until `dialogs` (filled by the page's dialog handler) holds `count` messages. */
export async function waitForDialogs(dialogs, count, timeout = 20000) {
  const deadline = Date.now() + timeout;
  while (dialogs.length < count) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for dialog ${count}; saw ${JSON.stringify(dialogs)}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}
