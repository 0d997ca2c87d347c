// Wallpaper viewer: one catalogue entry full-window, with downloads in two
// sizes (and this screen's), and "set as desktop picture" through the host
// bridge, painted for this screen, in both desktop styles where the desktop
// keeps a picture for each.
import {
  drawPattern, exportWallpaper, PALETTES, PATTERN_LABELS,
  DESKTOP_W, DESKTOP_H, MOBILE_W, MOBILE_H,
} from './engine.js';
import { getWallpaper } from './wallpapers.js';

const VIEW_W = 1920;
const VIEW_H = 1080;
const APPLIED_DELAY_MS = 5000;
const RESTORE_DELAY_MS = 2000;
// The bar waits this long at most for the screen's facts before it shows.
const SCREEN_WAIT_MS = 1000;
// The largest picture painted for a screen; a larger screen gets its shape at this size.
const MAX_SCREEN_PIXELS = 7680 * 4320;
const NOTICE_MS = 4000;
const FOLLOW_STYLE_KEY = 'korva-follow-style';
// The catalogue names the dark variant of an entry by this suffix.
const DARK_SUFFIX = '-d';

const TITLE_PREFIX = 'KORVA — ';
const APPLY_LABEL = 'Definir Papel de Parede';
const APPLYING_LABEL = 'Aplicando...';
const APPLIED_LABEL = 'Aplicado!';
const NO_BRIDGE_TEXT = 'Funcionalidade disponível apenas no app desktop.';
const ERROR_PREFIX = 'Erro: ';
const SAVED_PREFIX = 'Salvo em ';

const DOWNLOADS = {
  desktop: { w: DESKTOP_W, h: DESKTOP_H, suffix: '-desktop.png' },
  mobile: { w: MOBILE_W, h: MOBILE_H, suffix: '-mobile.png' },
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sizeText = ({ w, h }) => `${w}×${h}`;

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

// The size to paint for a monitor of `monitor` device pixels, or null when
// the answer names none.
function screenSize(monitor) {
  if (!monitor) return null;
  const { width, height } = monitor;
  if (!Number.isInteger(width) || !Number.isInteger(height) || width <= 0 || height <= 0) return null;
  if (width * height <= MAX_SCREEN_PIXELS) return { w: width, h: height };
  const scale = Math.sqrt(MAX_SCREEN_PIXELS / (width * height));
  return { w: Math.floor(width * scale), h: Math.floor(height * scale) };
}

// What the application knows of this screen: the monitor's size (null when
// unknown) and whether the desktop keeps a picture for its dark style.
// Outside the application, or when it cannot tell: nothing.
async function screenFacts() {
  const bridge = window.hostBridge;
  if (!bridge) return { size: null, pair: false };
  try {
    const info = await bridge.core.invoke('screen_info', {});
    return { size: screenSize(info && info.monitor), pair: Boolean(info && info.darkStylePicture) };
  } catch {
    return { size: null, pair: false };
  }
}

// Paints `wp` (or its other variant) at w × h off screen and returns the PNG's bytes.
async function renderPng(wp, w, h, inverted) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  drawPattern(canvas.getContext('2d'), w, h, wp.pattern, wp.palette, wp.seed, inverted);
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('Não foi possível gerar a imagem PNG.'))), 'image/png');
  });
  // The canvas's pixels go before the next picture is painted.
  canvas.width = 0;
  canvas.height = 0;
  // The bridge carries typed bytes as they are.
  return new Uint8Array(await blob.arrayBuffer());
}

// The short notice after a download: where the file went, and a button that
// shows it in the file manager.
function setUpNotice() {
  const notice = document.getElementById('downloadNotice');
  const text = document.getElementById('noticeText');
  const show = document.getElementById('noticeShow');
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
  show.addEventListener('click', () => {
    const shown = path;
    hide();
    window.hostBridge.core.invoke('show_download', { path: shown }).catch(reportError);
  });
  return (savedPath) => {
    if (typeof savedPath !== 'string' || !savedPath) return;
    const parts = savedPath.split('/');
    path = savedPath;
    text.textContent = `${SAVED_PREFIX}${parts[parts.length - 2] || '/'}: ${parts[parts.length - 1]}`;
    notice.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(hide, NOTICE_MS);
  };
}

