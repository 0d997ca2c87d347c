// The create page's apply action against a stand-in host bridge with a faked
// clock: the texts at each step, the disabled button, the restored label, the
// failure alert, and the values captured at the moment of the click.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from '../support/browser.mjs';
import { pngSize } from '../support/png.mjs';
import { engineCalls, invokes, startCreateSuite, waitForDialogs } from './create-fixtures.mjs';

let suite;
before(async () => {
  suite = await startCreateSuite();
});
after(async () => {
  await suite?.close();
});

const LABEL = 'Definir Papel de Parede';

const applyButton = (page) =>
  page.evaluate(() => {
    const b = document.getElementById('btnSetWallpaper');
    return { text: b.textContent.trim(), disabled: b.disabled, icon: b.querySelector('svg') !== null };
  });

// A real pointer click at the button's place: a disabled button must swallow it.
async function pointerClick(page, selector) {
  const box = await page.locator(selector).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

test('without the host bridge: the alert, and nothing else happens', async () => {
  const { page, dialogs } = await suite.openCreate();
  const before = (await engineCalls(page)).length;
  await page.locator('#btnSetWallpaper').click();
  await waitForDialogs(dialogs, 1);
  assert.deepEqual(dialogs, ['Funcionalidade disponível apenas no app desktop.']);
  assert.deepEqual(await applyButton(page), { text: LABEL, disabled: false, icon: true });
  assert.equal((await engineCalls(page)).length, before, 'no render');
  await page.close();
});

test('success: Aplicando... until 5000 ms after the reply, Aplicado! for 2000 ms, then the label', async () => {
  const { page, dialogs } = await suite.openCreate({ bridge: true, clock: true, random: [0.31415] });
  await page.locator('.pattern-btn >> nth=4').click();
  await page.evaluate(() => {
    window.__bridgeReply = null;
  });
  await page.locator('#btnSetWallpaper').click();
  assert.deepEqual(await applyButton(page), { text: 'Aplicando...', disabled: true, icon: false });

  await waitFor(page, () => window.__calls.length === 1, null, { what: 'set_wallpaper' });
  const [call] = await invokes(page);
  assert.equal(call.command, 'set_wallpaper');
  assert.deepEqual(call.keys, ['filename', 'picture']);
  assert.equal(call.filename, 'korva-custom-3141.png');
  assert.equal(call.typed, true);
  assert.deepEqual(pngSize(call.head), { width: 3840, height: 2160 });
  assert.deepEqual(
    (await engineCalls(page)).filter((c) => c[1] === '3840x2160'),
    [['drawPattern', '3840x2160', 3840, 2160, 4, 0, 3141, false]],
  );

  // The 5000 ms count from the reply, not from the click.
  await page.clock.runFor(10000);
  assert.deepEqual(await applyButton(page), { text: 'Aplicando...', disabled: true, icon: false });
  await page.evaluate(() => window.__calls[0].resolve());

  const steps = [
    [4999, 'Aplicando...', true],
    [1, 'Aplicado!', true],
    [1999, 'Aplicado!', true],
    [1, LABEL, false],
  ];
  for (const [ms, text, disabled] of steps) {
    await page.clock.runFor(ms);
    const state = await applyButton(page);
    assert.deepEqual([state.text, state.disabled], [text, disabled], `after ${ms} ms more`);
    if (disabled) {
      await pointerClick(page, '#btnSetWallpaper');
      assert.equal(await page.evaluate(() => window.__calls.length), 1, `a click while "${text}" starts nothing`);
    }
  }
  assert.deepEqual(await applyButton(page), { text: LABEL, disabled: false, icon: true });
  assert.deepEqual(dialogs, []);

  // The restored button works again.
  await page.locator('#btnSetWallpaper').click();
  await waitFor(page, () => window.__calls.length === 2, null, { what: 'the second set_wallpaper' });
  await page.close();
});

test('failure: "Erro: " with the text, then the label and icon come back at once', async () => {
  for (const [rejection, message] of [
    ['Failed to write /tmp/korva/korva-custom-7.png: Permission denied (13)',
      'Erro: Failed to write /tmp/korva/korva-custom-7.png: Permission denied (13)'],
    ['Command set_wallpaper not found', 'Erro: Command set_wallpaper not found'],
  ]) {
    const { page, dialogs } = await suite.openCreate({ bridge: true, clock: true });
    await page.evaluate((r) => {
      window.__bridgeReply = { ok: false, value: r };
    }, rejection);
    await page.locator('#btnSetWallpaper').click();
    await waitForDialogs(dialogs, 1);
    assert.deepEqual(dialogs, [message]);
    await waitFor(page, () => !document.getElementById('btnSetWallpaper').disabled, null, { what: 'restore' });
    assert.deepEqual(await applyButton(page), { text: LABEL, disabled: false, icon: true });
    await page.clock.runFor(8000);
    assert.deepEqual(await applyButton(page), { text: LABEL, disabled: false, icon: true }, 'no late "Aplicado!"');
    await page.close();
  }
});

test('changes made while the image encodes alter neither the picture nor its name', async () => {
  // Initial seed 1234; "GERAR VARIAÇÃO" during the encoding would give 50000.
  const { page } = await suite.openCreate({ bridge: true, random: [0.12345, 0.5] });
  await page.evaluate(() => {
    window.__holdEncode = true;
  });
  await page.locator('#btnSetWallpaper').click();
  await waitFor(page, () => window.__heldEncodes.length === 1, null, { what: 'the held encoding' });

  const before = (await engineCalls(page)).length;
  await page.locator('#btnGenerate').click();
  await page.locator('.pattern-btn >> nth=3').click();
  await page.locator('.swatch >> nth=8').click();
  await page.locator('#modeLight').click();
  const previews = (await engineCalls(page)).slice(before).filter((c) => c[0] === 'drawPattern' && c[1] === 'previewDesktop');
  assert.deepEqual(previews.at(-1), ['drawPattern', 'previewDesktop', 640, 360, 3, 8, 50000, true], 'the previews follow');

  await page.evaluate(() => window.__releaseEncodes());
  await waitFor(page, () => window.__calls[0]?.digest, null, { what: 'set_wallpaper' });
  const [applied] = await invokes(page);
  assert.equal(applied.filename, 'korva-custom-1234.png');

  // The same four inputs exported as a download give the same bytes.
  await page.evaluate(async () => {
    const { exportWallpaper } = await import('/js/handover.js');
    await exportWallpaper(3840, 2160, 0, 0, 1234, false, 'reference.png');
  });
  await waitFor(page, () => window.__calls[1]?.digest, null, { what: 'the reference export' });
  const [, reference] = await invokes(page);
  assert.equal(applied.digest, reference.digest);
  await page.close();
});
