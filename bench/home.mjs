#!/usr/bin/env node
// Home page load in headless Chromium: time from the start of navigation to
// the loading overlay's hidden state, median of several runs, split at the
// points the browser reports.
//
//   node bench/home.mjs            # 7 runs
//   node bench/home.mjs --runs 11
//
// Splits, all in ms from navigation start (performance.timeOrigin):
//   scripts   the last of the home page's modules (home, shared, engine, wallpapers) received
//   pass      DOMContentLoaded: deferred module scripts have run, so this
//             closes the synchronous pass (the hero and the cards on screen;
//             the rest of the catalogue is painted after the overlay lifts)
//   hidden    the overlay got its hidden state (the next animation frame)
import { launchBrowser } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/static-server.mjs';

function argValue(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? Number(process.argv[i + 1]) : fallback;
}

const RUNS = argValue('--runs', 7);

// Runs in the page before its scripts.
function instrument() {
  window.__bench = {};
  document.addEventListener('DOMContentLoaded', () => {
    window.__bench.pass = performance.now();
    const overlay = document.getElementById('loadingOverlay');
    new MutationObserver((_, observer) => {
      if (!overlay.classList.contains('hidden')) return;
      window.__bench.hidden = performance.now();
      observer.disconnect();
    }).observe(overlay, { attributes: true, attributeFilter: ['class'] });
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const server = await startStaticServer();
  const browser = await launchBrowser();
  const rows = [];
  try {
    // One unmeasured load warms the browser process and the disk cache.
    for (let run = -1; run < RUNS; run++) {
      const page = await browser.newPage();
      await page.setViewportSize({ width: 800, height: 600 });
      await page.addInitScript(instrument);
      await page.goto(server.url + 'index.html', { waitUntil: 'commit' });
      await page.waitForFunction(() => window.__bench?.hidden !== undefined, null, { timeout: 120000 });
      const row = await page.evaluate(() => {
        const scripts = performance
          .getEntriesByType('resource')
          .filter((e) => /\/js\/(home|shared|engine|wallpapers)\.js$/.test(e.name))
          .map((e) => e.responseEnd);
        return { scripts: Math.max(...scripts), pass: window.__bench.pass, hidden: window.__bench.hidden };
      });
      await page.close();
      if (run >= 0) {
        rows.push(row);
        console.log(`run ${run + 1}: scripts ${row.scripts.toFixed(0)} ms, pass done ${row.pass.toFixed(0)} ms, hidden ${row.hidden.toFixed(0)} ms`);
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
  const m = (key) => median(rows.map((r) => r[key]));
  console.log(`\nmedian of ${RUNS} runs (ms from navigation start):`);
  console.log(`  scripts received       ${m('scripts').toFixed(0)}`);
  console.log(`  synchronous pass done  ${m('pass').toFixed(0)}   (pass itself ≈ ${median(rows.map((r) => r.pass - r.scripts)).toFixed(0)})`);
  console.log(`  overlay hidden         ${m('hidden').toFixed(0)}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
