// Create page: compose a wallpaper from a pattern, a palette, a mode and a
// seed (or from a share code, pasted or in the page's address: ?code=…),
// preview it with the lock-screen clock, share its code, keep it among the
// favourites, download it (also at this screen's size and over all its
// monitors) or apply it, painted for this screen (over several monitors,
// where the user chooses), in both desktop styles where the desktop keeps a
// picture for each.
import {
  drawPattern,
  drawClockOverlay,
  PALETTES,
  PATTERN_LABELS,
  DESKTOP_W,
  DESKTOP_H,
  MOBILE_W,
  MOBILE_H,
} from './engine.js';
import {
  afterDisplayChanges, devicePicture, markPressed, screenDownloadSize, screenFacts, setUpApply, setUpDownloads,
  setUpFollowStyle, setUpTheme, sizeHint, sleep, NO_SCREEN,
} from './shared.js';
import { readKept, setUpFavourite, showKeptNotice } from './kept.js';
import { compositionOfCode, shareCode } from './share-code.js';
import { DARK_SUFFIX } from './wallpapers.js';
import { fill, LANGUAGE, texts, tr, translatePage } from './i18n.js';
import { languageTag, SOURCE_LANGUAGE } from './language.js';

// The previews' and pattern buttons' sizes at ratio 1 (and their smallest at
// any ratio); the clock is laid out for the previews' sizes.
const PREVIEW_DESKTOP = { w: 640, h: 360 };
const PREVIEW_MOBILE = { w: 145, h: 314 };
const THUMB = { w: 120, h: 75 };
// Pattern buttons always show the same neutral composition.
const THUMB_PALETTE = 0;
const THUMB_SEED = 42;
const SWATCH_COLOR = 5;
const INITIAL_SEED_RANGE = 10000;
const VARIATION_SEED_RANGE = 100000;
// How long "Código copiado" says the code went to the clipboard.
const COPIED_MS = 2000;
// The host's answers are waited for this long at most; without them the page
// is as outside the application.
const HOST_WAIT_MS = 1000;

const COPIED_TEXT = tr('Código copiado');
const NOT_COPIED_TEXT = tr('Não foi possível copiar o código; selecione-o e copie à mão.');
// TRANSLATORS: %s is what was pasted.
const BAD_CODE_PATTERN = tr('“%s” não é um código do Korva: são nove letras e algarismos, como 000-0G3-CKQ.');

// The composition the page opens with: the one its address names
// (create/index.html?code=000-7Q6-27Z), else a random variation of the first
// pattern and palette, dark.
const opening = compositionOfCode(new URLSearchParams(location.search).get('code') ?? '');
let currentPattern = opening ? opening.pattern : 0;
let currentPalette = opening ? opening.palette : 0;
let seed = opening ? opening.seed : Math.trunc(Math.random() * INITIAL_SEED_RANGE);
let inverted = opening ? opening.inverted : false;
// The heart, once the host's store has answered.
let favourite = { refresh() {} };
// What apply paints: this screen's size once known, else the desktop size.
let applySize = { w: DESKTOP_W, h: DESKTOP_H };
let screenSize = null;
// The picture over every monitor, where there are several.
let spanSize = null;

const $ = (id) => document.getElementById(id);

// The clock's words in the page's language; the engine's own are Korva's
// language, which needs none passed.
const CLOCK_TEXTS = LANGUAGE === SOURCE_LANGUAGE ? [] : [{ ...texts, locale: languageTag(LANGUAGE) }];
// TRANSLATORS: a preview's accessible name: its label ("Desktop 4K"), then
// the pattern, the palette and the mode it shows.
const PREVIEW_NAME = tr('%1$s: %2$s, %3$s, %4$s');

// The previews are images named after their label and what they show:
// "Desktop 4K: Colinas, Charcoal, Escuro".
function namePreviews() {
  const mode = (inverted ? $('modeLight') : $('modeDark')).textContent.trim();
  for (const id of ['previewDesktop', 'previewMobile']) {
    $(id).setAttribute('aria-label', fill(PREVIEW_NAME, $(`${id}Label`).textContent,
      tr(PATTERN_LABELS[currentPattern]), PALETTES[currentPalette].name, mode));
  }
}

// The previews at device pixels; render() draws them (the composition is the
// page's state, not the picture's).
const previews = [
  devicePicture($('previewDesktop'), PREVIEW_DESKTOP, () => render()),
  devicePicture($('previewMobile'), PREVIEW_MOBILE, () => render()),
];
// The previews' backing sizes, read together (and before any backing store
// of the page changes, where a pass paints more than the previews).
const measurePreviews = () => previews.map((preview) => preview.measure());

