// What the page modules share: pictures painted at device pixels (all three
// pages), the theme switch (home and create), and the viewer's and the create
// page's actions: the screen's facts (its monitors among them) and the sizes
// offered for it, sizes as the pages write them, the "Claro e escuro" switch,
// downloads with their notice, applying the picture through the host bridge
// (with a menu of where it goes over several monitors), and the alert for a
// failure. Pictures reach the host through js/handover.js.
import { DESKTOP_H, DESKTOP_W, screenPictureSize } from './engine.js';
import { exportWallpaper, paintForHost, paintPlanForHost } from './handover.js';
import { fill, tr } from './i18n.js';
import { setUpMenuButton } from './menu-button.js';

const THEME_KEY = 'korva-theme';
const FOLLOW_STYLE_KEY = 'korva-follow-style';
const NOTICE_MS = 4000;
const APPLIED_DELAY_MS = 5000;
const RESTORE_DELAY_MS = 2000;

const APPLYING_LABEL = tr('Aplicando...');
const APPLIED_LABEL = tr('Aplicado!');
const NO_BRIDGE_TEXT = tr('Funcionalidade disponível apenas no app desktop.');
// TRANSLATORS: %s is what went wrong.
const ERROR_PATTERN = tr('Erro: %s');
// TRANSLATORS: the folder's name and the file's, after a download.
const SAVED_PATTERN = tr('Salvo em %1$s: %2$s');
// Where apply sets the picture, over several monitors.
const EVERY_MONITOR_LABEL = tr('Todas as telas');
const SPAN_LABEL = tr('Estender por todas as telas');
// TRANSLATORS: a monitor in the apply menu: its name as the desktop's tools
// know it ("HDMI-1"), then its size ("2560×1440").
const MONITOR_PATTERN = tr('Tela %1$s (%2$s)');

const CHEVRON = '<svg class="apply-chevron" aria-hidden="true" viewBox="0 0 24 24" fill="none" stroke="currentColor" '
  + 'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M6 9l6 6 6-6"/></svg>';

// How long a display change (a window dragged to a new size, moved to a
// screen of another ratio, put in full screen) must hold still before the
// pictures are painted again at the new size.
const REPAINT_SETTLE_MS = 150;
// A device side computed as 280 × 1.1 is 308.00000000000006: within this of a
// whole pixel it is that pixel.
const PIXEL_TOLERANCE = 1e-6;

const byId = (id) => document.getElementById(id);

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The backing store, { w, h }, that shows a picture at device pixels on a
 * canvas displayed at `shown` ({ w, h } in CSS pixels) with `ratio` device
 * pixels to the CSS pixel: the displayed size in device pixels (rounded up,
 * so the last device pixel is covered), each side at least `base`'s (the
 * size the page paints at ratio 1, so such a screen sees what it always saw)
 * and, with `limit`, no larger than its sides otherwise.
 */
export function backingSize(base, shown, ratio, limit = null) {
  const side = (css, least, most) => {
    const device = Math.ceil(css * ratio - PIXEL_TOLERANCE);
    return Math.max(least, most === undefined ? device : Math.min(device, most));
  };
  return { w: side(shown.w, base.w, limit?.w), h: side(shown.h, base.h, limit?.h) };
}

/**
 * A canvas whose picture is painted at device pixels: `draw(context, w, h)`
 * paints the picture at w × h. Reading the canvas's displayed size and
 * changing its backing store are separate steps, so that a page with many
 * pictures reads all their sizes first and then changes them all: each read
 * after a change would make the engine lay the page out again.
 *
 * `measure()` reads the backing size backingSize asks for now (from the
 * canvas's displayed size, without its border, and devicePixelRatio; `limit()`
 * may cap it): the only step that asks for layout. The others take such a
 * size and never read the layout: `size(target)` gives the backing store that
 * size, `paint(target)` sizes and draws in one go, so the cleared canvas is
 * never seen, and `current(target)` says whether the backing store has that
 * size already. Without `target` each measures first.
 */
export function devicePicture(canvas, base, draw, limit = () => null) {
  const measure = () => backingSize(
    base, { w: canvas.clientWidth, h: canvas.clientHeight }, window.devicePixelRatio || 1, limit());
  const size = ({ w, h } = measure()) => {
    // Setting a side clears the canvas even to the same value: only when it changes.
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    return { w, h };
  };
  return {
    canvas,
    measure,
    size,
    current({ w, h } = measure()) {
      return canvas.width === w && canvas.height === h;
    },
    paint(target = measure()) {
      const { w, h } = size(target);
      draw(canvas.getContext('2d'), w, h);
    },
  };
}

