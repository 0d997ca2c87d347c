// Home page: the featured hero, then in the application what the user keeps
// (the favourites and the pictures applied last, where there are any), and
// one carousel of thumbnails per pattern section, painted by the engine at
// device pixels. While the loading overlay covers the page, the pictures on
// screen are painted in one synchronous pass; the rest of the catalogue
// follows right after, nearest to the view first, and a picture that comes
// into view before its turn is painted as it comes.
import { drawPattern, PALETTES, PATTERN_LABELS } from './engine.js';
import { wallpapers, wallpaperName, PATTERN_SECTIONS, getFeatured } from './wallpapers.js';
import { afterDisplayChanges, devicePicture, setUpTheme, sleep } from './shared.js';
import { readKept, showKeptNotice } from './kept.js';
import { fill, texts, tr, translatePage } from './i18n.js';

// The pictures' sizes at ratio 1 (and their smallest at any ratio).
const THUMB = { w: 320, h: 200 };
const HERO = { w: 1920, h: 820 };
// The pictures further from the view are painted in tasks of about this long
// (at least one picture each), so the page keeps answering meanwhile.
const PAINT_SLICE_MS = 24;
// A picture this many view sizes away or nearer is painted as soon as a
// scroll brings it there.
const NEAR_VIEWS = 0.5;
const SCROLL_STEP = 300;
const VIEWER_PAGE = 'wallpaper/index.html?id=';
const CREATE_PAGE = 'create/index.html?code=';
// The page waits this long at most for what the user keeps before its first
// pass; an answer that comes later shows at the next visit.
const KEPT_WAIT_MS = 1000;
// The pictures applied last that "Recentes" shows, each composition once.
const RECENT_COUNT = 12;

// What the user keeps, above the catalogue's sections.
const KEPT_SECTIONS = Object.freeze([
  Object.freeze({ key: 'favourites', title: tr('Favoritos'), subtitle: tr('Os que você marcou com o coração') }),
  Object.freeze({ key: 'recent', title: tr('Recentes'), subtitle: tr('Os últimos que você aplicou') }),
]);

// The carousel arrows' accessible names, with the section's title.
// TRANSLATORS: %s is a section's title ("Colinas").
const PREVIOUS_NAME = tr('Anterior: %s');
// TRANSLATORS: %s is a section's title ("Colinas").
const NEXT_NAME = tr('Próximo: %s');
const MODE_LABELS = { light: tr('Claro'), dark: tr('Escuro') };

const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

const SVG_ATTRS =
  'viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"';
const CHEVRON_LEFT = `<svg aria-hidden="true" ${SVG_ATTRS}><path d="M15 6l-6 6 6 6"/></svg>`;
const CHEVRON_RIGHT = `<svg aria-hidden="true" ${SVG_ATTRS}><path d="M9 6l6 6-6 6"/></svg>`;

// A canvas for the wallpaper, not painted yet.
function pictureOf(wp, base) {
  const canvas = document.createElement('canvas');
  // The title or the card's name names the picture.
  canvas.setAttribute('aria-hidden', 'true');
  return devicePicture(canvas, base, (ctx, w, h) =>
    drawPattern(ctx, w, h, wp.pattern, wp.palette, wp.seed, wp.inverted));
}

const modeLabel = (wp) => (wp.inverted ? MODE_LABELS.light : MODE_LABELS.dark);
const viewerHref = (wp) => VIEWER_PAGE + encodeURIComponent(wp.id);

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function buildHero() {
  const featured = getFeatured();
  const picture = pictureOf(featured, HERO);
  document.getElementById('heroImage').replaceWith(picture.canvas);
  document.getElementById('heroTitle').textContent = wallpaperName(featured, texts);
  document.getElementById('heroMeta').textContent = [
    tr(PATTERN_LABELS[featured.pattern]),
    PALETTES[featured.palette].name,
    modeLabel(featured),
  ].join(' · ');
  document.getElementById('heroLink').href = viewerHref(featured);
  return picture;
}

// A card: a link to `href` (where the composition can be seen), named after
// the wallpaper, described by its palette and mode (and `more`, when given).
function buildCard(wp, pictures, { href, descId, more = null }) {
  const card = el('a', 'carousel-card');
  card.href = href;
  const name = wallpaperName(wp, texts);
  card.setAttribute('aria-label', name);
  const picture = pictureOf(wp, THUMB);
  pictures.push(picture);
  card.appendChild(picture.canvas);
  const overlay = el('div', 'card-overlay');
  const words = [PALETTES[wp.palette].name, modeLabel(wp)];
  if (more) words.push(more);
  const desc = el('div', 'card-desc', words.join(' · '));
  desc.id = descId;
  card.setAttribute('aria-describedby', desc.id);
  overlay.append(el('div', 'card-name', name), desc);
  card.appendChild(overlay);
  return card;
}

