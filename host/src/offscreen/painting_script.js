// The body of the async function the hidden view calls for each picture
// (offscreen/gtk/hidden_view.cpp), with these arguments:
//   engine       the engine module's address (korva://localhost/js/engine.js)
//   destination  where the picture goes: the job's painted-picture address
//   width, height, pattern, palette, seed, inverted (0 or 1)
// The export's own steps: a canvas of exactly the size, drawPattern, the
// pixels handed to the application in strips, which it encodes as they come
// (handOverPixels, as the pages do); then the picture's name goes to the
// job's address, where the hidden view takes its file.
const {drawPattern, handOverPixels} = await import(engine);
const canvas = document.createElement('canvas');
canvas.width = width;
canvas.height = height;
drawPattern(canvas.getContext('2d'), width, height, pattern, palette, seed, inverted !== 0);
const {picture, encoded} = await handOverPixels(canvas, {opaque: true});
canvas.width = 0;
canvas.height = 0;
await encoded;
const answer = await fetch(destination, {method: 'POST', body: picture});
if (!answer.ok) throw new Error(await answer.text());
