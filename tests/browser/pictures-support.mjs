// Shared pieces of the browser tests of pictures at device pixels: a page at
// a given device pixel ratio, and page-side probes of which canvases are
// painted.

/**
 * Emulates a screen of `ratio` device pixels to the CSS pixel for `page`, with
 * a viewport of `viewport` and a screen of `screen` CSS pixels; may be called
 * again to change the ratio of a loaded page. Resolves to the CDP session.
 */
export async function emulateScreen(page, ratio, viewport = { width: 800, height: 600 }, screen = viewport) {
  const cdp = await page.context().newCDPSession(page);
  const metrics = (width) => cdp.send('Emulation.setDeviceMetricsOverride', {
    width,
    height: viewport.height,
    deviceScaleFactor: ratio,
    mobile: false,
    screenWidth: screen.width,
    screenHeight: screen.height,
  });
  // Chromium's emulation evaluates media queries again (and reports the
  // ratio's change to their listeners) only when the viewport changes too:
  // one pixel narrower for a moment.
  await metrics(viewport.width - 1);
  await metrics(viewport.width);
  return cdp;
}

/**
 * Runs in the page: whether `canvas` holds a picture. Every picture the engine
 * paints starts with its opaque background over the whole canvas, so a
 * painted canvas is opaque at its centre, and a blank one is transparent.
 */
export function isPainted(canvas) {
  if (canvas.width === 0 || canvas.height === 0) return false;
  const centre = canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
  return centre[3] === 255;
}

/** Waits until every canvas of the page's catalogue (the home page) holds its picture. */
export async function waitForCataloguePainted(page) {
  await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
  await page.waitForFunction(
    `(() => {
      const isPainted = ${isPainted};
      return [...document.querySelectorAll('#featuredHero canvas, .carousel-card canvas')].every(isPainted);
    })()`,
    null,
    { timeout: 60000, polling: 100 },
  );
}