/**
 * Calls `changed()` once after devicePixelRatio or the displayed size of one
 * of `elements` changes and holds still for REPAINT_SETTLE_MS: one call per
 * change, however many steps a resize takes. (The first call may come soon
 * after the start, when the sizes are first observed.)
 */
export function afterDisplayChanges(elements, changed) {
  let timer = null;
  const settle = () => {
    clearTimeout(timer);
    timer = setTimeout(changed, REPAINT_SETTLE_MS);
  };
  const observer = new ResizeObserver(settle);
  for (const element of elements) observer.observe(element);
  // A media query for the ratio of the moment: it changes when the ratio does.
  const watchRatio = () => {
    window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      settle();
      watchRatio();
    }, { once: true });
  };
  watchRatio();
}

/** Marks the button at `index` of a group of toggles as chosen, the others not. */
export function markPressed(buttons, index) {
  buttons.forEach((button, i) => {
    button.classList.toggle('active', i === index);
    button.setAttribute('aria-pressed', String(i === index));
  });
}

/**
 * The theme buttons `themeDark` and `themeLight`: the theme chosen ("dark" or
 * "light") is named on the root element (data-theme), whose colours
 * dist/styles.css gives; the choice is remembered, dark by default.
 */
export function setUpTheme() {
  const dark = byId('themeDark');
  const light = byId('themeLight');
  const root = document.documentElement;
  const choose = (value) => {
    root.dataset.theme = value;
    // The window keeps the colour of a page that applies the user's theme,
    // which it knows by the background token on the root element's own style
    // (host/src/bridge/scripts.cpp): the theme's own value goes there too.
    root.style.removeProperty('--bg');
    root.style.setProperty('--bg', getComputedStyle(root).getPropertyValue('--bg').trim());
    markPressed([dark, light], value === 'dark' ? 0 : 1);
  };
  choose(localStorage.getItem(THEME_KEY) === 'light' ? 'light' : 'dark');
  dark.addEventListener('click', () => {
    localStorage.setItem(THEME_KEY, 'dark');
    choose('dark');
  });
  light.addEventListener('click', () => {
    localStorage.setItem(THEME_KEY, 'light');
    choose('light');
  });
}

// The bridge rejects with plain strings; anything else thrown on the way
// (canvas or encoder failures) is an Error.
export function errorText(err) {
  if (typeof err === 'string') return err;
  if (err && typeof err.message === 'string') return err.message;
  return String(err);
}

// The host's texts come in the page's language already; the engine's export
// fails with a text of the pages' own (in Korva's language), translated here.
export function reportError(err) {
  window.alert(fill(ERROR_PATTERN, tr(errorText(err))));
}

/** What a page knows of the screen outside the application, or when the host cannot tell. */
export const NO_SCREEN = Object.freeze({ size: null, pair: false, monitors: [], spreading: null, span: null });
const SPREADINGS = ['apart', 'whole', 'single'];

// A monitor of screen_info's list as the pages use it, or null for an entry
// without a name or a size.
function monitorOf(entry) {
  if (!entry || typeof entry.name !== 'string' || !entry.name) return null;
  const size = screenPictureSize({ width: entry.deviceWidth, height: entry.deviceHeight });
  return size && { name: entry.name, size };
}

/**
 * What screen_info's answer says to the pages: `size`, the picture size to
 * paint for this screen ("Esta tela": the monitor the window is on, else the
 * largest; null when unknown), `pair`, whether the desktop keeps a picture
 * for its dark style, and over several monitors `monitors` ({ name, size }
 * each, in the display server's order; empty with one), `spreading` (how the
 * desktop takes pictures over them: "apart", "whole" or "single") and `span`
 * (the size of one picture over all of them, or null).
 */
export function screenFactsOf(info) {
  if (!info || typeof info !== 'object') return NO_SCREEN;
  const pair = Boolean(info.darkStylePicture);
  const listed = Array.isArray(info.monitors) ? info.monitors.map(monitorOf) : [];
  if (listed.length < 2 || listed.includes(null)) {
    return { ...NO_SCREEN, size: screenPictureSize(info.monitor), pair };
  }
  const current = listed.find((monitor) => monitor.name === info.current);
  return {
    size: current ? current.size : screenPictureSize(info.monitor),
    pair,
    monitors: listed,
    spreading: SPREADINGS.includes(info.spreading) ? info.spreading : 'single',
    span: screenPictureSize(info.span),
  };
}

