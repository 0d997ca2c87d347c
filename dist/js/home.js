// Home page: the featured hero and one carousel of thumbnails per pattern
// section, all painted by the engine in one synchronous pass while the loading
// overlay covers the page.
import { drawPattern, PALETTES, PATTERN_LABELS } from './engine.js';
import { wallpapers, PATTERN_SECTIONS, getFeatured } from './wallpapers.js';
import { setUpTheme } from './shared.js';

const THUMB_W = 320;
const THUMB_H = 200;
const HERO_W = 1920;
const HERO_H = 820;
const SCROLL_STEP = 300;
const VIEWER_PAGE = 'wallpaper/index.html?id=';

// The carousel arrows' accessible names, each followed by the section's title.
const PREVIOUS_NAME = 'Anterior';
const NEXT_NAME = 'Próximo';
const MODE_LABELS = { light: 'Claro', dark: 'Escuro' };

const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

// The home page's columns of the theme table; the inline script in
// index.html repeats them for the first paint.
const THEMES = {
  dark: {
    '--bg': '#000000',
    '--bg-card': '#151515',
    '--bg-hover': '#1e1e1e',
    '--text': '#f0f0f0',
    '--text-muted': '#888',
    '--border': '#222',
  },
  light: {
    '--bg': '#ffffff',
    '--bg-card': '#ffffff',
    '--bg-hover': '#e4e4e4',
    '--text': '#111',
    '--text-muted': '#666',
    '--border': '#ddd',
  },
};

const SVG_ATTRS =
  'viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"';
const CHEVRON_LEFT = `<svg aria-hidden="true" ${SVG_ATTRS}><path d="M15 6l-6 6 6 6"/></svg>`;
const CHEVRON_RIGHT = `<svg aria-hidden="true" ${SVG_ATTRS}><path d="M9 6l6 6-6 6"/></svg>`;

function renderToCanvas(wp, w, h) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  drawPattern(canvas.getContext('2d'), w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
  return canvas;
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
  // The title below names the picture.
  const picture = renderToCanvas(featured, HERO_W, HERO_H);
  picture.setAttribute('aria-hidden', 'true');
  document.getElementById('heroImage').replaceWith(picture);
  document.getElementById('heroTitle').textContent = featured.name;
  document.getElementById('heroMeta').textContent = [
    PATTERN_LABELS[featured.pattern],
    PALETTES[featured.palette].name,
    modeLabel(featured),
  ].join(' · ');
  document.getElementById('heroLink').href = viewerHref(featured);
}

// A link to the entry's viewer page, named after the wallpaper; its palette
// and mode describe it.
function buildCard(wp) {
  const card = el('a', 'carousel-card');
  card.href = viewerHref(wp);
  card.dataset.id = wp.id;
  card.setAttribute('aria-label', wp.name);
  const picture = renderToCanvas(wp, THUMB_W, THUMB_H);
  picture.setAttribute('aria-hidden', 'true');
  card.appendChild(picture);
  const overlay = el('div', 'card-overlay');
  const desc = el('div', 'card-desc', `${PALETTES[wp.palette].name} · ${modeLabel(wp)}`);
  desc.id = `card-desc-${wp.id}`;
  card.setAttribute('aria-describedby', desc.id);
  overlay.append(el('div', 'card-name', wp.name), desc);
  card.appendChild(overlay);
  return card;
}

function arrowButton(direction, icon, carousel, title) {
  const button = el('button', 'arrow-btn');
  button.type = 'button';
  button.dataset.direction = direction < 0 ? 'left' : 'right';
  button.setAttribute('aria-label', `${direction < 0 ? PREVIOUS_NAME : NEXT_NAME}: ${title}`);
  button.setAttribute('aria-controls', carousel.id);
  button.innerHTML = icon;
  button.addEventListener('click', () => {
    carousel.scrollBy({ left: direction * SCROLL_STEP, behavior: reducedMotion.matches ? 'auto' : 'smooth' });
  });
  return button;
}

function buildSection(section, entries) {
  const root = el('section', 'section');
  root.dataset.pattern = String(section.pattern);

  const carousel = el('div', 'carousel');
  carousel.id = `carousel-${section.pattern}`;
  for (const wp of entries) carousel.appendChild(buildCard(wp));
  // The browser leaves a card that is partly in view where it is: the row
  // brings the whole card (and its ring) into view as it takes the keyboard's
  // focus. Not for a click, which must end on the card it started on.
  carousel.addEventListener('focusin', (event) => {
    if (event.target.matches(':focus-visible')) event.target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });

  const header = el('div', 'section-header');
  const heading = el('div', 'section-heading');
  const title = el('h2', 'section-title', section.title);
  title.id = `section-title-${section.pattern}`;
  root.setAttribute('aria-labelledby', title.id);
  heading.append(title, el('p', 'section-subtitle', section.subtitle));
  const arrows = el('div', 'carousel-arrows');
  arrows.append(
    arrowButton(-1, CHEVRON_LEFT, carousel, section.title),
    arrowButton(1, CHEVRON_RIGHT, carousel, section.title),
  );
  header.append(heading, arrows);

  root.append(header, carousel);
  return root;
}

function buildSections() {
  const container = document.getElementById('sections');
  for (const section of PATTERN_SECTIONS) {
    const entries = wallpapers.filter((wp) => wp.pattern === section.pattern);
    if (entries.length === 0) continue;
    container.appendChild(buildSection(section, entries));
  }
}

setUpTheme(THEMES);
buildHero();
buildSections();
// The overlay lifts on the frame after the whole synchronous pass.
requestAnimationFrame(() => {
  document.getElementById('loadingOverlay').classList.add('hidden');
});
