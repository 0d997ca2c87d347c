// The body of the async function the hidden view calls for each picture
// (offscreen/gtk/hidden_view.cpp), with these arguments:
//   handover     the pages' hand-over module's address
//                (korva://localhost/js/handover.js)
//   destination  where the picture goes: the job's painted-picture address
//   width, height, pattern, palette, seed, inverted (0 or 1)
//   pieces       "" for the composition painted over the whole canvas, or the
//                canvas's pieces as JSON (apply/plan.hpp: several monitors)
//   areaX, areaY, areaWidth, areaHeight
//                the rectangle of the canvas that is the picture (a width of
//                0: all of it)
// The picture is painted and handed to the application exactly as the pages
// hand theirs over; once the application has made its file, the picture's
// name goes to the job's address, where the hidden view takes the file. A
// canvas of pieces is kept for the next job when that job paints the same
// canvas (a span cut into one picture per monitor is painted once).
const {handOver, paintCanvas} = await import(handover);
const canvasPieces = pieces === ''
  ? [{pattern, palette, seed, inverted: inverted !== 0,
      frame: {x: 0, y: 0, width, height}, clip: {x: 0, y: 0, width, height}}]
  : JSON.parse(pieces);
const key = JSON.stringify([width, height, canvasPieces]);
const kept = globalThis.korvaKeptCanvas;
let canvas;
if (kept && kept.key === key) {
  canvas = kept.canvas;
} else {
  if (kept) kept.canvas.width = kept.canvas.height = 0;
  globalThis.korvaKeptCanvas = null;
  canvas = paintCanvas({width, height, pieces: canvasPieces});
  globalThis.korvaKeptCanvas = {key, canvas};
}
const {picture, encoded} = await handOver(canvas, areaWidth === 0
  ? {x: 0, y: 0, width, height} : {x: areaX, y: areaY, width: areaWidth, height: areaHeight});
await encoded;
const answer = await fetch(destination, {method: 'POST', body: picture});
if (!answer.ok) throw new Error(await answer.text());
