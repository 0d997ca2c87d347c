// The wallpaper engine: every picture is computed from four inputs (pattern,
// palette, integer seed, light/dark flag), deterministically. Plain functions
// and constant tables; the one piece of mutable state that shapes a picture is
// the current seed that `noise` reads, set afresh at the start of every render
// (the forest masks kept for speed are a pure function of seed and size).
//
// The engine only draws, on whatever surface it is given: it reads no clock,
// no page and no host (js/handover.js takes the pictures to the host).
// Public surface: drawPattern, drawClockOverlay, screenPictureSize and the
// tables/constants below. Everything else stays private to this module.

import { fill, NC_ } from './language.js';

// ---------------------------------------------------------------------------
// Public constants

export const DESKTOP_W = 3840;
export const DESKTOP_H = 2160;
export const MOBILE_W = 1290;
export const MOBILE_H = 2796;

// The most pixels painted for a screen (7680 × 4320), the pages' one place
// for the limit. The host has it too (the largest picture, and the most
// pixels a picture handed over may have): catalogue.screen_size_matches_pages
// holds the two equal.
export const MAX_SCREEN_PIXELS = 7680 * 4320;

/**
 * The picture size, { w, h }, painted for a monitor of `monitor.width` ×
 * `monitor.height` device pixels: the monitor's own size up to
 * MAX_SCREEN_PIXELS, beyond that its shape at that many pixels (each side at
 * least 1). Null when `monitor` names no size (missing, or sides that are
 * not positive integers).
 */
export function screenPictureSize(monitor) {
  if (!monitor) return null;
  const { width, height } = monitor;
  if (!Number.isInteger(width) || !Number.isInteger(height) || width <= 0 || height <= 0) return null;
  if (width * height <= MAX_SCREEN_PIXELS) return { w: width, h: height };
  const scale = Math.sqrt(MAX_SCREEN_PIXELS / (width * height));
  return { w: Math.max(1, Math.floor(width * scale)), h: Math.max(1, Math.floor(height * scale)) };
}

export const PATTERNS = Object.freeze([
  'flowing-hills',
  'smooth-wave',
  'sand-dunes',
  'mountains',
  'concentric-arcs',
  'desert-dunes',
]);

export const PATTERN_LABELS = Object.freeze(['Colinas', 'Onda', 'Dunas', 'Montanhas', 'Arcos', 'Deserto']);

const palette = (name, colors) => Object.freeze({ name, colors: Object.freeze(colors) });

// Ten colours per ramp, darkest first.
export const PALETTES = Object.freeze([
  palette('Charcoal', ['#000000', '#141414', '#2a2a2a', '#404040', '#595959', '#737373', '#8c8c8c', '#b3b3b3', '#d9d9d9', '#ffffff']),
  palette('Stone', ['#1a1714', '#2c2825', '#3e3a35', '#534e47', '#6b655c', '#857d72', '#9f9688', '#b8b0a3', '#d1c9bd', '#ece6dc']),
  palette('Blue', ['#01052b', '#04137a', '#0825c7', '#0d39ff', '#1552ff', '#2f73ff', '#58a3ff', '#7dc3ff', '#aedfff', '#edf8ff']),
  palette('Sunrise', ['#031c35', '#05284a', '#063862', '#0b4b7a', '#ff5b40', '#ff7240', '#ff9438', '#ffb33f', '#ffd064', '#fff0c8']),
  palette('Fire', ['#1a0000', '#450000', '#7a0000', '#b30000', '#e63900', '#ff6a00', '#ff9500', '#ffb700', '#ffd166', '#fff1c2']),
  palette('Purple', ['#100014', '#22002e', '#3f005a', '#5c0085', '#7a00b3', '#9b1fff', '#b84dff', '#cf88ff', '#e4c2ff', '#f7ebff']),
  palette('Toxic Glow', ['#050807', '#0c1410', '#14221a', '#1e3325', '#2a4d2e', '#3f6b2f', '#5f8a2c', '#86b326', '#b9e83f', '#f6ffe0']),
  palette('Arctic Winter', ['#081018', '#112131', '#1d3348', '#33516a', '#55768f', '#7d9eb5', '#a7c2d3', '#cfe0ea', '#e8f0f5', '#ffffff']),
  palette('Neon Horizon', ['#13051a', '#290d3a', '#3c1259', '#3b2285', '#2b42b0', '#1d6cd4', '#2ca1e8', '#59cef2', '#94f2f7', '#e0fbfd']),
  palette('Solar Flare', ['#1f0505', '#3a0d0d', '#611111', '#871c26', '#ab3037', '#cb4f41', '#e6744a', '#f79d5c', '#fcc579', '#fdf2a6']),
  palette('Deep Forest', ['#051214', '#0b2426', '#123a39', '#18524c', '#226b5d', '#32856c', '#49a07a', '#68ba89', '#91d49d', '#c3ebd0']),
  palette('Cosmic Blush Nebula', ['#120414', '#260824', '#3f0f3d', '#5c1a5c', '#7a2a7a', '#a33a86', '#c85b98', '#e98fb6', '#ffd0dd', '#fff1f6']),
  palette('Ocean Depths', ['#020c1b', '#0a1628', '#0f2847', '#0d3b6e', '#0e5a8a', '#1a7fa0', '#30a5b8', '#5eccc5', '#96ead8', '#d4fff2']),
  palette('Blood Moon', ['#000000', '#0f0000', '#1f0000', '#330000', '#4d0000', '#6b0000', '#880000', '#a50000', '#c40000', '#e60000']),
]);

