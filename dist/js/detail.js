// Wallpaper viewer: one catalogue entry full-window, with its share code,
// downloads in two sizes (and this screen's, and one over all its monitors),
// "set as desktop picture" through the host bridge, painted for this screen
// (over several monitors, where the user chooses), in both desktop styles
// where the desktop keeps a picture for each, and the heart that keeps it
// among the favourites.
import {
  drawPattern, screenPictureSize, PALETTES, PATTERN_LABELS, DESKTOP_W, DESKTOP_H, MOBILE_W, MOBILE_H,
} from './engine.js';
import { DARK_SUFFIX, getWallpaper, lightId, wallpaperName } from './wallpapers.js';
import {
  afterDisplayChanges, devicePicture, NO_SCREEN, screenDownloadSize, screenFacts, setUpApply, setUpDownloads,
  setUpFollowStyle, sizeText, sleep,
} from './shared.js';
import { readKept, setUpFavourite, showKeptNotice } from './kept.js';
import { setUpMenuButton } from './menu-button.js';
import { shareCode } from './share-code.js';
import { texts, tr, translatePage } from './i18n.js';

// The picture's size at ratio 1 (and its smallest at any ratio).
const VIEW = { w: 1920, h: 1080 };
// The bar waits this long at most for the screen's facts before it shows.
const SCREEN_WAIT_MS = 1000;

const TITLE_PREFIX = 'KORVA — ';

const DOWNLOADS = {
  desktop: { w: DESKTOP_W, h: DESKTOP_H, suffix: '-desktop.png' },
  mobile: { w: MOBILE_W, h: MOBILE_H, suffix: '-mobile.png' },
};

const sizedDownload = ({ w, h }) => ({ w, h, suffix: `-${w}x${h}.png` });

// The download menu (js/menu-button.js): each option downloads the picture
// at its size, this screen's and the one over every monitor among them
// where the screen has them.
function setUpDownloadMenu(wp, screen) {
  const download = setUpDownloads();
  const sizes = { ...DOWNLOADS };
  const other = screenDownloadSize(screen.size);
  if (other) sizes.screen = sizedDownload(other);
  if (screen.span) sizes.span = sizedDownload(screen.span);
  setUpMenuButton(document.getElementById('btnDownload'), document.getElementById('downloadMenu'), (option) => {
    const size = sizes[option.dataset.size];
    if (size) download(size.w, size.h, wp, wp.inverted, `korva-${wp.id}${size.suffix}`);
  });
}

// Offers this screen's size in the download menu where there is one to
// offer, and the picture over every monitor where there are several.
function showScreen(screen) {
  const other = screenDownloadSize(screen.size);
  document.getElementById('dlScreen').hidden = !other;
  if (other) document.getElementById('dlScreenSize').textContent = sizeText(other);
  document.getElementById('dlSpan').hidden = !screen.span;
  if (screen.span) document.getElementById('dlSpanSize').textContent = sizeText(screen.span);
}

// Apply paints at `size`: the light and dark pair where the switch asks for
// it, which share the light entry's id ("korva-<id>.png" and "korva-<id>-d.png").
// Over several monitors its menu offers where the picture goes.
function setUpApplyButton(wp, size, screen, followStyle) {
  const pairId = lightId(wp);
  const button = document.getElementById('btnSetWallpaper');
  const shown = { ...size, composition: wp, inverted: wp.inverted, id: wp.id };
  // The bar is centred: the button keeps its width while the shorter status
  // labels stand in, instead of shifting sideways.
  setUpApply(button, () => (followStyle.wanted()
    ? { ...shown, filename: `korva-${pairId}.png`, darkFilename: `korva-${pairId}${DARK_SUFFIX}.png` }
    : { ...shown, filename: `korva-${wp.id}.png` }),
  { keepWidth: true, screen, menu: { menuClass: 'viewer-menu', itemClass: 'viewer-menu-option' } });
}

async function init() {
  const id = new URLSearchParams(location.search).get('id');
  const wp = id === null ? undefined : getWallpaper(id);
  if (!wp) {
    location.replace('../index.html');
    return;
  }

  // The window's size in device pixels, with at most the pixels painted for
  // the largest screen (the engine's screenPictureSize keeps its shape).
  const canvas = document.getElementById('wallpaperCanvas');
  const picture = devicePicture(
    canvas, VIEW,
    (ctx, w, h) => drawPattern(ctx, w, h, wp.pattern, wp.palette, wp.seed, wp.inverted),
    () => {
      const ratio = window.devicePixelRatio || 1;
      return screenPictureSize({
        width: Math.ceil(canvas.clientWidth * ratio), height: Math.ceil(canvas.clientHeight * ratio),
      });
    });
  picture.paint();
  afterDisplayChanges([canvas], () => {
    const target = picture.measure();
    if (!picture.current(target)) picture.paint(target);
  });
  const name = wallpaperName(wp, texts);
  canvas.setAttribute('aria-label', name);

  document.title = TITLE_PREFIX + name;
  document.getElementById('wpName').textContent = name;
  document.getElementById('wpPattern').textContent = tr(PATTERN_LABELS[wp.pattern]);
  document.getElementById('wpPalette').textContent = PALETTES[wp.palette].name;
  const code = shareCode(wp);
  document.getElementById('wpCode').textContent = code;

  // The bar shows once it can say what apply writes and whether the entry is
  // a favourite (or after a short wait, with the desktop size and no heart),
  // so that it does not change under the user's eyes.
  const within = (asked) => Promise.race([asked, sleep(SCREEN_WAIT_MS).then(() => null)]);
  const [screen, kept] = await Promise.all([within(screenFacts()), within(readKept())]);
  const facts = screen || NO_SCREEN;
  const applySize = facts.size || { w: DESKTOP_W, h: DESKTOP_H };
  document.getElementById('wpResolution').textContent = sizeText(applySize);
  showScreen(facts);

  setUpFavourite(document.getElementById('btnFavourite'), kept, () => ({ code, id: wp.id }));
  setUpDownloadMenu(wp, facts);
  const followStyle = setUpFollowStyle();
  followStyle.show(facts.pair);
  setUpApplyButton(wp, applySize, facts, followStyle);
  document.body.classList.remove('viewer-pending');
  // Once the bar has been painted, so that the alert has the page behind it.
  requestAnimationFrame(() => setTimeout(() => showKeptNotice(kept)));
}

translatePage();
init();
