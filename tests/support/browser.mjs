// Headless Chromium from Debian's package, driven by playwright-core.
// Never downloads a browser: the executable path is fixed.
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startStaticServer } from './static-server.mjs';

export const CHROMIUM_PATH = process.env.KORVA_CHROMIUM ?? '/usr/bin/chromium';

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * Launches a fresh headless Chromium with its own empty profile, whose
 * preferred language is `locale` (Brazilian Portuguese unless told: the
 * pages speak Korva's own language there).
 * Resolves to { browser, close }; close() also removes the profile.
 */
export async function launchBrowser({ locale = 'pt-BR' } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'korva-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 800, height: 600 },
    acceptDownloads: true,
    locale,
  });
  return {
    context,
    async newPage() {
      return context.newPage();
    },
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/**
 * One headless Chromium for pages in several languages: `newContext(locale)`
 * opens a fresh context (its own storage) whose preferred language is `locale`.
 */
export async function launchMultilingualBrowser() {
  const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });
  return {
    newContext: (locale) => browser.newContext({ locale, viewport: { width: 800, height: 600 }, acceptDownloads: true }),
    close: () => browser.close(),
  };
}

/**
 * One static server for dist/ and one browser for the calling test file,
 * started before its tests and stopped after them. Returns a live handle:
 * `session.server` and `session.browser` are set once the tests run.
 * `ready(session)`, if given, runs inside the same hook once both are up, for
 * set-up of the file that needs them.
 */
export function useBrowserSession(ready) {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await startStaticServer();
    session.browser = await launchBrowser();
    await ready?.(session);
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

/**
 * Resolves with the first truthy value of `probe()` (which may be async),
 * asked every 25 ms; fails after `timeout` ms with an error naming `what` (a
 * text, or a function that gives it then).
 */
export async function eventually(probe, { timeout = 60000, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${typeof what === 'function' ? what() : what}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

/**
 * Waits until `fn(arg)`, run in `page`, is truthy, and resolves with its
 * value. It is asked from the test's side, so a page whose clock is faked
 * (and paused) cannot stall it.
 */
export function waitFor(page, fn, arg, { timeout, what = String(fn) } = {}) {
  return eventually(() => page.evaluate(fn, arg), { timeout, what });
}