// ---------------------------------------------------------------------------
// Colour ramps. Two string forms reach the drawing surface: a palette entry as
// stored ("#rrggbb") or an interpolated "rgb(r,g,b)" without spaces.

const LAST_COLOR = 9;

function hexChannels(c) {
  return [parseInt(c.slice(1, 3), 16), parseInt(c.slice(3, 5), 16), parseInt(c.slice(5, 7), 16)];
}

// Math.round is exactly "nearest, halves towards +infinity" (2.5 → 3,
// −2.5 → −2); Math.floor(v + 0.5) would misround 0.49999999999999994.
function lerpColor(c1, c2, t) {
  const a = hexChannels(c1);
  const b = hexChannels(c2);
  const r = Math.round(a[0] + (b[0] - a[0]) * t);
  const g = Math.round(a[1] + (b[1] - a[1]) * t);
  const bl = Math.round(a[2] + (b[2] - a[2]) * t);
  return `rgb(${r},${g},${bl})`;
}

function getColor(pal, t, inv) {
  const colors = PALETTES[pal].colors;
  const ct = inv ? 1 - t : t;
  const idx = ct * LAST_COLOR;
  const i = Math.floor(idx);
  const f = idx - i;
  if (i >= LAST_COLOR) return colors[LAST_COLOR];
  if (i < 0) return colors[0];
  return lerpColor(colors[i], colors[i + 1], f);
}

function getBgColor(pal, inv) {
  return PALETTES[pal].colors[inv ? LAST_COLOR : 0];
}

// ---------------------------------------------------------------------------
// Randomness: a seeded 32-bit generator drawn in a fixed order, and value
// noise keyed by the current seed. Nothing else in the engine is random.

