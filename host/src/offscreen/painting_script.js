// The body of the async function the hidden view calls for each picture
// (offscreen/gtk/hidden_view.cpp), with these arguments:
//   engine       the engine module's address (korva://localhost/js/engine.js)
//   destination  where the picture goes: the job's painted-picture address
//   width, height, pattern, palette, seed, inverted (0 or 1)
// The export's own steps: a canvas of exactly the size, drawPattern, the
// canvas PNG encoder. The data URL comes from the same encoder as the export's
// toBlob, without a round trip of the bytes through the blob store; engines
// without Uint8Array.fromBase64 decode it with fetch.
const {drawPattern} = await import(engine);
const canvas = document.createElement('canvas');
canvas.width = width;
canvas.height = height;
drawPattern(canvas.getContext('2d'), width, height, pattern, palette, seed, inverted !== 0);
const url = canvas.toDataURL('image/png');
canvas.width = 0;
canvas.height = 0;
const prefix = 'data:image/png;base64,';
if (!url.startsWith(prefix)) throw new Error('Não foi possível gerar a imagem PNG.');
const bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(url.slice(prefix.length)) :
                                      new Uint8Array(await (await fetch(url)).arrayBuffer());
const answer = await fetch(destination, {method: 'POST', body: bytes});
if (!answer.ok) throw new Error('a imagem não foi recebida (' + answer.status + ')');
