#!/usr/bin/env node
// Contact sheets of the engine: all six patterns on several palettes, dark and
// light, at 640 × 360 (create-page preview) and at 1290 × 2796 (phone export,
// scaled down), rendered on Chromium's canvas. Also writes a few full-size
// single renders for a closer look. Output: out/contact-sheet/*.png.
//
//   node tools/contact-sheet.mjs
import { mkdir, writeFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';
import { openEngineHarness } from '../tests/browser/fixtures/engine-harness.mjs';

const OUT_DIR = fileURLToPath(new URL('../out/contact-sheet/', import.meta.url));
const PALETTES_SHOWN = [0, 3, 6, 8, 11, 13];

const SHEETS = [
  { name: 'landscape-640x360', w: 640, h: 360, scale: 0.5 },
  { name: 'portrait-1290x2796', w: 1290, h: 2796, scale: 0.12 },
];

// Full-size singles: [file name, w, h, pattern, palette, seed, inv]
const SINGLES = [
  ['hills-toxic-640x360', 640, 360, 0, 6, 2718, false],
  ['hills-sunrise-light-640x360', 640, 360, 0, 3, 2718, true],
  ['hills-forest-1920x1080', 1920, 1080, 0, 10, 2718, false],
  ['hills-forest-light-1290x2796', 1290, 2796, 0, 10, 2718, true],
  ['arcs-sunrise-640x360', 640, 360, 4, 3, 4669, false],
  ['scribbles-neon-640x360', 640, 360, 5, 8, 8811, false],
  ['scribbles-neon-light-1920x1080', 1920, 1080, 5, 8, 8811, true],
  ['wave-toxic-light-1920x820', 1920, 820, 1, 6, 3141, true],
  ['mountains-ocean-640x360', 640, 360, 3, 12, 1618, false],
  ['dunes-solar-640x360', 640, 360, 2, 9, 5772, false],
];

const SEEDS = [2718, 3141, 5772, 1618, 4669, 8811]; // the catalogue's seed per pattern

async function main() {
  await mkdir(OUT_DIR, { recursive: true });
  const server = await startStaticServer();
  const browser = await launchBrowser();
  try {
    const page = await openEngineHarness(await browser.newPage(), server.url);
    for (const sheet of SHEETS) {
      const png = await page.evaluate(
        async ({ sheet, palettes, seeds }) => {
          const { engine, render } = window.harness;
          const cellW = Math.round(sheet.w * sheet.scale);
          const cellH = Math.round(sheet.h * sheet.scale);
          const gap = 6;
          const labelH = 16;
          const cols = palettes.length * 2;
          const out = document.createElement('canvas');
          out.width = cols * (cellW + gap) + gap;
          out.height = 6 * (cellH + labelH + gap) + gap;
          const o = out.getContext('2d');
          o.fillStyle = '#808080';
          o.fillRect(0, 0, out.width, out.height);
          o.font = '11px sans-serif';
          o.textBaseline = 'top';
          for (let pattern = 0; pattern < 6; pattern++) {
            palettes.forEach((palette, p) => {
              [false, true].forEach((inv, v) => {
                const col = p * 2 + v;
                const x = gap + col * (cellW + gap);
                const y = gap + pattern * (cellH + labelH + gap);
                const { canvas } = render(sheet.w, sheet.h, pattern, palette, seeds[pattern], inv);
                o.imageSmoothingQuality = 'high';
                o.drawImage(canvas, x, y + labelH, cellW, cellH);
                o.fillStyle = '#000000';
                const label = `${engine.PATTERN_LABELS[pattern]} · ${engine.PALETTES[palette].name} · ${inv ? 'Claro' : 'Escuro'}`;
                o.fillText(label, x, y + 2, cellW);
              });
            });
          }
          const blob = await new Promise((resolve) => out.toBlob(resolve, 'image/png'));
          return Array.from(new Uint8Array(await blob.arrayBuffer()));
        },
        { sheet, palettes: PALETTES_SHOWN, seeds: SEEDS },
      );
      const file = `${OUT_DIR}${sheet.name}.png`;
      await writeFile(file, Uint8Array.from(png));
      console.log(file);
    }
    for (const [name, ...args] of SINGLES) {
      const png = await page.evaluate(async (args) => {
        const { canvas } = window.harness.render(...args);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        return Array.from(new Uint8Array(await blob.arrayBuffer()));
      }, args);
      const file = `${OUT_DIR}${name}.png`;
      await writeFile(file, Uint8Array.from(png));
      console.log(file);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
