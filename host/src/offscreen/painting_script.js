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
// The canvas is painted and its areas handed to the application exactly as
// the pages hand theirs over (paintPlanForHost: side by side, while the
// canvases before are encoded); once the application has made a picture's
// file, its name goes to its address, in order, where the hidden view takes
// the file.
const {paintPlanForHost} = await import(handover);
const whole = {x: 0, y: 0, width, height};
const canvasPieces = pieces === ''
  ? [{pattern, palette, seed, inverted: inverted !== 0, frame: whole, clip: whole}]
  : JSON.parse(pieces);
const handed = await paintPlanForHost({
  width, height, pieces: canvasPieces,
  handed: JSON.parse(areas).map(([x, y, w, h]) => (w === 0 ? whole : {x, y, width: w, height: h})),
});
const addresses = JSON.parse(destinations);
for (let i = 0; i < handed.length; i++) {
  await handed[i].encoded;
  const answer = await fetch(addresses[i], {method: 'POST', body: handed[i].picture});
  if (!answer.ok) throw new Error(await answer.text());
}
