// Injected at document start into the real application's pages (through the
// timing probe library, bench/timing) by test_cli_render.sh: the home page
// goes straight on to the page named by PLAN, which then exports with its own
// download buttons, as a click would. PLAN is replaced by the test:
//   { id: catalogue id }                   the viewer's "desktop" download
//   { create: { pattern, palette, light, random } }
//       the create page with Math.random() fixed to `random` (its first seed is
//       trunc(random * 10000)), the pattern, palette and mode clicked, then
//       both of its download buttons (desktop and phone)
// For a viewer plan the page also paints the same picture on a canvas of the
// desktop size and saves WebKit's own encoding of it (toDataURL, lossless) as
// canvas-<id>.png: the canvas's pixels, to hold the application's file against.
(() => {
  const PLAN = __PLAN__;
  const path = location.pathname;
  if (path === '/' || path === '/index.html') {
    location.replace(PLAN.id ? `wallpaper/index.html?id=${PLAN.id}` : 'create/index.html');
    return;
  }
  if (PLAN.create) Math.random = () => PLAN.create.random;
  const click = (element) => element.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  window.addEventListener('load', () => setTimeout(() => {
    if (PLAN.id) {
      click(document.getElementById('dlDesktop'));
      saveCanvasEncoding(PLAN.id);
      return;
    }
    const { pattern, palette, light } = PLAN.create;
    click(document.querySelectorAll('#patternGrid button')[pattern]);
    click(document.querySelectorAll('#paletteSwatches button')[palette]);
    click(document.getElementById(light ? 'modeLight' : 'modeDark'));
    click(document.getElementById('btnDownloadDesktop'));
    click(document.getElementById('btnDownloadMobile'));
  }, 300));

  async function saveCanvasEncoding(id) {
    const { drawPattern, DESKTOP_W, DESKTOP_H } = await import(new URL('/js/engine.js', location.href).href);
    const { getWallpaper } = await import(new URL('/js/wallpapers.js', location.href).href);
    const wp = getWallpaper(id);
    const canvas = document.createElement('canvas');
    canvas.width = DESKTOP_W;
    canvas.height = DESKTOP_H;
    drawPattern(canvas.getContext('2d'), DESKTOP_W, DESKTOP_H, wp.pattern, wp.palette, wp.seed, wp.inverted);
    const url = canvas.toDataURL('image/png');
    // The command's `bytes` form: the file's bytes as a JSON array of numbers.
    const bytes = Array.from(atob(url.slice(url.indexOf(',') + 1)), (c) => c.charCodeAt(0));
    await window.hostBridge.core.invoke('save_wallpaper', { bytes, filename: `canvas-${id}.png` });
  }
})();
