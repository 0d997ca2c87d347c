// What the tests read of a PNG file without decoding it.

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/**
 * Width and height, { width, height }, from the IHDR chunk of a PNG's bytes
 * (any indexable of byte values, at least its first 24); throws when they do
 * not start as a PNG does.
 */
export function pngSize(bytes) {
  const at = (i) => bytes[i];
  const head = (from, to) => Array.from({ length: to - from }, (_, i) => at(from + i));
  if (!SIGNATURE.every((b, i) => at(i) === b)) throw new Error(`not a PNG: starts ${JSON.stringify(head(0, 8))}`);
  if (String.fromCharCode(...head(12, 16)) !== 'IHDR') throw new Error('not a PNG: no IHDR chunk first');
  const u32 = (o) => ((at(o) << 24) | (at(o + 1) << 16) | (at(o + 2) << 8) | at(o + 3)) >>> 0;
  return { width: u32(16), height: u32(20) };
}
