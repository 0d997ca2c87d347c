#!/usr/bin/env node
// Screenshots of the pages in headless Chromium, for looking at them next to
// their description. Writes PNG files into out/screenshots/ (git-ignored).
//
//   node tools/screenshots.mjs                 home and create, both themes, 800×600 and 1440×900
//   node tools/screenshots.mjs create home     only the named pages
//   KORVA_SHOTS=out/x node tools/screenshots.mjs   another output folder
//
// Besides the full views it captures the hover states that a pointer can
// trigger (card, arrow, tabs, create controls) at 1440×900.
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';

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
};

async function openPage(browser, server, name, theme, size) {
  const page = await browser.newPage();
  await page.setViewportSize(size);
  await page.addInitScript((value) => localStorage.setItem('korva-theme', value), theme);
  await page.goto(server.url + PAGES[name]);
  if (name === 'home') {
    await page.waitForSelector('#loadingOverlay.hidden', { state: 'attached' });
    await page.waitForTimeout(400); // let the fade finish
  } else {
    await page.waitForLoadState('load');
  }
  return page;
}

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
