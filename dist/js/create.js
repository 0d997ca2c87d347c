// Create page: compose a wallpaper from a pattern, a palette, a mode and a
// seed, preview it with the lock-screen clock, download it (also at this
// screen's size) or apply it, painted for this screen, in both desktop styles
// where the desktop keeps a picture for each.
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
const SAVED_PREFIX = 'Salvo em ';
// The largest picture painted for a screen; a larger screen gets its shape at this size.
const MAX_SCREEN_PIXELS = 7680 * 4320;
const NOTICE_MS = 4000;
const FOLLOW_STYLE_KEY = 'korva-follow-style';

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
// What apply paints: this screen's size once known, else the desktop size.
let applySize = { w: DESKTOP_W, h: DESKTOP_H };
let screenSize = null;
let pairAvailable = false;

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

// The short notice after a download: where the file went, and a button that
// shows it in the file manager.
function setupNotice() {
  const notice = $('downloadNotice');
  let path = null;
  let timer = null;
  const hide = () => {
    clearTimeout(timer);
    notice.hidden = true;
  };
  // It stays while the pointer is on it, so that it does not go from under a
  // click on its button.
  notice.addEventListener('mouseenter', () => clearTimeout(timer));
  notice.addEventListener('mouseleave', () => {
    clearTimeout(timer);
    if (!notice.hidden) timer = setTimeout(hide, NOTICE_MS);
  });
  $('noticeShow').addEventListener('click', () => {
    const shown = path;
    hide();
    window.hostBridge.core.invoke('show_download', { path: shown }).catch(reportError);
  });
  return (savedPath) => {
    if (typeof savedPath !== 'string' || !savedPath) return;
    const parts = savedPath.split('/');
    path = savedPath;
    $('noticeText').textContent = `${SAVED_PREFIX}${parts[parts.length - 2] || '/'}: ${parts[parts.length - 1]}`;
    notice.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(hide, NOTICE_MS);
  };
}

function setupDownloads() {
  const notify = window.hostBridge ? setupNotice() : () => {};
  const download = (w, h, filename) => {
    // Not awaited, so the page stays usable; a failed save is still reported.
    exportWallpaper(w, h, currentPattern, currentPalette, seed, inverted, filename).then(notify, reportError);
  };
  $('btnDownloadDesktop').addEventListener('click', () => download(DESKTOP_W, DESKTOP_H, 'korva-desktop-4k.png'));
  $('btnDownloadMobile').addEventListener('click', () => download(MOBILE_W, MOBILE_H, 'korva-iphone.png'));
  $('btnDownloadScreen').addEventListener('click', () => {
    if (!screenSize) return;
    const { w, h } = screenSize;
    download(w, h, `korva-custom-${seed}-${w}x${h}.png`);
  });
}

// The size to paint for a monitor of `monitor` device pixels, or null when
// the answer names none.
function sizeForMonitor(monitor) {
  if (!monitor) return null;
  const { width, height } = monitor;
  if (!Number.isInteger(width) || !Number.isInteger(height) || width <= 0 || height <= 0) return null;
  if (width * height <= MAX_SCREEN_PIXELS) return { w: width, h: height };
  const scale = Math.sqrt(MAX_SCREEN_PIXELS / (width * height));
  return { w: Math.floor(width * scale), h: Math.floor(height * scale) };
}

// Asks the application for this screen's size and the desktop's styles, then
// offers what they allow: apply at the screen's size, a download at that size
// (unless it is the desktop size), and the light and dark pair.
async function setupScreen() {
  const bridge = window.hostBridge;
  if (!bridge) return;
  let info = null;
  try {
    info = await bridge.core.invoke('screen_info', {});
  } catch {
    return;  // nothing known: the page stays as it is
  }
  screenSize = sizeForMonitor(info && info.monitor);
  if (screenSize) applySize = screenSize;
  const other = screenSize && !(screenSize.w === DESKTOP_W && screenSize.h === DESKTOP_H);
  $('exportScreen').hidden = !other;
  if (other) $('screenHint').textContent = `${screenSize.w} × ${screenSize.h} px`;
  pairAvailable = Boolean(info && info.darkStylePicture);
  $('followStyleWrap').hidden = !pairAvailable;
}

// The "Claro e escuro" switch; its state is remembered.
function setupFollowStyle() {
  const input = $('followStyle');
  input.checked = localStorage.getItem(FOLLOW_STYLE_KEY) === 'on';
  input.addEventListener('change', () => localStorage.setItem(FOLLOW_STYLE_KEY, input.checked ? 'on' : 'off'));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Paints the composition at full size off screen and returns its PNG bytes.
async function renderPng(w, h, pattern, palette, s, inv) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  drawPattern(canvas.getContext('2d'), w, h, pattern, palette, s, inv);
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('Não foi possível gerar a imagem PNG.'))), 'image/png');
  });
  // The canvas's pixels go before the next picture is painted.
  canvas.width = 0;
  canvas.height = 0;
  // The bridge carries typed bytes as they are.
  return new Uint8Array(await blob.arrayBuffer());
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
    const { w, h } = applySize;
    const pair = pairAvailable && $('followStyle').checked;
    button.textContent = TEXT_APPLYING;
    button.disabled = true;
    try {
      if (pair) {
        // Light ("korva-custom-<seed>.png") and dark ("...-d.png"), for the desktop to follow its style.
        const bytes = await renderPng(w, h, pattern, palette, s, true);
        const darkBytes = await renderPng(w, h, pattern, palette, s, false);
        await window.hostBridge.core.invoke('set_wallpaper', {
          bytes, filename: `korva-custom-${s}.png`, darkBytes, darkFilename: `korva-custom-${s}-d.png`,
        });
      } else {
        const bytes = await renderPng(w, h, pattern, palette, s, inv);
        await window.hostBridge.core.invoke('set_wallpaper', { bytes, filename: `korva-custom-${s}.png` });
      }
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
setupFollowStyle();
setupApply();
render();
setupScreen();