// The clock at the preview's own layout, scaled to its backing store.
function drawClock(ctx, size, laidOut, type, time) {
  const scale = size.w / laidOut.w;
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  drawClockOverlay(ctx, size.w / scale, size.h / scale, type, currentPalette, inverted, time, ...CLOCK_TEXTS);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}

// The code of what the page shows, and the heart's state for it.
function showCode() {
  $('shareCode').textContent = shareCode({ ...composition(), inverted });
  favourite.refresh();
}

// Paints both previews at `sizes` (as measurePreviews reads them).
function render(sizes = measurePreviews()) {
  namePreviews();
  showCode();
  const [desktopSize, mobileSize] = previews.map((preview, i) => preview.size(sizes[i]));
  const desktop = $('previewDesktop').getContext('2d');
  const mobile = $('previewMobile').getContext('2d');
  drawPattern(desktop, desktopSize.w, desktopSize.h, currentPattern, currentPalette, seed, inverted);
  drawPattern(mobile, mobileSize.w, mobileSize.h, currentPattern, currentPalette, seed, inverted);
  // Both previews show the time of this render.
  const now = new Date();
  drawClock(desktop, desktopSize, PREVIEW_DESKTOP, 'desktop', now);
  drawClock(mobile, mobileSize, PREVIEW_MOBILE, 'mobile', now);
}

// The toggles of the composition's parts, as markPressed takes them.
const toggles = { patterns: [], swatches: [], modes: [] };
const markComposition = () => {
  markPressed(toggles.patterns, currentPattern);
  markPressed(toggles.swatches, currentPalette);
  markPressed(toggles.modes, inverted ? 1 : 0);
};

// Returns the buttons' pictures, not painted yet.
function buildPatternButtons() {
  const grid = $('patternGrid');
  const pictures = [];
  const buttons = PATTERN_LABELS.map((label, i) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'pattern-btn';
    button.title = tr(label);
    const canvas = document.createElement('canvas');
    canvas.setAttribute('aria-hidden', 'true');
    pictures.push(devicePicture(canvas, THUMB, (ctx, w, h) =>
      drawPattern(ctx, w, h, i, THUMB_PALETTE, THUMB_SEED, false)));
    button.appendChild(canvas);
    grid.appendChild(button);
    return button;
  });
  buttons.forEach((button, i) => {
    button.addEventListener('click', () => {
      currentPattern = i;
      markPressed(buttons, i);
      render();
    });
  });
  toggles.patterns = buttons;
  return pictures;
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
      markPressed(swatches, i);
      render();
    });
  });
  toggles.swatches = swatches;
}

function setUpMode() {
  const dark = $('modeDark');
  const light = $('modeLight');
  const choose = (isLight) => {
    inverted = isLight;
    markPressed([dark, light], isLight ? 1 : 0);
    render();
  };
  dark.addEventListener('click', () => choose(false));
  light.addEventListener('click', () => choose(true));
  toggles.modes = [dark, light];
}

// Puts the text of `element` on the clipboard: through the clipboard's
// interface, else (where the page may not use it) as the editing command
// copies a selection of it. Whether it went.
async function copyText(element) {
  try {
    await navigator.clipboard.writeText(element.textContent);
    return true;
  } catch {
    const selection = window.getSelection();
    const range = document.createRange();
    range.selectNodeContents(element);
    selection.removeAllRanges();
    selection.addRange(range);
    const copied = document.execCommand('copy');
    selection.removeAllRanges();
    return copied;
  }
}

// The code shown with its copy button, and the field that takes a pasted
// code: a good one becomes the page's composition; a bad one gets a message
// beside the field, and nothing else changes.
function setUpCode() {
  const input = $('codeInput');
  const message = $('codeMessage');
  const status = $('codeStatus');
  let statusTimer = null;
  const say = (text) => {
    clearTimeout(statusTimer);
    status.textContent = text;
    statusTimer = setTimeout(() => { status.textContent = ''; }, COPIED_MS);
  };
  $('btnCopyCode').addEventListener('click', async () => {
    say(await copyText($('shareCode')) ? COPIED_TEXT : NOT_COPIED_TEXT);
  });
  const clearMessage = () => {
    message.textContent = '';
    input.removeAttribute('aria-invalid');
  };
  input.addEventListener('input', clearMessage);
  $('codeForm').addEventListener('submit', (event) => {
    event.preventDefault();
    const pasted = input.value.trim();
    const taken = compositionOfCode(pasted);
    if (!taken) {
      message.textContent = fill(BAD_CODE_PATTERN, pasted);
      input.setAttribute('aria-invalid', 'true');
      return;
    }
    clearMessage();
    input.value = '';
    ({ pattern: currentPattern, palette: currentPalette, seed, inverted } = taken);
    markComposition();
    render();
  });
}

