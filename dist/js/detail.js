// Wallpaper viewer: one catalogue entry full-window, with downloads in two
// sizes (and this screen's), and "set as desktop picture" through the host
// bridge, painted for this screen, in both desktop styles where the desktop
// keeps a picture for each.
import {
  drawPattern, screenPictureSize, PALETTES, PATTERN_LABELS, DESKTOP_W, DESKTOP_H, MOBILE_W, MOBILE_H,
} from './engine.js';
import { DARK_SUFFIX, getWallpaper, lightId, wallpaperName } from './wallpapers.js';
import {
  afterDisplayChanges, devicePicture, screenDownloadSize, screenFacts, setUpApply, setUpDownloads, setUpFollowStyle,
  sizeText, sleep,
} from './shared.js';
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

// The download menu follows the menu button pattern: Enter, Space or
// ArrowDown on the button open it on its first option (ArrowUp on its last);
// ArrowUp/ArrowDown (round), Home and End move between the options; Enter or
// Space chooses; Escape closes. Focus goes back to the button after a choice
// or Escape; Tab closes the menu and moves on from there. A click anywhere
// else closes it too.
function setUpDownloadMenu(wp, screen) {
  const button = document.getElementById('btnDownload');
  const menu = document.getElementById('downloadMenu');
  const download = setUpDownloads();
  const isOpen = () => menu.classList.contains('open');
  const options = () => [...menu.querySelectorAll('[role="menuitem"]')].filter((option) => !option.hidden);
  const setOpen = (open) => {
    menu.classList.toggle('open', open);
    button.setAttribute('aria-expanded', String(open));
  };
  const openOn = (index) => {
    setOpen(true);
    options().at(index)?.focus();
  };
  const close = () => {
    setOpen(false);
    button.focus();
  };

  button.addEventListener('click', (event) => {
    // The toggle must not reach the document's close-on-click listener.
    event.stopPropagation();
    if (isOpen()) setOpen(false);
    else openOn(0);
  });
  button.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    openOn(event.key === 'ArrowDown' ? 0 : -1);
  });
  document.addEventListener('click', () => setOpen(false));
  // Escape closes it from anywhere, and gives the focus back to its button,
  // so the next Return cannot choose an option the user no longer sees.
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !isOpen()) return;
    close();
  });
  menu.addEventListener('keydown', (event) => {
    const list = options();
    const at = list.indexOf(document.activeElement);
    const moves = {
      ArrowDown: (at + 1) % list.length,
      ArrowUp: at <= 0 ? list.length - 1 : at - 1,
      Home: 0,
      End: list.length - 1,
    };
    if (event.key === 'Tab') {
      setOpen(false);
    } else if (Object.hasOwn(moves, event.key)) {
      event.preventDefault();
      list[moves[event.key]].focus();
    }
  });

  const sizes = { ...DOWNLOADS };
  const other = screenDownloadSize(screen.size);
  if (other) {
    const { w, h } = other;
    sizes.screen = { w, h, suffix: `-${w}x${h}.png` };
  }
  for (const option of menu.querySelectorAll('[data-size]')) {
    option.addEventListener('click', () => {
      const size = sizes[option.dataset.size];
      if (!size) return;
      // Drawing happens synchronously inside the call, before the menu closes.
      download(size.w, size.h, wp, wp.inverted, `korva-${wp.id}${size.suffix}`);
      close();
    });
  }
}

// Offers this screen's size in the download menu where there is one to offer.
function showScreen(size) {
  const other = screenDownloadSize(size);
  document.getElementById('dlScreen').hidden = !other;
  if (other) document.getElementById('dlScreenSize').textContent = sizeText(other);
}

// Apply paints at `size`: the light and dark pair where the switch asks for
// it, which share the light entry's id ("korva-<id>.png" and "korva-<id>-d.png").
function setUpApplyButton(wp, size, followStyle) {
  const pairId = lightId(wp);
  const button = document.getElementById('btnSetWallpaper');
  // The bar is centred: the button keeps its width while the shorter status
  // labels stand in, instead of shifting sideways.
  setUpApply(button, () => (followStyle.wanted()
    ? { ...size, composition: wp, filename: `korva-${pairId}.png`, darkFilename: `korva-${pairId}${DARK_SUFFIX}.png` }
    : { ...size, composition: wp, inverted: wp.inverted, filename: `korva-${wp.id}.png` }),
  { keepWidth: true });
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

  // The bar shows once it can say what apply writes (or after a short wait,
  // with the desktop size), so that it does not change under the user's eyes.
  const screen = await Promise.race([screenFacts(), sleep(SCREEN_WAIT_MS).then(() => null)])
    || { size: null, pair: false };
  const applySize = screen.size || { w: DESKTOP_W, h: DESKTOP_H };
  document.getElementById('wpResolution').textContent = sizeText(applySize);
  showScreen(screen.size);

  setUpDownloadMenu(wp, screen);
  const followStyle = setUpFollowStyle();
  followStyle.show(screen.pair);
  setUpApplyButton(wp, applySize, followStyle);
  document.body.classList.remove('viewer-pending');
}

translatePage();
init();
