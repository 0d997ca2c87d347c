#!/usr/bin/env node
// Screenshots of the pages in headless Chromium, for looking at them next to
// their description. Writes PNG files into out/screenshots/ (git-ignored).
//
//   node tools/screenshots.mjs                 home, create and the viewer, both themes, 800×600 and 1440×900
//   node tools/screenshots.mjs create home     only the named pages
//   KORVA_SHOTS=out/x node tools/screenshots.mjs   another output folder
//
// Besides the full views it captures the hover states that a pointer can
// trigger (card, arrow, tabs, create controls) at 1440×900, and each page as
// the application shows it (`-host`), with the tests' stand-in bridge
// (tests/support/page-bridge.mjs) answering for two monitors and a store of
// favourites and pictures applied: the home page's sections, the heart and
// the share code, a pasted code that is none, and the apply menu open.
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../tests/support/browser.mjs';
import { installPageBridge } from '../tests/support/page-bridge.mjs';
import { installPixelHost } from '../tests/support/pixel-host.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';
import { shareCode } from '../dist/js/share-code.js';
import { getWallpaper } from '../dist/js/wallpapers.js';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
const OUT = resolve(ROOT, process.env.KORVA_SHOTS ?? 'out/screenshots');
const SIZES = [
  { width: 800, height: 600 },
  { width: 1440, height: 900 },
];
const THEMES = ['dark', 'light'];

// Hover shots: [name, selector, optional clip region around the element]
const HOVERS = {
  home: [
    ['card', '.carousel .carousel-card >> nth=1'],
    ['arrow', '.arrow-btn[data-direction="right"] >> nth=0'],
    ['hero-button', '#heroLink'],
    ['tab', '.nav-tab:not(.active)'],
  ],
  create: [
    ['pattern', '.pattern-btn >> nth=2'],
    ['swatch', '.swatch >> nth=3'],
    ['mode', '#modeLight'],
    ['generate', '#btnGenerate'],
    ['apply', '#btnSetWallpaper'],
    ['download-desktop', '#btnDownloadDesktop'],
    ['download-mobile', '#btnDownloadMobile'],
  ],
};

const PAGES = {
  home: 'index.html',
  create: 'create/index.html',
  viewer: 'wallpaper/index.html?id=peaks-forest',
};

// What the stand-in host answers: two monitors side by side, one turned to
// portrait, on a desktop that sets them apart; a few favourites (catalogue
// entries and a creation) and pictures applied.
const kept = (id) => {
  const wp = getWallpaper(id);
  return { code: shareCode(wp), id };
};
const creation = (pattern, palette, seed, inverted) => ({ code: shareCode({ pattern, palette, seed, inverted }), id: null });
const HOST = {
  screen: {
    monitor: { width: 2560, height: 1440 },
    darkStylePicture: true,
    monitors: [
      { name: 'HDMI-1', x: 0, y: 0, width: 2560, height: 1440, deviceWidth: 2560, deviceHeight: 1440, scale: 1, rotation: 0, primary: true, shows: null },
      { name: 'DP-2', x: 2560, y: 0, width: 1080, height: 1920, deviceWidth: 1080, deviceHeight: 1920, scale: 1, rotation: 90, primary: false, shows: null },
    ],
    current: 'HDMI-1',
    spreading: 'apart',
    span: { width: 3640, height: 1920 },
  },
  kept: {
    favourites: [kept('wave-toxic'), creation(3, 10, 48213, true), kept('peaks-forest'), kept('arcs-cosmic-d')]
      .map((entry) => ({ ...entry, added: '2027-01-04T15:00:00Z' })),
    history: [creation(3, 10, 48213, true), kept('dunes-amber'), kept('hills-blue-d'), kept('desert-neon'), kept('wave-toxic')]
      .map((entry) => ({ ...entry, when: '2027-01-04T15:00:00Z', spread: 'each', monitor: null, by: 'window' })),
    notice: null,
  },
};

