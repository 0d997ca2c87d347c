// exportWallpaper (js/handover.js) in Chromium: the browser download when no
// host bridge is present; otherwise the pixels handed to a stand-in of the
// host's strips (tests/support/pixel-host.mjs) and the save_wallpaper call
// through a stand-in bridge.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { useBrowserSession } from '../support/browser.mjs';
import { installPixelHost } from '../support/pixel-host.mjs';
import { pngSize } from '../support/png.mjs';
import { openEngineHarness } from './fixtures/engine-harness.mjs';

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
      window.exporting = window.harness.handover.exportWallpaper(...args);
      const drawn = window.fillCount > 0; // the render is synchronous, before the first await
      await window.exporting;
      window.fillCount = 0;
      return drawn;
    }, [w, h, pattern, palette, seed, inv, filename]);
    assert.ok(drawnBeforeReturn);
    const download = await downloading;
    assert.equal(download.suggestedFilename(), filename);
    assert.deepEqual(pngSize(await readFile(await download.path())), { width: w, height: h });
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

test('bridge branch: the pixels go to the host in strips of whole rows, read from the canvas one after another, and save_wallpaper gets the picture\'s name', async () => {
  const page = await openEngineHarness(await session.browser.newPage(), session.server.url, {
    initScript: `(${installPixelHost})(); (${installStandInBridge})(); (${installSpies})();`,
  });
  const result = await page.evaluate(async () => {
    const { engine, handover, sha256 } = window.harness;
    // Each strip read from the canvas, and where the one before stood then.
    const reads = [];
    const getImageData = CanvasRenderingContext2D.prototype.getImageData;
    CanvasRenderingContext2D.prototype.getImageData = function read(x, y, w, h) {
      const host = [...window.__pixelHost.pictures.values()].at(-1);
      reads.push({ y, h, hostRows: host ? host.rows : 0 });
      return getImageData.call(this, x, y, w, h);
    };
    const done = await handover.exportWallpaper(3840, 2160, 3, 9, 1618, false, 'korva-peaks-solar-d-desktop.png');
    CanvasRenderingContext2D.prototype.getImageData = getImageData;
    const { command, args } = window.bridgeCalls[0];
    const picture = window.__pixelHost.pictures.get(args.picture);
    // The canvas's own pixels, drawn again.
    const canvas = document.createElement('canvas');
    canvas.width = 3840;
    canvas.height = 2160;
    const context = canvas.getContext('2d');
    engine.drawPattern(context, 3840, 2160, 3, 9, 1618, false);
    const want = context.getImageData(0, 0, 3840, 2160).data;
    return {
      done,
      command,
      keys: Object.keys(args),
      filename: args.filename,
      size: [picture.width, picture.height],
      opaque: picture.opaque,
      strips: picture.strips,
      reads: reads.slice(0, -1),
      same: (await sha256(picture.pixels)) === (await sha256(want)),
      downloads: window.urlEvents.length,
    };
  });
  assert.equal(result.done, '/home/someone/Downloads/korva-peaks-solar-d-desktop.png');
  assert.equal(result.command, 'save_wallpaper');
  assert.deepEqual(result.keys, ['picture', 'filename']);
  assert.equal(result.filename, 'korva-peaks-solar-d-desktop.png');
  assert.deepEqual(result.size, [3840, 2160]);
  assert.equal(result.opaque, true, 'said to be opaque: the file keeps RGB');
  // About a mebibyte each, top to bottom, the last one the rest.
  assert.equal(result.strips.length, Math.ceil(2160 / 68));
  result.strips.forEach((strip, i) => assert.deepEqual(strip, { first: 68 * i, rows: Math.min(68, 2160 - 68 * i), bytes: 3840 * 4 * Math.min(68, 2160 - 68 * i) }));
  // Each strip is read once the one before has gone to the host: the page
  // holds the canvas, the strip on its way and the one read.
  result.reads.forEach((read, i) => assert.deepEqual(read, { y: 68 * i, h: 68, hostRows: 68 * i }));
  assert.ok(result.same, 'the host got the canvas\'s very pixels');
  assert.equal(result.downloads, 0, 'no browser download when the bridge is present');
  await page.close();
});

test('bridge branch: a strip the host refuses fails the export with its text, and nothing is saved', async () => {
  const page = await openEngineHarness(await session.browser.newPage(), session.server.url, { initScript: installStandInBridge });
  const outcome = await page.evaluate(async () => {
    window.fetch = async () => new Response('a imagem chegou fora de ordem: esperava a linha 0, veio a 68', { status: 422 });
    try {
      await window.harness.handover.exportWallpaper(3840, 2160, 1, 6, 3141, true, 'korva-wave-toxic-desktop.png');
      return { rejected: false };
    } catch (err) {
      return { rejected: true, reason: err.message, calls: window.bridgeCalls.length };
    }
  });
  assert.deepEqual(outcome, { rejected: true, reason: 'a imagem chegou fora de ordem: esperava a linha 0, veio a 68', calls: 0 });
  await page.close();
});

test('bridge branch: a rejected save propagates to the caller unchanged', async () => {
  const page = await openEngineHarness(await session.browser.newPage(), session.server.url, {
    initScript: `(${installPixelHost})(); (${installStandInBridge})();`,
  });
  const outcome = await page.evaluate(async () => {
    window.bridgeAnswer.reject = 'Could not find Downloads folder';
    try {
      await window.harness.handover.exportWallpaper(320, 200, 1, 6, 3141, true, 'korva-wave-toxic-desktop.png');
      return { rejected: false };
    } catch (err) {
      return { rejected: true, reason: err, calls: window.bridgeCalls.length };
    }
  });
  assert.deepEqual(outcome, { rejected: true, reason: 'Could not find Downloads folder', calls: 1 });
  await page.close();
});
