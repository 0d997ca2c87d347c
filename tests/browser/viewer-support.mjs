// Shared pieces of the viewer page's browser tests: one server and one
// browser per file, the stand-in host bridge and a few page-side probes.
import { useBrowserSession, waitFor } from '../support/browser.mjs';
import { installPageBridge } from '../support/page-bridge.mjs';
import { installPixelHost } from '../support/pixel-host.mjs';

/** Starts the server and browser for the calling test file; returns a live handle. */
export function useViewerHarness() {
  const h = useBrowserSession();
  h.viewerUrl = (query = '') => `${h.server.url}wallpaper/index.html${query}`;
  h.homeUrl = () => `${h.server.url}index.html`;
  return h;
}

// Runs in the page before its scripts: alerts are recorded with the apply
// button's state at the moment they appear (the real dialog still opens and
// the test accepts it), after the local storage entries are set.
function instrument({ storage }) {
  for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
  window.__alerts = [];
  const nativeAlert = window.alert.bind(window);
  window.alert = (message) => {
    const button = document.getElementById('btnSetWallpaper');
    window.__alerts.push({
      message: String(message),
      label: button?.textContent,
      disabled: button?.disabled,
    });
    nativeAlert(message);
  };
}

const CLOCK_START = Date.UTC(2026, 0, 5, 12, 0, 0);

/**
 * Opens a page with the instrumentation; dialogs are accepted. With `bridge`,
 * the stand-in host bridge (tests/support/page-bridge.mjs) answers with
 * `reply` (by default the test settles each call), `screen` and `kept`.
 */
export async function openPage(h, {
  bridge = false, reply = null, clock = false, screen = null, kept = null, storage = {},
} = {}) {
  const page = await h.browser.newPage();
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  page.on('pageerror', (error) => console.error(`page error: ${error}`));
  if (bridge) {
    await page.addInitScript(installPixelHost);
    await page.addInitScript(installPageBridge, { screen, reply, kept });
  }
  await page.addInitScript(instrument, { storage });
  if (clock) {
    // Paused: page time moves only when a test runs the clock.
    await page.clock.install({ time: CLOCK_START });
    await page.clock.pauseAt(CLOCK_START + 1000);
  }
  return page;
}

export async function openViewer(h, id, options) {
  const page = await openPage(h, options);
  await page.goto(h.viewerUrl(`?id=${encodeURIComponent(id)}`));
  // Ready once the bar shows (after the screen's facts, when the bridge is there).
  await waitFor(page, () => !document.body.classList.contains('viewer-pending'));
  return page;
}

/**
 * Describes call `index` of the stand-in bridge without shipping the
 * multi-megabyte file to the test: command, argument keys, file name,
 * whether the file is a Uint8Array, PNG size, and whether the decoded pixels
 * equal a fresh drawPattern of `wp`. `key` picks the picture: 'bytes' (with
 * 'filename') or 'darkBytes' (with 'darkFilename').
 */
export async function describeCall(page, index, wp, key = 'bytes') {
  return page.evaluate(async ({ index, wp, key }) => {
    const { command, args, keys } = window.__calls[index];
    const bytes = args[key];
    const filename = key === 'bytes' ? args.filename : args.darkFilename;
    const typed = Object.getPrototypeOf(bytes) === Uint8Array.prototype;
    const png = new Uint8Array(bytes);
    const view = new DataView(png.buffer);
    const width = view.getUint32(16);
    const height = view.getUint32(20);
    let samePicture = null;
    if (wp) {
      const bitmap = await createImageBitmap(new Blob([png], { type: 'image/png' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const decoded = document.createElement('canvas');
      decoded.width = width;
      decoded.height = height;
      const dctx = decoded.getContext('2d');
      dctx.drawImage(bitmap, 0, 0);
      const got = dctx.getImageData(0, 0, width, height).data;
      const { drawPattern } = await import('../js/engine.js');
      const fresh = document.createElement('canvas');
      fresh.width = width;
      fresh.height = height;
      const fctx = fresh.getContext('2d');
      drawPattern(fctx, width, height, wp.pattern, wp.palette, wp.seed, wp.inverted);
      const want = fctx.getImageData(0, 0, width, height).data;
      samePicture = got.length === want.length && got.every((v, i) => v === want[i]);
    }
    return { command, keys, filename, typed, width, height, samePicture };
  }, { index, wp, key });
}

export const apply = (page) => page.locator('#btnSetWallpaper');
export const alerts = (page) => page.evaluate(() => window.__alerts);