async function openPage(browser, server, name, theme, size, { host = false } = {}) {
  const page = await browser.newPage();
  await page.setViewportSize(size);
  await page.addInitScript((value) => localStorage.setItem('korva-theme', value), theme);
  if (host) {
    await page.addInitScript(installPixelHost);
    await page.addInitScript(installPageBridge, { screen: HOST.screen, kept: HOST.kept });
  }
  await page.goto(server.url + PAGES[name]);
  if (name === 'home') {
    await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
    await page.waitForTimeout(400); // let the fade finish
  } else if (name === 'viewer') {
    await page.waitForFunction(() => !document.body.classList.contains('viewer-pending'));
  } else {
    await page.waitForLoadState('load');
    if (host) await page.waitForSelector('#applyWrap');
  }
  return page;
}

// The pages as the application shows them, at 1440×900: name, the page, and
// what is done before the shot.
const HOST_SHOTS = [
  ['home-host', 'home', async () => {}],
  // Both sections of what the user keeps, a creation's card named.
  ['home-host-kept', 'home', async (page) => {
    await page.evaluate(() => window.scrollTo(0, document.querySelector('[data-kept]').offsetTop - 60));
    await page.waitForTimeout(300);
    await page.hover('[data-kept="favourites"] .carousel-card >> nth=2');
  }],
  ['viewer-host', 'viewer', async () => {}],
  ['viewer-host-apply-menu', 'viewer', (page) => page.click('#btnSetWallpaper')],
  ['viewer-host-download-menu', 'viewer', (page) => page.click('#btnDownload')],
  ['create-host', 'create', async () => {}],
  ['create-host-apply-menu', 'create', (page) => page.click('#btnSetWallpaper')],
  ['create-host-bad-code', 'create', async (page) => {
    await page.fill('#codeInput', 'K7Q-29Z-D4');
    await page.press('#codeInput', 'Enter');
  }],
];

async function main() {
  const wanted = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(PAGES);
  await mkdir(OUT, { recursive: true });
  const server = await startStaticServer();
  const browser = await launchBrowser();
  const written = [];
  try {
    for (const name of wanted) {
      for (const theme of THEMES) {
        for (const size of SIZES) {
          const page = await openPage(browser, server, name, theme, size);
          const file = join(OUT, `${name}-${theme}-${size.width}x${size.height}.png`);
          await page.screenshot({ path: file });
          written.push(file);
          if (name === 'home') {
            // Viewport shots further down (a full-page capture leaves
            // off-screen canvases blank in headless Chromium).
            for (const [label, fraction] of [['middle', 0.5], ['bottom', 1]]) {
              await page.evaluate((f) => window.scrollTo(0, f * (document.body.scrollHeight - innerHeight)), fraction);
              await page.waitForTimeout(200);
              const shot = join(OUT, `${name}-${theme}-${size.width}x${size.height}-${label}.png`);
              await page.screenshot({ path: shot });
              written.push(shot);
            }
            await page.evaluate(() => window.scrollTo(0, 0));
          }
          if (size.width === 1440) {
            for (const [hover, selector] of HOVERS[name] ?? []) {
              const target = page.locator(selector);
              await target.scrollIntoViewIfNeeded();
              await target.hover();
              await page.waitForTimeout(400);
              const box = await target.boundingBox();
              const pad = 40;
              const clip = {
                x: Math.max(0, box.x - pad),
                y: Math.max(0, box.y - pad),
                width: Math.min(size.width - Math.max(0, box.x - pad), box.width + 2 * pad),
                height: Math.min(size.height - Math.max(0, box.y - pad), box.height + 2 * pad),
              };
              const shot = join(OUT, `${name}-${theme}-hover-${hover}.png`);
              await page.screenshot({ path: shot, clip });
              written.push(shot);
            }
          }
          await page.close();
        }
        for (const [shot, page, prepare] of HOST_SHOTS) {
          if (page !== name) continue;
          const open = await openPage(browser, server, name, theme, SIZES[1], { host: true });
          await prepare(open);
          await open.waitForTimeout(300);
          const file = join(OUT, `${shot}-${theme}.png`);
          await open.screenshot({ path: file });
          written.push(file);
          await open.close();
        }
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
  for (const file of written) console.log(file);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
