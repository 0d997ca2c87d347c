// Added at document start to every top-frame page, in the application (by the
// probe library of bench/timing) and in headless Chromium (by Playwright), by
// bench/pages.mjs. It times each page from its navigation start
// (performance.now()), then goes on to the next: the home page, the viewer,
// the create page, and the home page once more (no longer the process's first
// page: the window and the web process have painted before). PLAN is
// replaced by the runner:
//   { viewerId: catalogue id the viewer shows,
//     draws: [[w, h], ...] sizes of the viewer's wallpaper to time drawPattern at, afterwards,
//     drawRuns: runs of each (the median is kept),
//     random: the value Math.random() gives on the create page (its first seed),
//     pollMs: how often the pictures are looked at,
//     settleMs: pause before the next page }
// Posts { event, page, ... } through the application probe's channel, or
// through the function the runner exposes in Chromium.
(() => {
  const PLAN = __PLAN__;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaProbe;
  const post = (event, extra = {}) => {
    const message = JSON.stringify({ event, page: location.pathname, ...extra });
    if (channel) channel.postMessage(message);
    else if (typeof window.korvaBenchPost === 'function') window.korvaBenchPost(message);
  };
  if (!channel && typeof window.korvaBenchPost !== 'function') return;

  const path = location.pathname;
  const viewer = path.startsWith('/wallpaper/');
  const create = path.startsWith('/create/');
  const home = !viewer && !create;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
  const moduleUrl = (name) => new URL(`/js/${name}`, location.href).href;

  // Every picture the engine paints starts with an opaque background over the
  // whole canvas: a painted canvas is opaque at its centre, a blank one is not.
  const isPainted = (canvas) => canvas.width > 0 && canvas.height > 0
    && canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data[3] === 255;

  // Resolves with the time when every canvas of `canvases` is painted; a
  // painted canvas stays painted, so each poll looks only at those left.
  const allPainted = (canvases) => new Promise((resolve) => {
    let left = [...canvases];
    const poll = () => {
      left = left.filter((canvas) => !isPainted(canvas));
      if (left.length === 0) resolve(performance.now());
      else setTimeout(poll, PLAN.pollMs);
    };
    poll();
  });

  const next = (page) => setTimeout(() => { location.href = new URL(page, location.href).href; }, PLAN.settleMs);

  const failOnError = (promise) => promise.catch((error) => post('error', { message: String(error && (error.stack || error)) }));

  // Which visit of the home page this is, kept for the tab's life.
  const VISIT_KEY = 'korva-bench-home-visits';
  if (home) {
    const visit = Number(sessionStorage.getItem(VISIT_KEY) || 0) + 1;
    sessionStorage.setItem(VISIT_KEY, String(visit));
    document.addEventListener('DOMContentLoaded', () => failOnError((async () => {
      const passDone = performance.now();
      const overlay = document.getElementById('loadingOverlay');
      const hidden = overlay.classList.contains('hidden') ? performance.now() : await new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (!overlay.classList.contains('hidden')) return;
          observer.disconnect();
          resolve(performance.now());
        });
        observer.observe(overlay, { attributes: true, attributeFilter: ['class'] });
      });
      const all = await allPainted(document.querySelectorAll('#featuredHero canvas, .carousel-card canvas'));
      const card = document.querySelector('.carousel-card canvas');
      const navigation = performance.getEntriesByType('navigation')[0];
      if (visit > 1) {
        post('home-again', { hidden, all });
        post('done');
        return;
      }
      post('home', {
        received: navigation ? navigation.responseEnd : NaN, passDone, hidden, all, ratio: window.devicePixelRatio,
        viewport: [window.innerWidth, window.innerHeight], card: [card.width, card.height],
      });
      next(`/wallpaper/index.html?id=${encodeURIComponent(PLAN.viewerId)}`);
    })()));
  }

  if (viewer) {
    document.addEventListener('DOMContentLoaded', () => failOnError((async () => {
      const canvas = document.getElementById('wallpaperCanvas');
      await allPainted([canvas]);
      const shown = await frame();
      // The viewer's wallpaper drawn alone on fresh canvases, with a one-pixel
      // read-back so that an engine that records its drawing paints it.
      await sleep(PLAN.settleMs);
      const { drawPattern } = await import(moduleUrl('engine.js'));
      const { getWallpaper } = await import(moduleUrl('wallpapers.js'));
      const wp = getWallpaper(PLAN.viewerId);
      const draws = [];
      for (const [w, h] of PLAN.draws) {
        const times = [];
        for (let r = 0; r < PLAN.drawRuns; r++) {
          const target = document.createElement('canvas');
          target.width = w;
          target.height = h;
          const ctx = target.getContext('2d');
          const t0 = performance.now();
          drawPattern(ctx, w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
          ctx.getImageData(0, 0, 1, 1);
          times.push(performance.now() - t0);
          target.width = 0;
          target.height = 0;
          await sleep(0);
        }
        times.sort((a, b) => a - b);
        draws.push({ size: [w, h], ms: times[times.length >> 1] });
      }
      post('viewer', { shown, picture: [canvas.width, canvas.height], draws });
      next('/create/index.html');
    })()));
  }

  if (create) {
    // The page's first seed, the same in every run and engine.
    Math.random = () => PLAN.random;
    document.addEventListener('DOMContentLoaded', () => failOnError((async () => {
      await allPainted(document.querySelectorAll('#previewDesktop, #previewMobile, #patternGrid canvas'));
      const shown = await frame();
      post('create', { shown });
      next('/index.html');
    })()));
  }
})();
