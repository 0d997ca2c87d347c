// Added by the probe library at document start to every top-frame page of the
// application under measurement (bench/targets.mjs). Posts wall-clock times
// (ms since the epoch) taken in the page. PLAN is replaced by the runner:
//   { exportId: catalogue id to export at desktop size after the home page, or null,
//     ownRuns: how many times to time the wallpaper's own draw + encode first,
//     settleMs: pause after each of them }
// Every post resolves to whether the runner has raised its flag (the file is
// complete).
(() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaProbe;
  if (!channel) return;
  const PLAN = __PLAN__;
  const now = () => performance.timeOrigin + performance.now();
  const post = (event, extra) => channel.postMessage(JSON.stringify({ event, page: location.pathname, ...extra }));
  const viewer = location.pathname.startsWith('/wallpaper/');
  const home = !viewer && !location.pathname.startsWith('/create/');

  post('navigation', { at: performance.timeOrigin });
  requestAnimationFrame(() => post('first-frame', { at: now() }));

  if (home) {
    document.addEventListener('DOMContentLoaded', () => {
      const overlay = document.getElementById('loadingOverlay');
      const done = () => {
        post('overlay-hidden', { at: now() });
        requestAnimationFrame(() => post('overlay-hidden-frame', { at: now() }));
        if (PLAN.exportId) setTimeout(() => { location.href = `wallpaper/index.html?id=${PLAN.exportId}`; }, 300);
      };
      if (overlay.classList.contains('hidden')) { done(); return; }
      const observer = new MutationObserver(() => {
        if (!overlay.classList.contains('hidden')) return;
        observer.disconnect();
        done();
      });
      observer.observe(overlay, { attributes: true, attributeFilter: ['class'] });
    });
  }

  if (viewer) {
    // The viewer's picture is drawn by its module before DOMContentLoaded;
    // the frame after it shows it.
    document.addEventListener('DOMContentLoaded', () => requestAnimationFrame(() => post('viewer-frame', { at: now() })));
  }

  if (viewer && PLAN.exportId) {
    window.addEventListener('load', () => setTimeout(() => exportOnce().catch((error) => post('error', { message: String(error) })), 500));
    const exportOnce = async () => {
      // The export's own work first, timed alone: draw on a fresh canvas,
      // encode PNG, as many times as asked; then the export itself.
      const engine = await import(new URL('/js/engine.js', location.href).href);
      const { getWallpaper } = await import(new URL('/js/wallpapers.js', location.href).href);
      const wp = getWallpaper(PLAN.exportId);
      const runs = [];
      for (let r = 0; r < PLAN.ownRuns; r++) {
        const t0 = now();
        const canvas = document.createElement('canvas');
        canvas.width = engine.DESKTOP_W;
        canvas.height = engine.DESKTOP_H;
        engine.drawPattern(canvas.getContext('2d'), canvas.width, canvas.height, wp.pattern, wp.palette, wp.seed, wp.inverted);
        const drawn = now();
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        runs.push({ draw: drawn - t0, encode: now() - drawn, total: now() - t0, size: blob.size });
        await new Promise((resolve) => setTimeout(resolve, PLAN.settleMs));
      }
      const clicked = now();
      document.getElementById('dlDesktop').click();
      post('export-click', { at: clicked, returned: now() });
      while (!(await post('poll'))) await new Promise((resolve) => setTimeout(resolve, 100));
      post('draw-encode', { runs });
    };
  }
})();