// A catalogue entry's card: a link to its viewer page, carrying its id.
function buildEntryCard(wp, pictures) {
  const card = buildCard(wp, pictures, { href: viewerHref(wp), descId: `card-desc-${wp.id}` });
  card.dataset.id = wp.id;
  return card;
}

// A kept entry's card (js/kept.js): a catalogue entry opens its viewer page;
// one's own creation opens the create page with its composition set, and its
// code tells it from the entry of the same pattern, palette and mode. Both
// carry their code.
function buildKeptCard(entry, pictures, descId) {
  const { wallpaper } = entry;
  const card = wallpaper
    ? buildCard(wallpaper, pictures, { href: viewerHref(wallpaper), descId })
    : buildCard(entry.composition, pictures,
      { href: CREATE_PAGE + encodeURIComponent(entry.code), descId, more: entry.code });
  card.dataset.code = entry.code;
  if (wallpaper) card.dataset.id = wallpaper.id;
  return card;
}

function arrowButton(direction, icon, carousel, title) {
  const button = el('button', 'arrow-btn');
  button.type = 'button';
  button.dataset.direction = direction < 0 ? 'left' : 'right';
  button.setAttribute('aria-label', fill(direction < 0 ? PREVIOUS_NAME : NEXT_NAME, title));
  button.setAttribute('aria-controls', carousel.id);
  button.innerHTML = icon;
  button.addEventListener('click', () => {
    carousel.scrollBy({ left: direction * SCROLL_STEP, behavior: reducedMotion.matches ? 'auto' : 'smooth' });
  });
  return button;
}

// A section of `cards` under its title and subtitle; `key` names its
// carousel ("carousel-<key>") and its title ("section-title-<key>").
function buildSection(key, { title: sectionTitle, subtitle }, cards) {
  const root = el('section', 'section');

  const carousel = el('div', 'carousel');
  carousel.id = `carousel-${key}`;
  carousel.append(...cards);
  // The browser leaves a card that is partly in view where it is: the row
  // brings the whole card (and its ring) into view as it takes the keyboard's
  // focus. Not for a click, which must end on the card it started on.
  carousel.addEventListener('focusin', (event) => {
    if (event.target.matches(':focus-visible')) event.target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });

  const header = el('div', 'section-header');
  const heading = el('div', 'section-heading');
  const title = el('h2', 'section-title', sectionTitle);
  title.id = `section-title-${key}`;
  root.setAttribute('aria-labelledby', title.id);
  heading.append(title, el('p', 'section-subtitle', subtitle));
  const arrows = el('div', 'carousel-arrows');
  arrows.append(
    arrowButton(-1, CHEVRON_LEFT, carousel, sectionTitle),
    arrowButton(1, CHEVRON_RIGHT, carousel, sectionTitle),
  );
  header.append(heading, arrows);

  root.append(header, carousel);
  return root;
}

// Returns the cards' pictures, in the page's order.
function buildSections() {
  const container = document.getElementById('sections');
  const pictures = [];
  for (const section of PATTERN_SECTIONS) {
    const entries = wallpapers.filter((wp) => wp.pattern === section.pattern);
    if (entries.length === 0) continue;
    const root = buildSection(String(section.pattern),
      { title: tr(section.title), subtitle: tr(section.subtitle) },
      entries.map((wp) => buildEntryCard(wp, pictures)));
    root.dataset.pattern = String(section.pattern);
    container.appendChild(root);
  }
  return pictures;
}

// What each kept section shows (js/kept.js's entries): the favourites, the
// last marked first; the pictures applied, newest first, each composition
// once, at most RECENT_COUNT.
function keptEntries(kept) {
  const recent = [];
  for (const entry of kept.history) {
    if (recent.length === RECENT_COUNT) break;
    if (!recent.some((seen) => seen.code === entry.code)) recent.push(entry);
  }
  return { favourites: [...kept.favourites].reverse(), recent };
}

// The sections of what the user keeps that hold anything, first in the page;
// returns their cards' pictures. Nothing without a store.
function buildKeptSections(kept) {
  const pictures = [];
  if (!kept) return pictures;
  const container = document.getElementById('sections');
  const lists = keptEntries(kept);
  for (const section of KEPT_SECTIONS) {
    const entries = lists[section.key];
    if (entries.length === 0) continue;
    const root = buildSection(section.key, section,
      entries.map((entry, i) => buildKeptCard(entry, pictures, `card-desc-${section.key}-${i}`)));
    root.dataset.kept = section.key;
    container.appendChild(root);
  }
  return pictures;
}

