// Pictures leaving the page. In the application every picture Korva writes
// (a download, apply, the light and dark pair, the command line's renders in
// the hidden view) is painted on a canvas of exactly its size and its pixels
// are handed to the host, which encodes the PNG as they come; in a plain
// browser a download is encoded by the canvas and given to the browser.
//
// Public surface: paintForHost (paint, hand over, empty the canvas; the file
// follows), paintPlanForHost (a canvas of a plan over several monitors, each
// of its rectangles handed over as a picture), paintCanvas and handOver (the
// two halves of that, for the hidden view, which keeps a canvas between
// pictures) and exportWallpaper (a download, either way).

import { drawPattern } from './engine.js';
import { N_ } from './language.js';

// The host takes a painted canvas as strips of whole rows, each the body of a
// POST to PIXELS_PATH + name/WxH/first row (host/src/pixels/strip_address.hpp),
// and encodes each strip as it comes. A strip is about STRIP_BYTES of RGBA.
// A canvas said to be opaque (WxHx3: every picture the engine paints, since
// its background covers the canvas) is kept as RGB.
const PIXELS_PATH = '/.pixels/';
const STRIP_BYTES = 1 << 20;

const OBJECT_URL_LIFETIME_MS = 1000;

async function sendStrip(address, rows) {
  const sending = fetch(address, { method: 'POST', body: rows });
  // The request has its own copy: the strip's memory goes now rather than at
  // the next garbage collection (the largest picture is 133 of them).
  if (rows.buffer.transfer) rows.buffer.transfer(0);
  const answer = await sending;
  if (!answer.ok) throw new Error(await answer.text());
}

// Hands the canvas's pixels to the host, strip after strip: each strip is read
// from the canvas while the one before is on its way and sent once the host
// has taken that one, so neither side holds more than the canvas and a few
// strips. Resolves, once every strip is read (the canvas may then go), with
// { picture, encoded } as paintForHost gives them. With `opaque` the file
// keeps no alpha; a pixel that is not opaque fails it.
// `area` ({ x, y, width, height }, the whole canvas unless given) is the
// rectangle of it that makes the picture.
async function handOverPixels(canvas, { opaque = false, area = null } = {}) {
  const { x, y: top, width, height } = area ?? { x: 0, y: 0, width: canvas.width, height: canvas.height };
  const context = canvas.getContext('2d');
  const picture = crypto.randomUUID();
  const rows = Math.max(1, Math.floor(STRIP_BYTES / (width * 4)));
  const address = `${PIXELS_PATH}${picture}/${width}x${height}${opaque ? 'x3' : ''}/`;
  let sending = null;
  for (let y = 0; y < height; y += rows) {
    const strip = context.getImageData(x, top + y, width, Math.min(rows, height - y)).data;
    if (sending) await sending;
    sending = sendStrip(address + y, strip);
  }
  // The last strip's answer comes with the file.
  return { picture, encoded: sending };
}

// A canvas of w × h with the composition painted on it, before the function
// returns.
function paintedCanvas(w, h, { pattern, palette, seed }, inverted) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  drawPattern(canvas.getContext('2d'), w, h, pattern, palette, seed, inverted);
  return canvas;
}

// The background of a canvas of several paintings, where its monitors leave
// gaps: the file stays opaque.
const GAP_COLOUR = '#000';

/**
 * A canvas of a plan (host/src/apply/plan.hpp): { width, height, pieces },
 * each piece { pattern, palette, seed, inverted, frame, clip } painted over
 * its frame ({ x, y, width, height }) as if the canvas were a picture of the
 * frame's size, and kept inside its clip. Painted before the function
 * returns; frames at whole pixels give each piece exactly the pixels of the
 * same picture painted alone.
 */
export function paintCanvas({ width, height, pieces }) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  context.fillStyle = GAP_COLOUR;
  context.fillRect(0, 0, width, height);
  for (const { pattern, palette, seed, inverted, frame, clip } of pieces) {
    context.save();
    context.beginPath();
    context.rect(clip.x, clip.y, clip.width, clip.height);
    context.clip();
    context.translate(frame.x, frame.y);
    drawPattern(context, frame.width, frame.height, pattern, palette, seed, inverted);
    context.restore();
  }
  return canvas;
}

/** Hands `area` of a painted canvas to the host: { picture, encoded } as paintForHost's. */
export function handOver(canvas, area) {
  return handOverPixels(canvas, { opaque: true, area });
}

/**
 * Paints a canvas of a plan (paintCanvas) and hands each of its `handed`
 * rectangles to the host as a picture, all at once (the host encodes a
 * span's parts side by side rather than one after the other), then empties
 * it once every rectangle is read. Resolves with one { picture, encoded } per
 * rectangle, in order; rejects with the first failure.
 */
export async function paintPlanForHost(plannedCanvas) {
  const canvas = paintCanvas(plannedCanvas);
  try {
    const handed = await Promise.allSettled(plannedCanvas.handed.map((area) => handOver(canvas, area)));
    const failed = handed.find(({ status }) => status === 'rejected');
    if (failed) throw failed.reason;
    return handed.map(({ value }) => value);
  } finally {
    empty(canvas);
  }
}

// Setting a side to 0 lets the canvas's pixels (130 MB at 7680 × 4320) go.
function empty(canvas) {
  canvas.width = 0;
  canvas.height = 0;
}

/**
 * Paints the composition ({ pattern, palette, seed }) at w × h on a canvas of
 * its own, synchronously, before the first await; hands its pixels to the host
 * (the application only) and empties the canvas, so the next picture can be
 * painted while this one's file is made. Resolves then with { picture,
 * encoded }: the name the commands take the file by (`picture`,
 * `darkPicture`), and a promise that resolves once the host has made the
 * file, or rejects with its failure text.
 */
export async function paintForHost(w, h, composition, inverted) {
  const canvas = paintedCanvas(w, h, composition, inverted);
  try {
    return await handOverPixels(canvas, { opaque: true });
  } finally {
    empty(canvas);
  }
}

function encodePng(canvas) {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      // toBlob yields null when the canvas cannot be encoded (e.g. too large).
      if (blob) resolve(blob);
      else reject(new Error(N_('Não foi possível gerar a imagem PNG.')));
    }, 'image/png');
  });
}

/**
 * Downloads the wallpaper (patternIdx, paletteIdx, seed s, inv) at w × h as
 * `filename`; the drawing is done when the call returns. In the application
 * the host writes the file into the Downloads folder (save_wallpaper), and it
 * resolves with the saved file's path; in a plain browser the canvas's own
 * encoder makes the file and the browser downloads it (resolves with
 * nothing). Failures propagate.
 */
export async function exportWallpaper(w, h, patternIdx, paletteIdx, s, inv, filename) {
  const composition = { pattern: patternIdx, palette: paletteIdx, seed: s };
  const bridge = window.hostBridge;
  if (bridge) {
    const { picture, encoded } = await paintForHost(w, h, composition, inv);
    await encoded;
    return bridge.core.invoke('save_wallpaper', { picture, filename });
  }

  const canvas = paintedCanvas(w, h, composition, inv);
  let blob;
  try {
    blob = await encodePng(canvas);
  } finally {
    empty(canvas);
  }
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = filename;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
  return undefined;
}
