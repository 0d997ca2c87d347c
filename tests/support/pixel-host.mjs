// A stand-in for the application's side of the pixel strips (host/src/pixels):
// run in the page before its scripts (addInitScript), it answers the pages'
// POSTs of /.pixels/NAME/WxH/ROW as the host does (in order, whole rows, 204;
// else 422 with a text) and keeps each picture's pixels, so that a stand-in
// bridge can turn a `picture` or `darkPicture` argument into the PNG the host
// would write (encoded here by the canvas, losslessly: the same pixels).
// window.__holdEncode = true holds the answer to each picture's last strip,
// which the host gives once the file is made, until window.__releaseEncodes().
// window.__pixelHost.log names the picture of each strip, in the order they came.
export function installPixelHost() {
  const pictures = new Map();
  const log = [];
  const realFetch = window.fetch.bind(window);
  const STRIP = /^\/\.pixels\/([\w-]{1,64})\/(\d+)x(\d+)(x3)?\/(\d+)$/;
  window.__holdEncode = false;
  window.__heldEncodes = [];
  window.__releaseEncodes = () => {
    window.__holdEncode = false;
    window.__heldEncodes.splice(0).forEach((run) => run());
  };
  window.fetch = async (input, init) => {
    const url = new URL(typeof input === 'string' ? input : input.url, location.href);
    const match = STRIP.exec(url.pathname);
    if (!match || !init || init.method !== 'POST') return realFetch(input, init);
    const [, name, w, h, opaque, row] = match;
    const [width, height, first] = [Number(w), Number(h), Number(row)];
    const body = new Uint8Array(init.body.buffer, init.body.byteOffset, init.body.byteLength);
    let picture = pictures.get(name);
    if (!picture) {
      picture = { width, height, opaque: Boolean(opaque), rows: 0, strips: [], pixels: new Uint8ClampedArray(width * height * 4) };
      pictures.set(name, picture);
    }
    const rows = body.length / (width * 4);
    if (first !== picture.rows || width !== picture.width || height !== picture.height
        || !Number.isInteger(rows) || rows < 1 || first + rows > height) {
      return new Response('a imagem chegou fora de ordem', { status: 422 });
    }
    log.push(name);
    picture.pixels.set(body, first * width * 4);
    picture.rows += rows;
    picture.strips.push({ first, rows, bytes: body.length });
    if (picture.rows === height && window.__holdEncode) {
      await new Promise((resolve) => window.__heldEncodes.push(resolve));
    }
    return new Response(null, { status: 204 });
  };
  const png = (name) => {
    const picture = pictures.get(name);
    if (!picture || picture.rows !== picture.height) throw new Error(`no whole picture ${name}`);
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d').putImageData(new ImageData(picture.pixels, picture.width, picture.height), 0, 0);
    const url = canvas.toDataURL('image/png');
    return Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), (c) => c.charCodeAt(0));
  };
  window.__pixelHost = {
    pictures,
    log,
    // The call's arguments with the files the host would take for its pictures.
    files(args) {
      const out = { ...args };
      if (typeof args.picture === 'string') out.bytes = png(args.picture);
      if (typeof args.darkPicture === 'string') out.darkBytes = png(args.darkPicture);
      return out;
    },
  };
}
