// Page-side timing for bench/app/screen.sh, added to every top-frame page by
// the probe library of bench/timing (LD_PRELOAD; never part of the program).
// Opens the viewer for PLAN.id (replaced by the runner) and posts wall-clock
// times (ms since the epoch) over the "korvaProbe" channel: the clicks on the
// apply button and the menu's options, and for each large picture the end of
// its drawing and of its PNG encoding: with the canvas's own encoder the call
// of toBlob and its callback; with the host's, the first strip read from the
// canvas (getImageData) and the answer to the last strip, which comes with the
// file made (`sent`: the last strip read, after which the next picture may be
// drawn).
(() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaProbe;
  if (!channel) return;
  const PLAN = __PLAN__;
  // Wall-clock time of a performance timestamp, through the current offset
  // between the two clocks.
  const wall = (t) => Date.now() - (performance.now() - t);
  const post = (event, extra) => channel.postMessage(JSON.stringify({ event, ...extra }));
  const path = location.pathname;

  if (path === '/' || path === '/index.html') {
    location.replace(`wallpaper/index.html?id=${PLAN.id}`);
    return;
  }
  if (!path.startsWith('/wallpaper/')) return;

  window.addEventListener('click', (event) => {
    const target = event.target.closest && event.target.closest('#btnSetWallpaper, [data-size]');
    // The time of dispatch: WebKit's event.timeStamp of an X click was seen
    // seconds away from performance.now().
    if (target) post('click', { on: target.id, at: wall(performance.now()) });
  }, true);

  const toBlob = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function probedToBlob(callback, ...rest) {
    if (this.width * this.height < 1000000) return toBlob.call(this, callback, ...rest);
    const rendered = wall(performance.now());
    const { width, height } = this;
    return toBlob.call(this, (blob) => {
      post('encoded', { width, height, rendered, at: wall(performance.now()), size: blob ? blob.size : 0 });
      callback(blob);
    }, ...rest);
  };

  const getImageData = CanvasRenderingContext2D.prototype.getImageData;
  const strips = new Map();  // canvas → its first and last strips' times
  CanvasRenderingContext2D.prototype.getImageData = function probedGetImageData(x, y, w, h) {
    const { canvas } = this;
    if (canvas.width * canvas.height >= 1000000) {
      const t = wall(performance.now());
      if (y === 0) strips.set(`${canvas.width}x${canvas.height}`, { rendered: t });
      if (y + h >= canvas.height) strips.get(`${canvas.width}x${canvas.height}`).sent = t;
    }
    return getImageData.call(this, x, y, w, h);
  };
  const fetchReal = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const match = typeof input === 'string' && /^\/\.pixels\/[\w-]+\/(\d+)x(\d+)(?:x3)?\/(\d+)$/.exec(input);
    const answer = fetchReal(input, init);
    if (!match) return answer;
    const [width, height, row] = match.slice(1).map(Number);
    const rows = init.body.byteLength / (width * 4);
    if (width * height < 1000000 || row + rows < height) return answer;
    const { rendered, sent } = strips.get(`${width}x${height}`);
    return answer.then((response) => {
      post('encoded', { width, height, rendered, sent, at: wall(performance.now()), size: 0 });
      return response;
    });
  };

  window.addEventListener('load', () => {
    const ready = () => {
      if (document.body.classList.contains('viewer-pending')) {
        setTimeout(ready, 50);
        return;
      }
      requestAnimationFrame(() => requestAnimationFrame(() => post('viewer-ready', {
        at: wall(performance.now()),
        resolution: document.getElementById('wpResolution').textContent,
      })));
    };
    ready();
  });
})();
