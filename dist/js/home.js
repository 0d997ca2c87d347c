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
const CHEVRON_LEFT = `<svg ${SVG_ATTRS}><path d="M15 6l-6 6 6 6"/></svg>`;
const CHEVRON_RIGHT = `<svg ${SVG_ATTRS}><path d="M9 6l6 6-6 6"/></svg>`;

function renderToCanvas(wp, w, h) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  drawPattern(canvas.getContext('2d'), w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
  return canvas;
}

const modeLabel = (wp) => (wp.inverted ? 'Claro' : 'Escuro');
const viewerHref = (wp) => VIEWER_PAGE + encodeURIComponent(wp.id);

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function buildHero() {
  const featured = getFeatured();
  document.getElementById('heroImage').replaceWith(renderToCanvas(featured, HERO_W, HERO_H));
  document.getElementById('heroTitle').textContent = featured.name;
  document.getElementById('heroMeta').textContent = [
    PATTERN_LABELS[featured.pattern],
    PALETTES[featured.palette].name,
    modeLabel(featured),
  ].join(' · ');
  document.getElementById('heroLink').href = viewerHref(featured);
}

function buildCard(wp) {
  const card = el('div', 'carousel-card');
  card.dataset.id = wp.id;
  card.appendChild(renderToCanvas(wp, THUMB_W, THUMB_H));
  const overlay = el('div', 'card-overlay');
  overlay.append(
    el('div', 'card-name', wp.name),
    el('div', 'card-desc', `${PALETTES[wp.palette].name} · ${modeLabel(wp)}`),
  );
  card.appendChild(overlay);
  card.addEventListener('click', () => {
    window.location.href = viewerHref(wp);
  });
  return card;
}

function arrowButton(direction, icon, carousel) {
  const button = el('button', 'arrow-btn');
  button.type = 'button';
  button.dataset.direction = direction < 0 ? 'left' : 'right';
  button.innerHTML = icon;
  button.addEventListener('click', () => {
    carousel.scrollBy({ left: direction * SCROLL_STEP, behavior: 'smooth' });
  });
  return button;
}

function buildSection(section, entries) {
  const root = el('section', 'section');
  root.dataset.pattern = String(section.pattern);

  const carousel = el('div', 'carousel');
  for (const wp of entries) carousel.appendChild(buildCard(wp));

  const header = el('div', 'section-header');
  const heading = el('div', 'section-heading');
  heading.append(el('h2', 'section-title', section.title), el('p', 'section-subtitle', section.subtitle));
  const arrows = el('div', 'carousel-arrows');
  arrows.append(arrowButton(-1, CHEVRON_LEFT, carousel), arrowButton(1, CHEVRON_RIGHT, carousel));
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
