// The lock-screen clock overlay at fixed local times.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { drawClockOverlay, PALETTES } from '../../dist/js/engine.js';
import { createRecordingContext, callsOf } from '../support/recording-context.mjs';

// The clock at a local time [year, month, day, hours, minutes] (30 s past).
function overlay(w, h, type, palette, inv, [year, month, day, hours, minutes] = [2023, 1, 1, 9, 5]) {
  const ctx = createRecordingContext();
  drawClockOverlay(ctx, w, h, type, palette, inv, new Date(year, month - 1, day, hours, minutes, 30));
  return ctx;
}

const UI = '-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto';
const DISPLAY = '-apple-system, BlinkMacSystemFont, "SF Pro Display", Roboto';

test('texts, fonts and positions per preview type', () => {
  // Sunday, 1 January 2023, 09:05.
  const cases = [
    ['desktop', 640, 360, [
      [`300 11px ${UI}`, 'Domingo, 1 de Janeiro', 320, 72],
      [`600 42px ${UI}`, '09:05', 320, 108],
    ]],
    ['mobile', 145, 314, [
      [`500 7px ${UI}`, 'DOMINGO, 1 DE JANEIRO', 72.5, 314 * 0.15],
      [`700 28px ${DISPLAY}`, '09:05', 72.5, 314 * 0.23],
    ]],
  ];
  for (const [type, w, h, lines] of cases) {
    const ctx = overlay(w, h, type, 0, false);
    const texts = [];
    let font = null;
    for (const e of ctx.log) {
      if (e.op === 'set' && e.name === 'font') font = e.value;
      if (e.op === 'call' && e.name === 'fillText') texts.push([font, ...e.args]);
    }
    assert.deepEqual(texts, lines, type);
    assert.equal(ctx.textAlign, 'center');
    assert.equal(ctx.textBaseline, 'middle');
  }
});

test('date names, day without zero, two-digit time', () => {
  const cases = [
    [[2023, 3, 4, 0, 0], 'Sábado, 4 de Março', 'SÁBADO, 4 DE MARÇO', '00:00'],
    [[2024, 12, 31, 23, 59], 'Terça, 31 de Dezembro', 'TERÇA, 31 DE DEZEMBRO', '23:59'],
    [[2023, 3, 7, 7, 30], 'Terça, 7 de Março', 'TERÇA, 7 DE MARÇO', '07:30'],
    [[2023, 4, 10, 12, 9], 'Segunda, 10 de Abril', 'SEGUNDA, 10 DE ABRIL', '12:09'],
    [[2023, 8, 16, 18, 45], 'Quarta, 16 de Agosto', 'QUARTA, 16 DE AGOSTO', '18:45'],
    [[2023, 2, 2, 1, 1], 'Quinta, 2 de Fevereiro', 'QUINTA, 2 DE FEVEREIRO', '01:01'],
    [[2023, 6, 23, 10, 10], 'Sexta, 23 de Junho', 'SEXTA, 23 DE JUNHO', '10:10'],
  ];
  for (const [time, desktopDate, mobileDate, clock] of cases) {
    const desktop = callsOf(overlay(640, 360, 'desktop', 3, true, time).log, 'fillText').map((c) => c.args[0]);
    const mobile = callsOf(overlay(145, 314, 'mobile', 3, true, time).log, 'fillText').map((c) => c.args[0]);
    assert.deepEqual(desktop, [desktopDate, clock]);
    assert.deepEqual(mobile, [mobileDate, clock]);
  }
});

test('text colour by the background brightness: dark text only on light backgrounds', () => {
  const DARK = 'rgba(0, 0, 0, 0.75)';
  const WHITE = 'rgba(255, 255, 255, 0.9)';
  PALETTES.forEach((p, palette) => {
    for (const inv of [false, true]) {
      // Blood Moon's light background is a saturated red (brightness 68.77).
      const expected = inv && palette !== 13 ? DARK : WHITE;
      const first = overlay(640, 360, 'desktop', palette, inv).log[0];
      assert.deepEqual(first, { op: 'set', name: 'fillStyle', value: expected }, `${p.name} inv ${inv}`);
    }
  });
});

test('any other type sets colour and alignment but draws no text', () => {
  for (const type of ['tablet', '', undefined, 'Desktop', 'toString']) {
    const ctx = overlay(640, 360, type, 0, true);
    assert.deepEqual(ctx.log.map((e) => e.name), ['fillStyle', 'textAlign', 'textBaseline'], String(type));
  }
});
