// The ways a page's pixels could reach the native side, timed in the real
// application's web view (bench/app/transport.sh; added by the probe library
// of bench/timing, never part of the program). For the pixels of one
// 3840 x 2160 picture in strips of 1 MiB (the canvas read with getImageData
// each time, as the export does), each road RUNS times:
//   read    getImageData alone, every strip;
//   post    each strip the body of a POST to the private scheme at an address
//           no one takes (the asset service answers it without reading it).
// (The third road once measured, the script bridge's byte strings, is gone
// with the bridge's raw channel; docs/benchmarks.md keeps its figure.)
// Posts { event: 'transport', read, post } (median ms per picture).
(() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaProbe;
  if (!channel || location.pathname !== '/' && location.pathname !== '/index.html') return;
  const RUNS = 5;
  const W = 3840;
  const H = 2160;
  const ROWS = Math.floor((1 << 20) / (W * 4));
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  window.addEventListener('load', () => setTimeout(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = W;
    canvas.height = H;
    const context = canvas.getContext('2d');
    context.fillStyle = '#336699';
    context.fillRect(0, 0, W, H);
    const roads = {
      read: async () => {},
      post: (strip, y) => fetch(`/.transport/${y}`, { method: 'POST', body: strip }),
    };
    const result = { event: 'transport' };
    for (const [name, send] of Object.entries(roads)) {
      const times = [];
      for (let run = 0; run < RUNS; run++) {
        const start = performance.now();
        for (let y = 0; y < H; y += ROWS) {
          const strip = new Uint8Array(context.getImageData(0, y, W, Math.min(ROWS, H - y)).data.buffer);
          await send(strip, y);
        }
        times.push(performance.now() - start);
      }
      result[name] = median(times);
    }
    channel.postMessage(JSON.stringify(result));
  }, 1000));
})();
