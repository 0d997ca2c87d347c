// Create page: compose a wallpaper from a pattern, a palette, a mode and a
// seed, preview it with the lock-screen clock, download it or apply it.
import {
  drawPattern,
  drawClockOverlay,
  exportWallpaper,
  PALETTES,
  PATTERN_LABELS,
  DESKTOP_W,
  DESKTOP_H,
  MOBILE_W,
  MOBILE_H,
} from './engine.js';

const PREVIEW_DESKTOP = { w: 640, h: 360 };
const PREVIEW_MOBILE = { w: 145, h: 314 };
const THUMB_W = 120;
const THUMB_H = 75;
// Pattern buttons always show the same neutral composition.
const THUMB_PALETTE = 0;
const THUMB_SEED = 42;
const SWATCH_COLOR = 5;
const INITIAL_SEED_RANGE = 10000;
const VARIATION_SEED_RANGE = 100000;

const TEXT_APPLYING = 'Aplicando...';
const TEXT_APPLIED = 'Aplicado!';
const APPLIED_DELAY_MS = 5000;
const RESTORE_DELAY_MS = 2000;
const TEXT_NO_BRIDGE = 'Funcionalidade disponível apenas no app desktop.';
const ERROR_PREFIX = 'Erro: ';

const THEME_KEY = 'korva-theme';
// The create page's columns of the theme table (only --bg differs from home).
const THEMES = {
  dark: {
    '--bg': '#0a0a0a',
    '--bg-card': '#151515',
    '--bg-hover': '#1e1e1e',
    '--text': '#f0f0f0',
    '--text-muted': '#888',
    '--border': '#222',
  },
  light: {
    '--bg': '#f0f0f0',
    '--bg-card': '#ffffff',
    '--bg-hover': '#e4e4e4',
    '--text': '#111',
    '--text-muted': '#666',
    '--border': '#ddd',
  },
};

let currentPattern = 0;
let currentPalette = 0;
let seed = Math.trunc(Math.random() * INITIAL_SEED_RANGE);
let inverted = false;

const $ = (id) => document.getElementById(id);

function applyTheme(isDark) {
  const tokens = isDark ? THEMES.dark : THEMES.light;
  const root = document.documentElement.style;
  for (const [name, value] of Object.entries(tokens)) root.setProperty(name, value);
}

function setupTheme() {
  const dark = $('themeDark');
  const light = $('themeLight');
  const choose = (value) => {
    applyTheme(value === 'dark');
    dark.classList.toggle('active', value === 'dark');
    light.classList.toggle('active', value !== 'dark');
  };
  choose(localStorage.getItem(THEME_KEY) || 'dark');
  dark.addEventListener('click', () => {
    localStorage.setItem(THEME_KEY, 'dark');
    choose('dark');
  });
  light.addEventListener('click', () => {
    localStorage.setItem(THEME_KEY, 'light');
    choose('light');
  });
}

function render() {
  const desktop = $('previewDesktop').getContext('2d');
  const mobile = $('previewMobile').getContext('2d');
  drawPattern(desktop, PREVIEW_DESKTOP.w, PREVIEW_DESKTOP.h, currentPattern, currentPalette, seed, inverted);
  drawPattern(mobile, PREVIEW_MOBILE.w, PREVIEW_MOBILE.h, currentPattern, currentPalette, seed, inverted);
  drawClockOverlay(desktop, PREVIEW_DESKTOP.w, PREVIEW_DESKTOP.h, 'desktop', currentPalette, inverted);
  drawClockOverlay(mobile, PREVIEW_MOBILE.w, PREVIEW_MOBILE.h, 'mobile', currentPalette, inverted);
}

function markActive(buttons, index) {
  buttons.forEach((button, i) => button.classList.toggle('active', i === index));
}