// The view's size in CSS pixels, read once per pass.
const viewSize = () => ({ w: window.innerWidth, h: window.innerHeight });

// How far a box is from the view, in CSS pixels (0 when any of it shows).
function distanceFromView(box, view) {
  const dx = Math.max(0, box.left - view.w, -box.right);
  const dy = Math.max(0, box.top - view.h, -box.bottom);
  return Math.hypot(dx, dy);
}

// Whether a box lies within `views` view sizes of the view (0: any of it shows).
function nearView(box, view, views) {
  const mx = view.w * views;
  const my = view.h * views;
  return box.width > 0 && box.right > -mx && box.left < view.w + mx
    && box.bottom > -my && box.top < view.h + my;
}

// The reading half of every pass: for each of `pictures`, its backing size
// and its box, all read before any backing store changes, so the page is
// laid out once however many pictures there are. The writing half that
// follows reads nothing.
function survey(pictures) {
  return pictures.map((picture) => ({
    picture,
    target: picture.measure(),
    box: picture.canvas.getBoundingClientRect(),
  }));
}

// Paints `pictures` at device pixels: those on screen now; the others get
// their size now and their picture once the returned function is called, in
// the tasks after it, nearest to the view first, or at once when a scroll or
// a resize brings them near the view. Afterwards, when the ratio or the
// window's size changes, the pictures whose size changes are painted again
// the same way, those on screen in one task. Each pass reads every box it
// needs first and then paints, so it lays the page out once at most.
function paintPictures(pictures) {
  const waiting = new Set();
  let slice = null;

  const paint = ({ picture, target }) => {
    waiting.delete(picture);
    picture.paint(target);
  };
  const nextSlice = () => {
    if (slice !== null || waiting.size === 0) return;
    slice = setTimeout(() => {
      slice = null;
      const started = performance.now();
      const view = viewSize();
      const order = survey([...waiting]).map((seen) => [distanceFromView(seen.box, view), seen]);
      order.sort((a, b) => a[0] - b[0]);
      for (const [, seen] of order) {
        paint(seen);
        if (performance.now() - started >= PAINT_SLICE_MS) break;
      }
      nextSlice();
    }, 0);
  };
  const paintArrivals = () => {
    const view = viewSize();
    for (const seen of survey([...waiting])) if (nearView(seen.box, view, NEAR_VIEWS)) paint(seen);
  };

  // The first pass: every picture gets its size, those on screen their picture.
  const view = viewSize();
  for (const seen of survey(pictures)) {
    if (nearView(seen.box, view, 0)) {
      paint(seen);
    } else {
      seen.picture.size(seen.target);
      waiting.add(seen.picture);
    }
  }
  // Scrolls of the page and of each carousel (which do not bubble).
  document.addEventListener('scroll', paintArrivals, { capture: true, passive: true });
  window.addEventListener('resize', paintArrivals);
  // A picture waiting to be painted again keeps its old picture meanwhile.
  afterDisplayChanges(pictures.map((picture) => picture.canvas), () => {
    const changed = survey(pictures.filter((picture) => !waiting.has(picture)))
      .filter((seen) => !seen.picture.current(seen.target));
    const now = viewSize();
    for (const seen of changed) {
      if (nearView(seen.box, now, 0)) paint(seen);
      else waiting.add(seen.picture);
    }
    nextSlice();
  });
  return nextSlice;
}

translatePage();
setUpTheme();
const askedKept = readKept();
const kept = await Promise.race([askedKept, sleep(KEPT_WAIT_MS).then(() => null)]);
const hero = buildHero();
const keptCards = buildKeptSections(kept);
const cards = buildSections();
const paintTheRest = paintPictures([hero, ...keptCards, ...cards]);
// The overlay lifts on the frame after the pictures on screen are painted;
// the rest of the catalogue is painted after that frame, and then a notice
// of the store's is shown.
requestAnimationFrame(() => {
  document.getElementById('loadingOverlay').classList.add('hidden');
  paintTheRest();
  askedKept.then((answer) => setTimeout(() => showKeptNotice(answer)));
});
// A page brought back from the browser's cache shows what the user kept
// meanwhile: it loads again.
window.addEventListener('pageshow', (event) => {
  if (event.persisted && window.hostBridge) location.reload();
});