/**
 * What the application knows of this screen (screenFactsOf). Outside the
 * application, or when it cannot tell: nothing.
 */
export async function screenFacts() {
  const bridge = window.hostBridge;
  if (!bridge) return NO_SCREEN;
  try {
    return screenFactsOf(await bridge.core.invoke('screen_info', {}));
  } catch {
    return NO_SCREEN;
  }
}

/**
 * The size of the download at this screen's size ("Esta tela"): `size`, the
 * picture size for the screen, when it is known and not the desktop size,
 * which the first download offers already; else null.
 */
export function screenDownloadSize(size) {
  return size && !(size.w === DESKTOP_W && size.h === DESKTOP_H) ? size : null;
}

/** A picture's size as the pages name it: "2560×1080". */
export const sizeText = ({ w, h }) => `${w}×${h}`;

/** A picture's size as the create page's hints below its buttons give it: "2560 × 1080 px". */
export const sizeHint = ({ w, h }) => `${w} × ${h} px`;

/**
 * The "Claro e escuro" switch (`followStyle` in `followStyleWrap`), hidden
 * until `show(true)`; its state is remembered. `wanted()`: whether apply
 * writes the light and dark pair.
 */
export function setUpFollowStyle() {
  const wrap = byId('followStyleWrap');
  const input = byId('followStyle');
  input.checked = localStorage.getItem(FOLLOW_STYLE_KEY) === 'on';
  input.addEventListener('change', () => localStorage.setItem(FOLLOW_STYLE_KEY, input.checked ? 'on' : 'off'));
  return {
    show(pair) {
      wrap.hidden = !pair;
    },
    wanted: () => !wrap.hidden && input.checked,
  };
}

// The short notice after a download in the application: where the file went,
// and a button that shows it in the file manager.
function setUpNotice() {
  const notice = byId('downloadNotice');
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
  byId('noticeShow').addEventListener('click', () => {
    const shown = path;
    hide();
    window.hostBridge.core.invoke('show_download', { path: shown }).catch(reportError);
  });
  return (savedPath) => {
    if (typeof savedPath !== 'string' || !savedPath) return;
    const parts = savedPath.split('/');
    path = savedPath;
    byId('noticeText').textContent = fill(SAVED_PATTERN, parts[parts.length - 2] || '/', parts[parts.length - 1]);
    notice.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(hide, NOTICE_MS);
  };
}

/**
 * Returns download(w, h, composition, inverted, filename): exports the
 * composition ({ pattern, palette, seed }) at w × h. Not awaited, so the page
 * stays usable; the drawing is done when it returns. A failure is reported;
 * in the application the notice shows where the file went.
 */
export function setUpDownloads() {
  const notify = window.hostBridge ? setUpNotice() : () => {};
  return (w, h, { pattern, palette, seed }, inverted, filename) => {
    exportWallpaper(w, h, pattern, palette, seed, inverted, filename).then(notify, reportError);
  };
}

/**
 * Where apply can set the picture on this screen (screenFactsOf's): nothing
 * with one monitor; else every monitor, each its own picture (spread
 * "each"), and where the desktop can do more than show one picture on all
 * of them, one picture over all of them ("span") and each monitor alone
 * ("monitor"). Each choice is { id, spread, monitor, label }.
 */
export function applyChoices(screen) {
  if (!screen || screen.monitors.length < 2) return [];
  const choices = [{ id: 'applyEach', spread: 'each', label: EVERY_MONITOR_LABEL }];
  if (screen.spreading === 'single') return choices;
  choices.push({ id: 'applySpan', spread: 'span', label: SPAN_LABEL });
  screen.monitors.forEach(({ name, size }, i) => choices.push({
    id: `applyMonitor${i}`, spread: 'monitor', monitor: name, label: fill(MONITOR_PATTERN, name, sizeText(size)),
  }));
  return choices;
}

// The picture painted at w × h and set on every monitor (the light and dark
// pair where `darkFilename` is given).
async function applyOne(bridge, { w, h, composition, inverted, filename, darkFilename }) {
  if (darkFilename) {
    // The dark picture is painted while the light one's file is made.
    const light = await paintForHost(w, h, composition, true);
    light.encoded.catch(() => {}); // its failure is met below
    const dark = await paintForHost(w, h, composition, false);
    await Promise.all([light.encoded, dark.encoded]);
    await bridge.core.invoke('set_wallpaper', {
      picture: light.picture, filename, darkPicture: dark.picture, darkFilename,
    });
  } else {
    const { picture, encoded } = await paintForHost(w, h, composition, inverted);
    await encoded;
    await bridge.core.invoke('set_wallpaper', { picture, filename });
  }
}