function setUpDownloadMenu(wp, screen, notify) {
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
  // Escape closes it as menus do, and gives the focus back to its button, so
  // the next Return cannot choose an option the user no longer sees.
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !menu.classList.contains('open')) return;
    setOpen(false);
    button.focus();
  });

  const sizes = { ...DOWNLOADS };
  if (screen.size) {
    const { w, h } = screen.size;
    sizes.screen = { w, h, suffix: `-${w}x${h}.png` };
  }
  for (const option of menu.querySelectorAll('[data-size]')) {
    option.addEventListener('click', () => {
      const size = sizes[option.dataset.size];
      if (!size) return;
      // Drawing happens synchronously inside the call, before the menu closes.
      exportWallpaper(size.w, size.h, wp.pattern, wp.palette, wp.seed, wp.inverted,
        `korva-${wp.id}${size.suffix}`).then(notify, reportError);
      setOpen(false);
    });
  }
}

// Offers this screen's size in the download menu when it is known and not the
// desktop size already there.
function showScreen(size) {
  const option = document.getElementById('dlScreen');
  const other = size && !(size.w === DESKTOP_W && size.h === DESKTOP_H);
  option.hidden = !other;
  if (other) document.getElementById('dlScreenSize').textContent = sizeText(size);
}

// The "Claro e escuro" switch, where the desktop keeps a picture per style;
// its state is remembered. Returns whether apply writes the pair.
function setUpFollowStyle(pair) {
  const wrap = document.getElementById('followStyleWrap');
  const input = document.getElementById('followStyle');
  wrap.hidden = !pair;
  input.checked = localStorage.getItem(FOLLOW_STYLE_KEY) === 'on';
  input.addEventListener('change', () => localStorage.setItem(FOLLOW_STYLE_KEY, input.checked ? 'on' : 'off'));
  return () => pair && input.checked;
}

function setUpApply(wp, size, followStyle) {
  const button = document.getElementById('btnSetWallpaper');
  // Light and dark share the light entry's id: "korva-<id>.png" and "korva-<id>-d.png".
  const lightId = wp.id.endsWith(DARK_SUFFIX) ? wp.id.slice(0, -DARK_SUFFIX.length) : wp.id;
  button.addEventListener('click', async () => {
    const bridge = window.hostBridge;
    if (!bridge) {
      alert(NO_BRIDGE_TEXT);
      return;
    }
    const pair = followStyle();
    // The bar is centred: it keeps the button's width while the shorter
    // status labels stand in, instead of shifting sideways.
    button.style.width = `${button.getBoundingClientRect().width}px`;
    button.textContent = APPLYING_LABEL;
    button.disabled = true;
    try {
      if (pair) {
        const bytes = await renderPng(wp, size.w, size.h, true);
        const darkBytes = await renderPng(wp, size.w, size.h, false);
        await bridge.core.invoke('set_wallpaper', {
          bytes, filename: `korva-${lightId}.png`, darkBytes, darkFilename: `korva-${lightId}${DARK_SUFFIX}.png`,
        });
      } else {
        const bytes = await renderPng(wp, size.w, size.h, wp.inverted);
        await bridge.core.invoke('set_wallpaper', { bytes, filename: `korva-${wp.id}.png` });
      }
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

async function init() {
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
  document.getElementById('wpPattern').textContent = PATTERN_LABELS[wp.pattern];
  document.getElementById('wpPalette').textContent = PALETTES[wp.palette].name;

  // The bar shows once it can say what apply writes (or after a short wait,
  // with the desktop size), so that it does not change under the user's eyes.
  const screen = await Promise.race([screenFacts(), sleep(SCREEN_WAIT_MS).then(() => null)])
    || { size: null, pair: false };
  const applySize = screen.size || { w: DESKTOP_W, h: DESKTOP_H };
  document.getElementById('wpResolution').textContent = sizeText(applySize);
  showScreen(screen.size);

  const notify = window.hostBridge ? setUpNotice() : () => {};
  setUpDownloadMenu(wp, screen, notify);
  setUpApply(wp, applySize, setUpFollowStyle(screen.pair));
  document.body.classList.remove('viewer-pending');
}

init();
