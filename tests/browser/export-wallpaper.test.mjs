// exportWallpaper in Chromium: the browser download when no host bridge is
// present, and the save_wallpaper call through a stand-in bridge otherwise.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { useBrowserSession } from '../support/browser.mjs';
import { openEngineHarness } from './fixtures/engine-harness.mjs';

const PNG_SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

/** Width and height from a PNG's IHDR chunk. */
function pngSize(bytes) {
  assert.deepEqual(Array.from(bytes.slice(0, 8)), PNG_SIGNATURE);
  assert.equal(String.fromCharCode(...bytes.slice(12, 16)), 'IHDR');
  const u32 = (o) => ((bytes[o] << 24) | (bytes[o + 1] << 16) | (bytes[o + 2] << 8) | bytes[o + 3]) >>> 0;
  return [u32(16), u32(20)];
}

// A stand-in bridge installed before any page script: records each call and
// answers as window.bridgeAnswer says.
function installStandInBridge() {
  window.bridgeCalls = [];
  window.bridgeAnswer = { reject: null };
  window.hostBridge = {
    core: {
      invoke(command, args) {
        window.bridgeCalls.push({ command, args });
        if (window.bridgeAnswer.reject !== null) return Promise.reject(window.bridgeAnswer.reject);
        return Promise.resolve('/home/someone/Downloads/' + args.filename);
      },
    },
  };
}

// Counts URL object lifetimes and canvas paints, to see when they happen.
function installSpies() {
  window.urlEvents = [];
  const create = URL.createObjectURL;
  const revoke = URL.revokeObjectURL;
  URL.createObjectURL = (blob) => {
    const url = create(blob);
    window.urlEvents.push({ kind: 'create', url, at: performance.now() });
    return url;
  };
  URL.revokeObjectURL = (url) => {
    window.urlEvents.push({ kind: 'revoke', url, at: performance.now() });
    revoke(url);
  };
  window.fillCount = 0;
  const fill = CanvasRenderingContext2D.prototype.fill;
  CanvasRenderingContext2D.prototype.fill = function countedFill(...args) {
    window.fillCount++;
    return fill.apply(this, args);
  };
}

const session = useBrowserSession();

test('browser branch: a download named as asked, a PNG of the requested size, URL released after 1 s', async () => {
  const page = await openEngineHarness(await session.browser.newPage(), session.server.url, { initScript: installSpies });
  const cases = [
    [1290, 2796, 0, 6, 2718, true, 'korva-hills-toxic-mobile.png'],
    [320, 200, 4, 13, 4669, false, 'korva-arcs-blood-d-desktop.png'],
  ];
  for (const [w, h, pattern, palette, seed, inv, filename] of cases) {
    const downloading = page.waitForEvent('download');
    const drawnBeforeReturn = await page.evaluate(async (args) => {
      window.exporting = window.harness.engine.exportWallpaper(...args);
      const drawn = window.fillCount > 0; // the render is synchronous, before the first await
      await window.exporting;
      window.fillCount = 0;
      return drawn;
    }, [w, h, pattern, palette, seed, inv, filename]);
    assert.ok(drawnBeforeReturn);
    const download = await downloading;
    assert.equal(download.suggestedFilename(), filename);
    assert.deepEqual(pngSize(await readFile(await download.path())), [w, h]);
  }
  await page.waitForFunction(() => window.urlEvents.filter((e) => e.kind === 'revoke').length === 2, null, { timeout: 5000 });
  const events = await page.evaluate(() => window.urlEvents);
  for (const created of events.filter((e) => e.kind === 'create')) {
    const revoked = events.find((e) => e.kind === 'revoke' && e.url === created.url);
    assert.ok(revoked, 'each object URL is released');
    assert.ok(revoked.at - created.at >= 990, `released after ${revoked.at - created.at} ms`);
  }
  await page.close();
});

test('bridge branch: save_wallpaper gets the PNG as typed bytes and the file name, and the export resolves with the saved path', async () => {
  const page = await openEngineHarness(await session.browser.newPage(), session.server.url, {
    initScript: `(${installStandInBridge})(); (${installSpies})();`,
  });
  const result = await page.evaluate(async () => {
    const { engine, sha256 } = window.harness;
    const exports = [];
    for (let k = 0; k < 2; k++) {
      const done = await engine.exportWallpaper(3840, 2160, 3, 9, 1618, false, 'korva-peaks-solar-d-desktop.png');
      const { command, args } = window.bridgeCalls[k];
      const bytes = args.bytes;
      exports.push({
        done,
        command,
        keys: Object.keys(args),
        filename: args.filename,
        // The bridge carries a Uint8Array raw, as it would a plain array of integers 0–255.
        typed: Object.getPrototypeOf(bytes) === Uint8Array.prototype,
        head: Array.from(bytes.slice(0, 24)),
        length: bytes.length,
        digest: await sha256(new Uint8Array(bytes)),
      });
    }
    return { exports, downloads: window.urlEvents.length };
  });
  const [first, second] = result.exports;
  assert.equal(first.done, '/home/someone/Downloads/korva-peaks-solar-d-desktop.png');
  assert.equal(first.command, 'save_wallpaper');
  assert.deepEqual(first.keys, ['bytes', 'filename']);
  assert.equal(first.filename, 'korva-peaks-solar-d-desktop.png');
  assert.ok(first.typed);
  assert.deepEqual(pngSize(first.head), [3840, 2160]);
  assert.ok(first.length > 1000);
  assert.equal(second.digest, first.digest, 'the same wallpaper exports the same bytes');
  assert.equal(result.downloads, 0, 'no browser download when the bridge is present');
  await page.close();
});

test('bridge branch: a rejected save propagates to the caller unchanged', async () => {
  const page = await openEngineHarness(await session.browser.newPage(), session.server.url, { initScript: installStandInBridge });
  const outcome = await page.evaluate(async () => {
    window.bridgeAnswer.reject = 'Could not find Downloads folder';
    try {
      await window.harness.engine.exportWallpaper(320, 200, 1, 6, 3141, true, 'korva-wave-toxic-desktop.png');
      return { rejected: false };
    } catch (err) {
      return { rejected: true, reason: err, calls: window.bridgeCalls.length };
    }
  });
  assert.deepEqual(outcome, { rejected: true, reason: 'Could not find Downloads folder', calls: 1 });
  await page.close();
});