// The picture set over the monitors as `choice` says: the host plans the
// canvases (picture_plan), each is painted and handed over after the one
// before (one canvas's pixels at a time), and once every file is made the
// plan is set.
async function applyPlanned(bridge, { composition, inverted, id, filename, darkFilename }, choice) {
  const { pattern, palette, seed } = composition;
  const args = { pattern, palette, seed, inverted, filename, spread: choice.spread, pair: Boolean(darkFilename) };
  if (id) args.id = id;
  if (choice.monitor) args.monitor = choice.monitor;
  const plan = await bridge.core.invoke('picture_plan', args);
  const pictures = [];
  const files = [];
  for (const canvas of plan.canvases) {
    for (const { picture, encoded } of await paintPlanForHost(canvas)) {
      encoded.catch(() => {}); // its failure is met below
      pictures.push(picture);
      files.push(encoded);
    }
  }
  await Promise.all(files);
  await bridge.core.invoke('set_wallpaper', { plan: plan.plan, pictures });
}

// The apply menu (`applyMenu` beside the button, in `applyWrap`), one item
// per choice, with the page's own classes.
function buildApplyMenu(button, choices, { menuClass, itemClass }) {
  const wrap = document.createElement('div');
  wrap.id = 'applyWrap';
  wrap.className = 'apply-wrap';
  button.replaceWith(wrap);
  const menu = document.createElement('div');
  menu.id = 'applyMenu';
  menu.className = menuClass;
  for (const choice of choices) {
    const item = document.createElement('button');
    item.type = 'button';
    item.id = choice.id;
    item.className = itemClass;
    item.setAttribute('role', 'menuitem');
    item.tabIndex = -1;
    item.textContent = choice.label;
    if (choice.monitor) item.dataset.monitor = choice.monitor;
    menu.appendChild(item);
  }
  wrap.append(button, menu);
  button.insertAdjacentHTML('beforeend', CHEVRON);
  return menu;
}

/**
 * The apply button: a click asks `picture()` for what to set, at that moment,
 * { w, h, composition, inverted, filename, id } and, for the light and dark
 * pair, `darkFilename` (the light picture goes to `filename`); paints it and
 * hands it to set_wallpaper. Over several monitors (`screen`, screenFactsOf's)
 * the button opens a menu of where the picture goes (applyChoices), made
 * with `menu`'s classes ({ menuClass, itemClass }), and the choice is set as
 * the host plans it. Meanwhile the button is disabled and says what happens;
 * its own label comes back afterwards. With `keepWidth` it keeps its width
 * while the shorter labels stand in.
 */
export function setUpApply(button, picture, { keepWidth = false, screen = null, menu = null } = {}) {
  const choices = menu ? applyChoices(screen) : [];
  if (choices.length) buildApplyMenu(button, choices, menu);
  const labelMarkup = button.innerHTML;
  const run = async (work) => {
    const bridge = window.hostBridge;
    if (!bridge) {
      window.alert(NO_BRIDGE_TEXT);
      return;
    }
    if (keepWidth) button.style.width = `${button.getBoundingClientRect().width}px`;
    // A disabled button loses the keyboard's focus; it gets it back after.
    const focused = document.activeElement === button;
    button.textContent = APPLYING_LABEL;
    button.disabled = true;
    try {
      await work(bridge);
      await sleep(APPLIED_DELAY_MS);
      button.textContent = APPLIED_LABEL;
      await sleep(RESTORE_DELAY_MS);
    } catch (err) {
      reportError(err);
    }
    button.innerHTML = labelMarkup;
    button.style.width = '';
    button.disabled = false;
    if (focused && (document.activeElement === document.body || !document.activeElement)) button.focus();
  };
  if (!choices.length) {
    button.addEventListener('click', () => run((bridge) => applyOne(bridge, picture())));
    return;
  }
  setUpMenuButton(button, document.getElementById('applyMenu'), (item) => {
    const choice = choices.find(({ id }) => id === item.id);
    const wanted = picture();
    run((bridge) => applyPlanned(bridge, wanted, choice));
  });
}
