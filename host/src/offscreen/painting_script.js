// The body of the async function the hidden view calls for each canvas
// (offscreen/gtk/hidden_view.cpp), with these arguments:
//   handover      the pages' hand-over module's address
//                 (korva://localhost/js/handover.js)
//   width, height, pattern, palette, seed, inverted (0 or 1)
//   pieces        "" for the composition painted over the whole canvas, or the
//                 canvas's pieces as JSON (apply/plan.hpp: several monitors)
//   areas         JSON: each picture's rectangle of the canvas, [x, y, width,
//                 height] (a width of 0: all of it)
//   destinations  JSON: each picture's painted-picture address, in the same order
// The canvas is painted once and each area handed to the application exactly
// as the pages hand theirs over, one after the other while the ones before
// are encoded; once the application has made a picture's file, its name goes
// to its address, in order, where the hidden view takes the file.
const {handOver, paintCanvas} = await import(handover);
const canvasPieces = pieces === ''
  ? [{pattern, palette, seed, inverted: inverted !== 0,
      frame: {x: 0, y: 0, width, height}, clip: {x: 0, y: 0, width, height}}]
  : JSON.parse(pieces);
const canvas = paintCanvas({width, height, pieces: canvasPieces});
const handed = [];
try {
  for (const [x, y, w, h] of JSON.parse(areas)) {
    handed.push(await handOver(canvas, w === 0 ? {x: 0, y: 0, width, height} : {x, y, width: w, height: h}));
  }
} finally {
  canvas.width = canvas.height = 0;
}
const addresses = JSON.parse(destinations);
for (let i = 0; i < handed.length; i++) {
  await handed[i].encoded;
  const answer = await fetch(addresses[i], {method: 'POST', body: handed[i].picture});
  if (!answer.ok) throw new Error(await answer.text());
}
