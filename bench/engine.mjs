#!/usr/bin/env node
// Engine benchmark on Chromium's canvas (headless, software raster).
//
//   node bench/engine.mjs [--runs N]
//
// For each pattern and size: the median over N runs of
//   script  — drawPattern alone (the script thread's time; Chromium records
//             canvas commands and rasterises them later), and
//   painted — drawPattern plus a one-pixel read-back, which forces the
//             recorded commands to be rasterised.
// Then the home page's synchronous pass: the hero (featured entry at
// 1920 × 820) plus all 168 catalogue thumbnails at 320 × 200, each on a fresh
// canvas as the page does.
import { launchBrowser } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';
import { openEngineHarness } from '../tests/browser/fixtures/engine-harness.mjs';

const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 5;
const SIZES = [
  [320, 200],
  [1920, 1080],
  [3840, 2160],
];
const SEEDS = [2718, 3141, 5772, 1618, 4669, 8811]; // the catalogue's seed per pattern

async function main() {
  const server = await startStaticServer();
  const browser = await launchBrowser();
  try {
    const page = await openEngineHarness(await browser.newPage(), server.url);
    await page.addScriptTag({ type: 'module', content: "import * as c from '/js/wallpapers.js'; window.catalogue = c;" });
    await page.waitForFunction(() => window.catalogue !== undefined);

    const perPattern = await page.evaluate(
      ({ sizes, seeds, runs }) => {
        const { engine } = window.harness;
        const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
        const once = (w, h, pattern) => {
          const canvas = document.createElement('canvas');
          canvas.width = w;
          canvas.height = h;
          const ctx = canvas.getContext('2d');
          const t0 = performance.now();
          engine.drawPattern(ctx, w, h, pattern, 6, seeds[pattern], false);
          const t1 = performance.now();
          ctx.getImageData(0, 0, 1, 1);
          const t2 = performance.now();
          return [t1 - t0, t2 - t0];
        };
        const rows = [];
        for (let pattern = 0; pattern < 6; pattern++) {
          for (const [w, h] of sizes) {
            once(w, h, pattern); // warm-up
            const script = [];
            const painted = [];
            for (let r = 0; r < runs; r++) {
              const [s, p] = once(w, h, pattern);
              script.push(s);
              painted.push(p);
            }
            rows.push({ pattern: engine.PATTERNS[pattern], size: `${w}×${h}`, script: median(script), painted: median(painted) });
          }
        }
        return rows;
      },
      { sizes: SIZES, seeds: SEEDS, runs: RUNS },
    );

    const homePass = await page.evaluate(
      ({ runs }) => {
        const { engine } = window.harness;
        const { wallpapers, getFeatured } = window.catalogue;
        const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
        const draw = (w, h, wp) => {
          const canvas = document.createElement('canvas');
          canvas.width = w;
          canvas.height = h;
          const ctx = canvas.getContext('2d');
          engine.drawPattern(ctx, w, h, wp.pattern, wp.palette, wp.seed, wp.inverted);
          return ctx;
        };
        const pass = () => {
          const t0 = performance.now();
          const contexts = [draw(1920, 820, getFeatured())];
          for (const wp of wallpapers) contexts.push(draw(320, 200, wp));
          const t1 = performance.now();
          for (const ctx of contexts) ctx.getImageData(0, 0, 1, 1);
          const t2 = performance.now();
          return [t1 - t0, t2 - t0];
        };
        pass(); // warm-up
        const script = [];
        const painted = [];
        for (let r = 0; r < runs; r++) {
          const [s, p] = pass();
          script.push(s);
          painted.push(p);
        }
        return { script: median(script), painted: median(painted) };
      },
      { runs: RUNS },
    );

    const ms = (x) => x.toFixed(x < 10 ? 2 : 0);
    console.log(`Engine, headless Chromium (${await browser.context.browser()?.version?.() ?? 'chromium'}), median of ${RUNS} runs, ms`);
    console.log('');
    console.log('| pattern | size | script | painted |');
    console.log('|---|---|---:|---:|');
    for (const r of perPattern) console.log(`| ${r.pattern} | ${r.size} | ${ms(r.script)} | ${ms(r.painted)} |`);
    console.log('');
    console.log(`Home page pass (hero 1920×820 + 168 thumbnails 320×200): script ${ms(homePass.script)} ms, painted ${ms(homePass.painted)} ms`);
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
