// The share code of a composition: one short text that carries its four
// inputs, the same in every language, read aloud in three groups of three
// ("000-7Q6-27Z"). The number ((seed × 14 + palette) × 6 + pattern) × 2 +
// light, as eight digits of the base-32 alphabet without I, L, O and U, most
// significant first, then a check digit (Luhn's algorithm in base 32: every
// single wrong digit and every swap of two neighbours but that of 0 and Z is
// caught). Reading ignores letter case, spaces and hyphens, and takes O for 0
// and I and L for 1. The native side (host/src/catalogue/share_code.hpp)
// follows the same rule; a test holds the two equal.
import { PALETTES, PATTERN_LABELS } from './engine.js';

export const MAX_CODE_SEED = 2147483647;

const ALPHABET = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
const BASE = 32;
const VALUE_DIGITS = 8;
const GROUP = 3;
const MODES = 2;

function digitValue(character) {
  let c = character.toUpperCase();
  if (c === 'O') c = '0';
  if (c === 'I' || c === 'L') c = '1';
  return ALPHABET.indexOf(c);
}

function checkDigit(digits) {
  let sum = 0;
  let doubled = true;
  for (let i = digits.length - 1; i >= 0; i--, doubled = !doubled) {
    let value = digits[i];
    if (doubled) {
      value *= 2;
      value = Math.floor(value / BASE) + (value % BASE);
    }
    sum += value;
  }
  return (BASE - (sum % BASE)) % BASE;
}

/** The code of { pattern, palette, seed, inverted } (each in range). */
export function shareCode({ pattern, palette, seed, inverted }) {
  // Past 2^53 a Number loses digits: the largest composition is below 2^39.
  let number = ((seed * PALETTES.length + palette) * PATTERN_LABELS.length + pattern) * MODES + (inverted ? 1 : 0);
  const digits = new Array(VALUE_DIGITS);
  for (let i = VALUE_DIGITS - 1; i >= 0; i--) {
    digits[i] = number % BASE;
    number = Math.floor(number / BASE);
  }
  digits.push(checkDigit(digits));
  let code = '';
  digits.forEach((digit, i) => {
    if (i > 0 && i % GROUP === 0) code += '-';
    code += ALPHABET[digit];
  });
  return code;
}

/** The composition a code carries, or null when the text is no code. */
export function compositionOfCode(text) {
  const digits = [];
  for (const character of String(text)) {
    if (character === '-' || character === ' ') continue;
    const value = digitValue(character);
    if (value < 0) return null;
    digits.push(value);
  }
  if (digits.length !== VALUE_DIGITS + 1) return null;
  const check = digits.pop();
  if (check !== checkDigit(digits)) return null;
  let number = 0;
  for (const digit of digits) number = number * BASE + digit;
  const inverted = number % MODES === 1;
  number = Math.floor(number / MODES);
  const pattern = number % PATTERN_LABELS.length;
  number = Math.floor(number / PATTERN_LABELS.length);
  const palette = number % PALETTES.length;
  const seed = Math.floor(number / PALETTES.length);
  if (seed > MAX_CODE_SEED) return null;
  return { pattern, palette, seed, inverted };
}