function buildPatternButtons() {
  const grid = $('patternGrid');
  const buttons = PATTERN_LABELS.map((label, i) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'pattern-btn';
    button.title = label;
    const canvas = document.createElement('canvas');
    canvas.width = THUMB_W;
    canvas.height = THUMB_H;
    drawPattern(canvas.getContext('2d'), THUMB_W, THUMB_H, i, THUMB_PALETTE, THUMB_SEED, false);
    button.appendChild(canvas);
    grid.appendChild(button);
    return button;
  });
  buttons.forEach((button, i) => {
    button.addEventListener('click', () => {
      currentPattern = i;
      markActive(buttons, i);
      render();
    });
  });
  markActive(buttons, currentPattern);
}

function buildSwatches() {
  const row = $('paletteSwatches');
  const swatches = PALETTES.map((palette) => {
    const swatch = document.createElement('button');
    swatch.type = 'button';
    swatch.className = 'swatch';
    swatch.title = palette.name;
    swatch.style.background = palette.colors[SWATCH_COLOR];
    row.appendChild(swatch);
    return swatch;
  });
  swatches.forEach((swatch, i) => {
    swatch.addEventListener('click', () => {
      currentPalette = i;
      markActive(swatches, i);
      render();
    });
  });
  markActive(swatches, currentPalette);
}

function setupMode() {
  const dark = $('modeDark');
  const light = $('modeLight');
  const choose = (isLight) => {
    inverted = isLight;
    dark.classList.toggle('active', !isLight);
    light.classList.toggle('active', isLight);
    render();
  };
  dark.addEventListener('click', () => choose(false));
  light.addEventListener('click', () => choose(true));
}

function errorText(error) {
  return error instanceof Error ? error.message : String(error);
}

function reportError(error) {
  window.alert(ERROR_PREFIX + errorText(error));
}

function setupDownloads() {
  // Not awaited, so the page stays usable; a failed save is still reported.
  $('btnDownloadDesktop').addEventListener('click', () => {
    exportWallpaper(DESKTOP_W, DESKTOP_H, currentPattern, currentPalette, seed, inverted, 'korva-desktop-4k.png')
      .catch(reportError);
  });
  $('btnDownloadMobile').addEventListener('click', () => {
    exportWallpaper(MOBILE_W, MOBILE_H, currentPattern, currentPalette, seed, inverted, 'korva-iphone.png')
      .catch(reportError);
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Paints the composition at full size off screen and returns its PNG bytes
// as plain integers, the form the native commands take.
async function renderPngBytes(w, h, pattern, palette, s, inv) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  drawPattern(canvas.getContext('2d'), w, h, pattern, palette, s, inv);
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('Não foi possível gerar a imagem PNG.'))), 'image/png');
  });
  // A plain array filled in a loop: Array.from is several times slower on
  // the millions of bytes of a 4K picture.
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const list = new Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) list[i] = bytes[i];
  return list;
}

function setupApply() {
  const button = $('btnSetWallpaper');
  const labelMarkup = button.innerHTML;
  const restore = () => {
    button.innerHTML = labelMarkup;
    button.disabled = false;
  };

  button.addEventListener('click', async () => {
    if (!window.hostBridge) {
      window.alert(TEXT_NO_BRIDGE);
      return;
    }
    // Everything the picture and its file name depend on is fixed here, so
    // a new variation rolled while the image encodes changes neither.
    const pattern = currentPattern;
    const palette = currentPalette;
    const s = seed;
    const inv = inverted;
    button.textContent = TEXT_APPLYING;
    button.disabled = true;
    try {
      const bytes = await renderPngBytes(DESKTOP_W, DESKTOP_H, pattern, palette, s, inv);
      await window.hostBridge.core.invoke('set_wallpaper', { bytes, filename: `korva-custom-${s}.png` });
      await sleep(APPLIED_DELAY_MS);
      button.textContent = TEXT_APPLIED;
      await sleep(RESTORE_DELAY_MS);
      restore();
    } catch (error) {
      reportError(error);
      restore();
    }
  });
}

setupTheme();
buildPatternButtons();
buildSwatches();
setupMode();
$('btnGenerate').addEventListener('click', () => {
  seed = Math.trunc(Math.random() * VARIATION_SEED_RANGE);
  render();
});
setupDownloads();
setupApply();
render();
