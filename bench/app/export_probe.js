// Page-side timing for bench/app/export.sh, added to every top-frame page by
// the probe library of bench/timing (LD_PRELOAD; never part of the program).
// Posts wall-clock times (ms since the epoch) over the "korvaProbe" channel,
// whose answer says whether the runner's flag file exists. PLAN is replaced
// by the runner: { id: catalogue id to open in the viewer }.
(() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaProbe;
  if (!channel) return;
  const PLAN = __PLAN__;
  const wall = (t) => performance.timeOrigin + t;
  const post = (event, extra) => channel.postMessage(JSON.stringify({ event, ...extra }));
  const path = location.pathname;

  // Straight to the viewer: the home page's 168 thumbnails are not measured here.
  if (path === '/' || path === '/index.html') {
    location.replace(`wallpaper/index.html?id=${PLAN.id}`);
    return;
  }
  if (!path.startsWith('/wallpaper/')) return;

  window.addEventListener('click', (event) => {
    const option = event.target.closest && event.target.closest('[data-size]');
    if (option) post('click', { size: option.dataset.size, at: wall(event.timeStamp) });
  }, true);

  // The export calls toBlob right after drawing: the call marks the end of the
  // render, the callback the end of the PNG encoding.
  let lastBlob = null;
  const toBlob = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function probedToBlob(callback, ...rest) {
    if (this.width * this.height < 1000000) return toBlob.call(this, callback, ...rest);
    const rendered = wall(performance.now());
    const { width, height } = this;
    return toBlob.call(this, (blob) => {
      post('encoded', { width, height, rendered, at: wall(performance.now()), size: blob ? blob.size : 0 });
      lastBlob = blob;
      callback(blob);
      waitAndConvert();
    }, ...rest);
  };

  // Once the runner has seen the file (its flag), time the page's share of the
  // transfer alone on the same PNG: bytes to a number array, and to JSON text.
  async function waitAndConvert() {
    while (!(await post('poll'))) await new Promise((resolve) => setTimeout(resolve, 50));
    const t0 = performance.now();
    const bytes = Array.from(new Uint8Array(await lastBlob.arrayBuffer()));
    const t1 = performance.now();
    const json = JSON.stringify({ bytes, filename: 'x.png' });
    const t2 = performance.now();
    post('convert', { arrayFrom: t1 - t0, json: t2 - t1, jsonLength: json.length });
  }

  window.addEventListener('load', () => {
    requestAnimationFrame(() => requestAnimationFrame(() => post('viewer-ready', { at: wall(performance.now()) })));
  });
})();