function mulberry32(seed) {
  let a = seed | 0; // truncate to 32 bits, two's complement kept
  return function rng() {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), a | 1);
    t = (t + Math.imul(t ^ (t >>> 7), t | 61)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

let currentSeed = 0;

const NOISE_FREQ = 127.1;
const NOISE_SEED_SHIFT = 0.01;
const NOISE_SCALE = 43758.5453;

function latticeValue(ix) {
  const v = Math.sin(ix * NOISE_FREQ + currentSeed * NOISE_SEED_SHIFT) * NOISE_SCALE;
  return v - Math.floor(v);
}

function noise(x) {
  const ix = Math.floor(x);
  const fx = x - ix;
  const t = fx * fx * (3 - 2 * fx);
  const a = latticeValue(ix);
  const b = latticeValue(ix + 1);
  return a + (b - a) * t;
}

const FBM_LACUNARITY = 2.1;

function fbm(x, octaves = 4) {
  let val = 0;
  let amp = 0.5;
  let freq = 1;
  for (let o = 0; o < octaves; o++) {
    val += amp * noise(x * freq);
    amp *= 0.5;
    freq *= FBM_LACUNARITY;
  }
  return val;
}

// ---------------------------------------------------------------------------
// Pattern 0: five ridges far to near, the four nearer ones covered in pines.
// Landscape (w > h) and portrait targets use different constants.

const HILLS_LAYERS = 5;
const HILLS_FAR_LAYERS = 2;
const HILLS_MIN_RIDGE_STEP = 4;
const HILLS_RIDGE_DIVISIONS = 120;
const HILLS_FAR_OCTAVES = 10;
const HILLS_NEAR_OCTAVES = 8;
const HILLS_FAR_PHASE = 4.5;
const HILLS_NEAR_PHASE = 2.1;
const HILLS_ROW_MARGIN = 20; // rows whose foot lies further below the bottom edge are skipped
const HILLS_TREE_STEP = 0.35; // column spacing, fraction of the base tree width
const HILLS_ROW_STEP = 0.22; // row spacing, fraction of the base tree height
const HILLS_HEIGHT_SPREAD = 0.2;

const HILLS_DESKTOP = Object.freeze({
  spacingFactor: 0.4,
  mountainFreq: 4.5,
  mountainAmplitude: 0.32,
  mountainDrop: 0.12,
  hillFreq: 2.5,
  hillAmplitude: 0.16,
  hillDrop: 0.01,
  treeWidthBase: 0.045, // × h
  firstLayerRows: 3,
  rowsBase: 5,
  scaleMin: 0.65,
  scaleSpread: 1.1,
  widthScaleCap: 1.1,
});

const HILLS_PORTRAIT = Object.freeze({
  spacingFactor: 0.33,
  mountainFreq: 2.5,
  mountainAmplitude: 0.12,
  mountainDrop: 0.05,
  hillFreq: 1.5,
  hillAmplitude: 0.06,
  hillDrop: 0.02,
  treeWidthBase: 0.12, // × w
  firstLayerRows: 1,
  rowsBase: 2,
  scaleMin: 0.8,
  scaleSpread: 0.4,
  widthScaleCap: Infinity,
});

const HILLS_TREE_WIDTH_PER_LAYER = 0.004;

function drawFlowingHills(ctx, w, h, pal, rng, inv) {
  const k = w > h ? HILLS_DESKTOP : HILLS_PORTRAIT;
  // The ridges follow the noise only; the trees take every draw of the render.
  const ridges = [];
  for (let i = 0; i < HILLS_LAYERS; i++) ridges.push(ridgeSamples(w, h, i, k));
  const masks = forestMasks(ctx, w, h, ridges, k, rng);

  for (let i = 0; i < HILLS_LAYERS; i++) {
    const colour = getColor(pal, ((i + 1) / HILLS_LAYERS) * 0.85 + 0.1, inv);
    ctx.fillStyle = colour;
    fillRidge(ctx, w, h, ridges[i]);
    if (i === 0) continue; // the farthest ridge stays bare
    if (masks) paintMask(ctx, masks, i, colour);
    else drawForest(ctx, w, h, i, ridges[i], k, rng);
  }
}

function ridgeStep(w) {
  return Math.max(HILLS_MIN_RIDGE_STEP, Math.round(w / HILLS_RIDGE_DIVISIONS));
}

// The y of layer i's outline at x = 0, step, 2 × step, … (the last sample may
// lie beyond the right edge).
function ridgeSamples(w, h, i, k) {
  const far = i < HILLS_FAR_LAYERS;
  const freq = far ? k.mountainFreq : k.hillFreq;
  const phase = i * (far ? HILLS_FAR_PHASE : HILLS_NEAR_PHASE);
  const octaves = far ? HILLS_FAR_OCTAVES : HILLS_NEAR_OCTAVES;
  const amplitude = far ? k.mountainAmplitude : k.hillAmplitude;
  const drop = h * (far ? k.mountainDrop : k.hillDrop);
  const baseY = h * (0.5 + (i / HILLS_LAYERS) * k.spacingFactor);
  const step = ridgeStep(w);
  const ridgeY = [];
  for (let x = 0; x <= w + step; x += step) {
    ridgeY.push(baseY + fbm((x / w) * freq + phase, octaves) * h * amplitude - drop);
  }
  return ridgeY;
}

function fillRidge(ctx, w, h, ridgeY) {
  const step = ridgeStep(w);
  ctx.beginPath();
  ctx.moveTo(0, h);
  ridgeY.forEach((y, n) => ctx.lineTo(n * step, y));
  ctx.lineTo(w, h);
  ctx.lineTo(0, h);
  ctx.closePath();
  ctx.fill();
}

// Layer i's base tree width: landscape trees scale with the height, portrait
// ones with the width.
function baseTreeWidth(w, h, i, k) {
  return (w > h ? h : w) * (k.treeWidthBase + i * HILLS_TREE_WIDTH_PER_LAYER);
}

// Layer i's rows of pines on its ridge, in the current fill colour.
function drawForest(ctx, w, h, i, ridgeY, k, rng) {
  const treeWidth = baseTreeWidth(w, h, i, k);
  const baseTreeHeight = treeWidth * (1 + rng() * HILLS_HEIGHT_SPREAD);
  const stepX = treeWidth * HILLS_TREE_STEP;
  const rowStep = baseTreeHeight * HILLS_ROW_STEP;
  const rowsDown = i === 1 ? k.firstLayerRows : k.rowsBase + (HILLS_LAYERS - i);
  const n = ridgeY.length;

  // A running sum, not a multiple of stepX: the column count follows it.
  for (let x = 0; x <= w; x += stepX) {
    const ptIndex = Math.floor((x / w) * (n - 1));
    const anchorY = ptIndex < n ? ridgeY[ptIndex] : ridgeY[n - 1];
    for (let row = 0; row < rowsDown; row++) {
      const currentBottomY = anchorY + row * rowStep;
      if (currentBottomY > h + HILLS_ROW_MARGIN) continue; // no draws for a skipped row
      const scale = k.scaleMin + rng() * k.scaleSpread;
      const currentX = x + (rng() - 0.5) * (stepX * 0.5);
      const currentWidth = treeWidth * Math.min(scale, k.widthScaleCap);
      const currentHeight = baseTreeHeight * scale;
      drawPineTree(ctx, currentX, currentBottomY, currentWidth, currentHeight, rng);
    }
  }
}

// ---------------------------------------------------------------------------
// Forest masks. Some two thousand pines of 31 fills each make a hills render
// cost the same at any landscape size, and a pattern's catalogue entries share
// one seed: only the colours differ between them. So on a canvas, small
// targets paint each layer's forest once per (seed, size), with the very same
// fills, in opaque black on a transparent mask, and every render of that seed
// and size fills its trees by tinting the mask with the layer's colour. The
// mask keeps the coverage that the separate fills pile up, so the picture
// stays within a few levels of painting every fill on the target; a render
// that finds its masks cached makes no draws for the trees, which come from
// the draws that made them. Larger targets, targets with tiny trees and
// surfaces that are not canvases are painted fill by fill.

const FOREST_MASK_MAX_PIXELS = 640 * 400; // create-page previews and smaller
// Below this width of the first tree layer's base tree (px) the trees overlap
// so densely that the mask's rounding drifts from the separate fills by more
// than a few levels (28 levels at 120 × 75); at 320 × 200 it is 9.8 px.
const FOREST_MASK_MIN_TREE_WIDTH = 9.5;
const FOREST_MASK_ENTRIES = 4; // (seed, size) pairs kept, least recently used dropped
const forestMaskCache = new Map();
let forestMasksEnabled = true;

function canComposite(ctx) {
  return typeof ctx.drawImage === 'function' && (typeof OffscreenCanvas === 'function' || typeof document === 'object');
}

function newCanvasContext(w, h) {
  const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(w, h) : document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  // Read back by drawImage only: kept in memory, never on a GPU.
  return canvas.getContext('2d', { willReadFrequently: true });
}

// The masks of layers 1–4 and a scratch surface to tint them on, or null when
// this render paints its trees fill by fill.
function forestMasks(ctx, w, h, ridges, k, rng) {
  if (!forestMasksEnabled || !Number.isInteger(w) || !Number.isInteger(h) || w <= 0 || h <= 0) return null;
  if (w * h > FOREST_MASK_MAX_PIXELS || !canComposite(ctx)) return null;
  if (baseTreeWidth(w, h, 1, k) < FOREST_MASK_MIN_TREE_WIDTH) return null;
  const key = `${String(currentSeed)} ${w}x${h}`;
  let entry = forestMaskCache.get(key);
  if (entry) {
    forestMaskCache.delete(key); // re-inserted below as the most recent
  } else {
    const layers = [null];
    for (let i = 1; i < HILLS_LAYERS; i++) {
      const mask = newCanvasContext(w, h);
      mask.fillStyle = '#000000';
      drawForest(mask, w, h, i, ridges[i], k, rng);
      layers.push(mask.canvas);
    }
    entry = { layers, scratch: newCanvasContext(w, h) };
    if (forestMaskCache.size >= FOREST_MASK_ENTRIES) forestMaskCache.delete(forestMaskCache.keys().next().value);
  }
  forestMaskCache.set(key, entry);
  return entry;
}

function paintMask(ctx, masks, i, colour) {
  const tint = masks.scratch;
  tint.globalCompositeOperation = 'copy';
  tint.drawImage(masks.layers[i], 0, 0);
  tint.globalCompositeOperation = 'source-in';
  tint.fillStyle = colour;
  tint.fillRect(0, 0, tint.canvas.width, tint.canvas.height);
  ctx.drawImage(tint.canvas, 0, 0);
}

const PINE_SEGMENTS = 30;
const PINE_TRUNK_HALF_WIDTH = 0.08;
const PINE_TRUNK_HEIGHT = 0.15;
const PINE_APEX_DROP = 0.45;
const PINE_BASE_OVERHANG = 0.22;
const PINE_JITTER = 0.08;

// A trunk and 30 stacked jittered triangles in the current fill colour;
// draws exactly 60 values.
function drawPineTree(ctx, x, bottomY, width, height, rng) {
  ctx.save();
  const trunkLeft = x - width * PINE_TRUNK_HALF_WIDTH;
  const trunkRight = x + width * PINE_TRUNK_HALF_WIDTH;
  const trunkTop = bottomY - height * PINE_TRUNK_HEIGHT;
  ctx.beginPath();
  ctx.moveTo(trunkLeft, bottomY);
  ctx.lineTo(trunkLeft, trunkTop);
  ctx.lineTo(trunkRight, trunkTop);
  ctx.lineTo(trunkRight, bottomY);
  ctx.closePath();
  ctx.fill();

  const jitterRange = width * PINE_JITTER;
  for (let s = 0; s < PINE_SEGMENTS; s++) {
    const t = s / (PINE_SEGMENTS - 1);
    const topY = bottomY - height + height * t * PINE_APEX_DROP;
    const currBottomY = bottomY - height + height * (t + PINE_BASE_OVERHANG);
    const currWidth = width * (0.25 + t * 0.75);
    const jitterL = (rng() - 0.5) * jitterRange;
    const jitterR = (rng() - 0.5) * jitterRange;
    ctx.beginPath();
    ctx.moveTo(x, topY);
    ctx.lineTo(x - currWidth / 2 + jitterL, currBottomY);
    ctx.lineTo(x + currWidth / 2 + jitterR, currBottomY);
    ctx.closePath();
    ctx.fill();
  }
  ctx.restore();
}

// ---------------------------------------------------------------------------
// Pattern 1: nested bell-shaped swells around one centre, largest first.

const WAVE_STEPS = 120;
const WAVE_MICRO_OCTAVES = 3;
const WAVE_MICRO_AMPLITUDE = 0.008;

function drawSmoothWave(ctx, w, h, pal, rng, inv) {
  const layers = 8 + Math.trunc(rng() * 5);
  const centerX = w * (0.45 + rng() * 0.1);
  const baseY = h * (0.75 + rng() * 0.08);

  for (let i = layers; i >= 0; i--) {
    const t = i / layers;
    const spread = h * (0.8 + t * 1.8);
    const peakH = h * (0.05 + t * 0.3);
    const skew = rng() * 0.2 - 0.1;

    ctx.beginPath();
    ctx.moveTo(0, h);
    ctx.lineTo(0, baseY + peakH * 0.5);
    for (let s = 0; s <= WAVE_STEPS; s++) {
      const x = (s / WAVE_STEPS) * w;
      const dist = (x - centerX) / spread;
      const bell = Math.exp(-dist * dist * 0.4);
      const asymmetry = 1 + skew * dist;
      const wave = bell * peakH * asymmetry;
      const micro = fbm((x / h) * 2 + i * 1.4, WAVE_MICRO_OCTAVES) * h * WAVE_MICRO_AMPLITUDE;
      ctx.lineTo(x, baseY - wave + micro);
    }
    ctx.lineTo(w, h);
    ctx.closePath();
    ctx.fillStyle = getColor(pal, 0.1 + (1 - t) * 0.8, inv);
    ctx.fill();
  }
}

// ---------------------------------------------------------------------------
// Pattern 2: horizontal sine ridges, far first.

const SAMPLE_STEP = 2; // px, dunes and mountains
const DUNES_OCTAVES = 3;
const DUNES_AMPLITUDE = 0.05;

function drawSandDunes(ctx, w, h, pal, rng, inv) {
  const layers = 7 + Math.trunc(rng() * 5);

  for (let i = 0; i < layers; i++) {
    const t = (i + 1) / layers;
    const baseY = h * (0.55 + t * 0.35);
    const freq = 0.5 + rng() * 0.8;
    const phase = rng() * 10;

    ctx.beginPath();
    for (let x = 0; x <= w; x += SAMPLE_STEP) {
      const nx = x / h; // normalised by the height, not the width
      const wave = Math.sin(nx * Math.PI * freq + phase) * h * DUNES_AMPLITUDE;
      const n = fbm(nx * 0.8 + i * 2.1, DUNES_OCTAVES) * h * DUNES_AMPLITUDE;
      const y = baseY + wave + n;
      if (x === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.lineTo(w, h);
    ctx.lineTo(0, h);
    ctx.closePath();
    ctx.fillStyle = getColor(pal, t * 0.8 + 0.15, inv);
    ctx.fill();
  }
}

// ---------------------------------------------------------------------------
// Pattern 3: ranges of two or three peaks, far first, with a jagged crest.

const MOUNTAINS_OVERHANG = 2; // px beyond the left, right and bottom edges
const MOUNTAINS_MICRO_OCTAVES = 3;
const MOUNTAINS_MICRO_AMPLITUDE = 0.008;

function drawMountains(ctx, w, h, pal, rng, inv) {
  const layers = 5 + Math.trunc(rng() * 3);

  for (let i = 0; i < layers; i++) {
    const t = (i + 1) / layers;
    const baseY = h * (0.55 + t * 0.35);
    const peakCount = 2 + Math.trunc(rng() * 2);
    const offset = rng() * 50;

    const peaks = [];
    for (let p = 0; p < peakCount; p++) {
      const cx = w * (0.1 + rng() * 0.8);
      const peakH = h * (0.1 + rng() * 0.15) * (1 - i * 0.08);
      const width = h * (0.6 + rng() * 0.6);
      peaks.push({ cx, peakH, width });
    }

    ctx.beginPath();
    ctx.moveTo(-MOUNTAINS_OVERHANG, h + MOUNTAINS_OVERHANG);
    for (let x = -MOUNTAINS_OVERHANG; x <= w + MOUNTAINS_OVERHANG; x += SAMPLE_STEP) {
      let y = baseY;
      for (const peak of peaks) {
        const dist = Math.abs(x - peak.cx);
        if (dist < peak.width) {
          const rise = 1 - dist / peak.width;
          const sharpness = 1.3 + rng() * 0.3; // fresh per sample and peak: a rough crest
          const peakY = Math.pow(rise, sharpness) * peak.peakH;
          y = Math.min(y, baseY - peakY);
        }
      }
      const micro = fbm((x / h) * 1.5 + i * 2.3 + offset, MOUNTAINS_MICRO_OCTAVES) * h * MOUNTAINS_MICRO_AMPLITUDE;
      ctx.lineTo(x, y + micro);
    }
    ctx.lineTo(w + MOUNTAINS_OVERHANG, h + MOUNTAINS_OVERHANG);
    ctx.closePath();
    ctx.fillStyle = getColor(pal, t * 0.8 + 0.12, inv);
    ctx.fill();
  }
}

// ---------------------------------------------------------------------------
// Pattern 4: a rising sun of discs centred half a height below the bottom.

const ARCS_MIN_RINGS = 14;
const ARCS_RING_SPREAD = 6;
const ARCS_ORIGIN_DEPTH = 1.5; // × h

function drawConcentricArcs(ctx, w, h, pal, rng, inv) {
  const maxR = h;
  const originX = w * (0.45 + rng() * 0.1);
  const originY = h * ARCS_ORIGIN_DEPTH;
  const rings = ARCS_MIN_RINGS + Math.trunc(rng() * ARCS_RING_SPREAD);

  for (let i = rings; i >= 0; i--) {
    const t = i / rings;
    const r = maxR * t;
    ctx.beginPath();
    ctx.arc(originX, originY, r, 0, Math.PI * 2);
    ctx.closePath();
    ctx.fillStyle = getColor(pal, 0.1 + (1 - t) * 0.8, inv);
    ctx.fill();
  }
}

// ---------------------------------------------------------------------------
// Pattern 5: fifteen free-hand Bézier scribbles across the lower half; the
// only stroked pattern. Widths are in target pixels and do not scale.

const SCRIBBLE_STROKES = 15;
const SCRIBBLE_SEGMENTS = 10;
const SCRIBBLE_MAX_WIDTH = 3;

function drawDesertDunes(ctx, w, h, pal, rng, inv) {
  for (let i = 0; i < SCRIBBLE_STROKES; i++) {
    const t = i / SCRIBBLE_STROKES;
    ctx.beginPath();
    let x = w * rng();
    let y = h * (0.5 + rng() * 0.5);
    ctx.moveTo(x, y);
    for (let j = 0; j < SCRIBBLE_SEGMENTS; j++) {
      // Six draws per segment, in this order.
      x += (rng() - 0.5) * w;
      y += (rng() - 0.4) * h * 0.2;
      const cp1y = h * (0.5 + rng() * 0.5);
      const cp2y = h * (0.5 + rng() * 0.5);
      const cp1x = w * rng();
      const cp2x = w * rng();
      ctx.bezierCurveTo(cp1x, cp1y, cp2x, cp2y, x, y);
    }
    ctx.strokeStyle = getColor(pal, t, inv);
    ctx.lineWidth = rng() * SCRIBBLE_MAX_WIDTH;
    ctx.stroke();
  }
}

// ---------------------------------------------------------------------------
// Dispatch

const RENDERERS = Object.freeze({
  'flowing-hills': drawFlowingHills,
  'smooth-wave': drawSmoothWave,
  'sand-dunes': drawSandDunes,
  mountains: drawMountains,
  'concentric-arcs': drawConcentricArcs,
  'desert-dunes': drawDesertDunes,
});

/**
 * Paints the wallpaper (patternIdx, paletteIdx, seed s, inv) onto ctx at
 * w × h. A pattern index outside 0–5 paints only the background.
 */
export function drawPattern(ctx, w, h, patternIdx, paletteIdx, s, inv = false) {
  currentSeed = s;
  const rng = mulberry32(s);
  ctx.fillStyle = getBgColor(paletteIdx, inv);
  ctx.fillRect(0, 0, w, h);
  const key = PATTERNS[patternIdx];
  if (typeof key === 'string' && Object.hasOwn(RENDERERS, key)) {
    RENDERERS[key](ctx, w, h, paletteIdx, rng, inv);
  }
}

// The tests observe nearly everything through drawPattern on a recording
// surface (colours set, coordinates drawn). Three routines have properties
// over their whole domain that no drawing can show (noise continuity and its
// flat slope at lattice points, fbm's bound, lerpColor outside [0, 1]); only
// those are reachable, through this non-enumerable property, so the module's
// exports stay exactly the public surface.
Object.defineProperty(drawPattern, 'internalsForTests', {
  value: Object.freeze({
    lerpColor,
    noise,
    fbm,
    // Off: every picture painted fill by fill, the reference that the
    // picture-difference check compares the faster paths against.
    setOptimised(on) {
      forestMasksEnabled = Boolean(on);
    },
  }),
});

// ---------------------------------------------------------------------------
// Lock-screen clock overlay (create page previews only).

// The date's words, Sunday and January first, and the date line made from
// them, in Brazilian Portuguese (Korva's own language); a page that speaks
// another passes its translations (the catalogues find them by NC_).
const WEEKDAYS = Object.freeze([
  NC_('weekday', 'Domingo'), NC_('weekday', 'Segunda'), NC_('weekday', 'Terça'), NC_('weekday', 'Quarta'),
  NC_('weekday', 'Quinta'), NC_('weekday', 'Sexta'), NC_('weekday', 'Sábado'),
]);
const MONTHS = Object.freeze([
  NC_('month', 'Janeiro'), NC_('month', 'Fevereiro'), NC_('month', 'Março'), NC_('month', 'Abril'),
  NC_('month', 'Maio'), NC_('month', 'Junho'), NC_('month', 'Julho'), NC_('month', 'Agosto'),
  NC_('month', 'Setembro'), NC_('month', 'Outubro'), NC_('month', 'Novembro'), NC_('month', 'Dezembro'),
]);
// TRANSLATORS: the clock's date line: weekday, day of the month, month.
const DATE_LINE = NC_('clock date', '%1$s, %2$s de %3$s');
const SOURCE_TEXTS = Object.freeze({ trContext: (context, source) => source, locale: 'pt-BR' });

const DARK_TEXT = 'rgba(0, 0, 0, 0.75)';
const LIGHT_TEXT = 'rgba(255, 255, 255, 0.9)';
const BRIGHTNESS_THRESHOLD = 125;

const UI_FONTS = '-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto';
const DISPLAY_FONTS = '-apple-system, BlinkMacSystemFont, "SF Pro Display", Roboto';

// Font sizes are absolute: sized for the 640 × 360 and 145 × 314 previews.
const CLOCK_LAYOUT = Object.freeze({
  desktop: Object.freeze({
    upperCaseDate: false,
    dateFont: `300 11px ${UI_FONTS}`,
    dateY: 0.2,
    timeFont: `600 42px ${UI_FONTS}`,
    timeY: 0.3,
  }),
  mobile: Object.freeze({
    upperCaseDate: true,
    dateFont: `500 7px ${UI_FONTS}`,
    dateY: 0.15,
    timeFont: `700 28px ${DISPLAY_FONTS}`,
    timeY: 0.23,
  }),
});

const twoDigits = (n) => String(n).padStart(2, '0');

/**
 * The clock of the create page's previews, showing `time` (a Date, read in
 * local time). `texts` ({ trContext, locale }, js/i18n.js) gives the date's
 * words in the page's language, and the locale its upper-case form follows;
 * without it, Korva's own language.
 */
export function drawClockOverlay(ctx, w, h, type, paletteIdx, inv, time, texts = SOURCE_TEXTS) {
  const [r, g, b] = hexChannels(getBgColor(paletteIdx, inv));
  const brightness = (r * 299 + g * 587 + b * 114) / 1000;
  ctx.fillStyle = brightness > BRIGHTNESS_THRESHOLD ? DARK_TEXT : LIGHT_TEXT;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';

  const clock = `${twoDigits(time.getHours())}:${twoDigits(time.getMinutes())}`;
  const { trContext, locale } = texts;
  const date = fill(trContext('clock date', DATE_LINE), trContext('weekday', WEEKDAYS[time.getDay()]),
    time.getDate(), trContext('month', MONTHS[time.getMonth()]));

  const layout = Object.hasOwn(CLOCK_LAYOUT, type) ? CLOCK_LAYOUT[type] : null;
  if (!layout) return;
  // An explicit locale: a Turkish default would turn "i" into "İ".
  ctx.font = layout.dateFont;
  ctx.fillText(layout.upperCaseDate ? date.toLocaleUpperCase(locale) : date, w / 2, h * layout.dateY);
  ctx.font = layout.timeFont;
  ctx.fillText(clock, w / 2, h * layout.timeY);
}