// The current composition, as the engine's functions take it.
const composition = () => ({ pattern: currentPattern, palette: currentPalette, seed });

function setUpDownloadButtons() {
  const download = setUpDownloads();
  $('btnDownloadDesktop').addEventListener('click', () =>
    download(DESKTOP_W, DESKTOP_H, composition(), inverted, 'korva-desktop-4k.png'));
  $('btnDownloadMobile').addEventListener('click', () =>
    download(MOBILE_W, MOBILE_H, composition(), inverted, 'korva-iphone.png'));
  const sized = (size) => {
    if (!size) return;
    const { w, h } = size;
    download(w, h, composition(), inverted, `korva-custom-${seed}-${w}x${h}.png`);
  };
  $('btnDownloadScreen').addEventListener('click', () => sized(screenDownloadSize(screenSize)));
  $('btnDownloadSpan').addEventListener('click', () => sized(spanSize));
}

// Everything the picture and its file name depend on is taken at the click,
// so a new variation rolled while the image encodes changes neither. The
// pair is light ("korva-custom-<seed>.png") and dark ("...-d.png"). Over
// several monitors (`screen`) its menu offers where the picture goes.
function setUpApplyButton(followStyle, screen) {
  setUpApply($('btnSetWallpaper'), () => {
    const picture = { ...applySize, composition: composition(), inverted, filename: `korva-custom-${seed}.png` };
    if (followStyle.wanted()) picture.darkFilename = `korva-custom-${seed}${DARK_SUFFIX}.png`;
    return picture;
  }, { screen, menu: { menuClass: 'create-menu', itemClass: 'create-menu-option' } });
}

// Asks the application for this screen's facts, the desktop's styles and
// what the user keeps, then offers what they allow: apply at the screen's
// size (where it goes, over several monitors), a download at that size
// (unless it is the desktop size) and one over all the monitors, the light
// and dark pair, and the heart. Without the host: apply as in a browser.
async function setUpScreen(followStyle) {
  if (!window.hostBridge) {
    setUpApplyButton(followStyle, null);
    return;
  }
  const within = (asked) => Promise.race([asked, sleep(HOST_WAIT_MS).then(() => null)]);
  const [screen, kept] = await Promise.all([within(screenFacts()), within(readKept())]).then(
    ([facts, store]) => [facts ?? NO_SCREEN, store]);
  screenSize = screen.size;
  spanSize = screen.span;
  if (screenSize) applySize = screenSize;
  const other = screenDownloadSize(screenSize);
  $('exportScreen').hidden = !other;
  if (other) $('screenHint').textContent = sizeHint(other);
  $('exportSpan').hidden = !spanSize;
  if (spanSize) $('spanHint').textContent = sizeHint(spanSize);
  followStyle.show(screen.pair);
  setUpApplyButton(followStyle, screen);
  favourite = setUpFavourite($('btnFavourite'), kept, () => ({ code: shareCode({ ...composition(), inverted }) }));
  // Once the page has been painted with all of it, so that the alert has the page behind it.
  requestAnimationFrame(() => setTimeout(() => showKeptNotice(kept)));
}

translatePage();
setUpTheme();
const patternPictures = buildPatternButtons();
buildSwatches();
setUpMode();
$('btnGenerate').addEventListener('click', () => {
  seed = Math.trunc(Math.random() * VARIATION_SEED_RANGE);
  render();
});
markComposition();
setUpCode();
setUpDownloadButtons();
const followStyle = setUpFollowStyle();
// Every picture of the page at its displayed size: all the sizes read first,
// then all the pictures painted, so the page is laid out once.
const paintAll = ({ force }) => {
  const previewSizes = measurePreviews();
  const buttonSizes = patternPictures.map((picture) => picture.measure());
  patternPictures.forEach((picture, i) => {
    if (force || !picture.current(buttonSizes[i])) picture.paint(buttonSizes[i]);
  });
  if (force || previews.some((preview, i) => !preview.current(previewSizes[i]))) render(previewSizes);
};
paintAll({ force: true });
setUpScreen(followStyle);
// Painted again at device pixels when the ratio or their displayed size changes.
afterDisplayChanges([...previews, ...patternPictures].map((picture) => picture.canvas), () => paintAll({ force: false }));
