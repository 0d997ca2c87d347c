// Wallpaper viewer: one catalogue entry full-window, with downloads in two
// sizes and "set as desktop picture" through the host bridge.
import {
  drawPattern, exportWallpaper, PALETTES, PATTERN_LABELS,
  DESKTOP_W, DESKTOP_H, MOBILE_W, MOBILE_H,
} from './engine.js';
import { getWallpaper } from './wallpapers.js';

const VIEW_W = 1920;
const VIEW_H = 1080;
const APPLIED_DELAY_MS = 5000;
const RESTORE_DELAY_MS = 2000;

const TITLE_PREFIX = 'KORVA — ';
const APPLY_LABEL = 'Definir Papel de Parede';
const APPLYING_LABEL = 'Aplicando...';
const APPLIED_LABEL = 'Aplicado!';
const NO_BRIDGE_TEXT = 'Funcionalidade disponível apenas no app desktop.';
const ERROR_PREFIX = 'Erro: ';

const DOWNLOADS = {
  desktop: { w: DESKTOP_W, h: DESKTOP_H, suffix: '-desktop.png' },
  mobile: { w: MOBILE_W, h: MOBILE_H, suffix: '-mobile.png' },
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The bridge rejects with plain strings; anything else thrown on the way
// (canvas or encoder failures) is an Error.
function errorText(err) {
  if (typeof err === 'string') return err;
  if (err && typeof err.message === 'string') return err.message;
  return String(err);
}

function reportError(err) {
  alert(ERROR_PREFIX + errorText(err));
}

// Same render and encoding as the engine's export, but the bytes go to
// set_wallpaper instead of save_wallpaper.
async function renderPngBytes(wp, w, h) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  drawPattern(canvas.getContext('2d'), w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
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

function setUpDownloadMenu(wp) {
  const button = document.getElementById('btnDownload');
  const menu = document.getElementById('downloadMenu');
  const setOpen = (open) => {
    menu.classList.toggle('open', open);
    button.setAttribute('aria-expanded', String(open));
  };

  button.addEventListener('click', (event) => {
    // The toggle must not reach the document's close-on-click listener.
    event.stopPropagation();
    setOpen(!menu.classList.contains('open'));
  });
  document.addEventListener('click', () => setOpen(false));

  for (const option of menu.querySelectorAll('[data-size]')) {
    const size = DOWNLOADS[option.dataset.size];
    option.addEventListener('click', () => {
      // Drawing happens synchronously inside the call, before the menu closes.
      exportWallpaper(size.w, size.h, wp.pattern, wp.palette, wp.seed, wp.inverted,
        `korva-${wp.id}${size.suffix}`).catch(reportError);
      setOpen(false);
    });
  }
}

function setUpApply(wp) {
  const button = document.getElementById('btnSetWallpaper');
  button.addEventListener('click', async () => {
    const bridge = window.hostBridge;
    if (!bridge) {
      alert(NO_BRIDGE_TEXT);
      return;
    }
    // The bar is centred: it keeps the button's width while the shorter
    // status labels stand in, instead of shifting sideways.
    button.style.width = `${button.getBoundingClientRect().width}px`;
    button.textContent = APPLYING_LABEL;
    button.disabled = true;
    try {
      const bytes = await renderPngBytes(wp, DESKTOP_W, DESKTOP_H);
      await bridge.core.invoke('set_wallpaper', { bytes, filename: `korva-${wp.id}.png` });
      await sleep(APPLIED_DELAY_MS);
      button.textContent = APPLIED_LABEL;
      await sleep(RESTORE_DELAY_MS);
    } catch (err) {
      reportError(err);
    }
    button.textContent = APPLY_LABEL;
    button.style.width = '';
    button.disabled = false;
  });
}

function init() {
  const id = new URLSearchParams(location.search).get('id');
  const wp = id === null ? undefined : getWallpaper(id);
  if (!wp) {
    location.replace('../index.html');
    return;
  }

  const canvas = document.getElementById('wallpaperCanvas');
  canvas.width = VIEW_W;
  canvas.height = VIEW_H;
  drawPattern(canvas.getContext('2d'), VIEW_W, VIEW_H, wp.pattern, wp.palette, wp.seed, wp.inverted);

  document.title = TITLE_PREFIX + wp.name;
  document.getElementById('wpName').textContent = wp.name;
  document.getElementById('wpResolution').textContent = `${DESKTOP_W}×${DESKTOP_H}`;
  document.getElementById('wpPattern').textContent = PATTERN_LABELS[wp.pattern];
  document.getElementById('wpPalette').textContent = PALETTES[wp.palette].name;

  setUpDownloadMenu(wp);
  setUpApply(wp);
  document.body.classList.remove('viewer-pending');
}

init();
