// What the user keeps, as the pages reach it through the host: `kept` (the
// favourites and the pictures applied, newest first) and `favourite` (a
// composition marked or unmarked by its share code). The native side alone
// reads and writes the file. Where there is no store (a plain browser, a host
// without the commands or one that cannot read its file) there is nothing to
// show: no section, no heart, no error.
import { compositionOfCode } from './share-code.js';
import { getWallpaper } from './wallpapers.js';
import { reportError } from './shared.js';
import { tr } from './i18n.js';

// The heart's tooltip says what a click does; its name stays the same and
// aria-pressed says whether the composition is a favourite.
const FAVOURITE_LABEL = tr('Favoritar');
const UNFAVOURITE_LABEL = tr('Remover dos favoritos');

/**
 * A kept entry as the pages use it: its code, its composition as the code
 * carries it ({ pattern, palette, seed, inverted }) and the catalogue entry
 * it is, if it names one that the catalogue has (else it is one's own
 * creation); null for an entry without a code.
 */
function keptEntry(entry) {
  const composition = entry && typeof entry.code === 'string' ? compositionOfCode(entry.code) : null;
  if (!composition) return null;
  const wp = typeof entry.id === 'string' ? getWallpaper(entry.id) : undefined;
  const sameEntry = wp && wp.pattern === composition.pattern && wp.palette === composition.palette
    && wp.seed === composition.seed && wp.inverted === composition.inverted;
  return { code: entry.code, composition, wallpaper: sameEntry ? wp : null };
}

/**
 * What the host keeps, { favourites, history, notice }: the entries (see
 * keptEntry) in the host's order (favourites as they were marked, the
 * history newest first), and the text of a notice to show once (a damaged
 * file set aside just now) or null. Null where there is no store.
 */
export async function readKept() {
  const bridge = window.hostBridge;
  if (!bridge) return null;
  let answer;
  try {
    answer = await bridge.core.invoke('kept', {});
  } catch {
    return null;
  }
  if (!answer || !Array.isArray(answer.favourites) || !Array.isArray(answer.history)) return null;
  const entries = (list) => list.map(keptEntry).filter(Boolean);
  return {
    favourites: entries(answer.favourites),
    history: entries(answer.history),
    notice: typeof answer.notice === 'string' && answer.notice ? answer.notice : null,
  };
}

/** Shows the notice of `kept` (readKept's), if it has one: once, as an alert. */
export function showKeptNotice(kept) {
  if (kept?.notice) window.alert(kept.notice);
}

/**
 * The heart (`button`, hidden until now): a toggle that marks the
 * composition `shown()` gives ({ code, id }: its share code and, for a
 * catalogue entry, its id) as a favourite or unmarks it, through the host's
 * `favourite`. Shown only where there is a store (`kept`, readKept's answer);
 * its state is the store's. Returns { refresh }: the state again, for a
 * composition that has changed.
 */
export function setUpFavourite(button, kept, shown) {
  if (!kept) return { refresh() {} };
  const marked = new Set(kept.favourites.map((entry) => entry.code));
  const refresh = () => {
    const on = marked.has(shown().code);
    button.classList.toggle('active', on);
    button.setAttribute('aria-pressed', String(on));
    button.title = on ? UNFAVOURITE_LABEL : FAVOURITE_LABEL;
  };
  let changing = false;
  button.addEventListener('click', async () => {
    if (changing) return;
    changing = true;
    const { code, id } = shown();
    const args = { code, on: !marked.has(code) };
    if (id) args.id = id;
    try {
      const answer = await window.hostBridge.core.invoke('favourite', args);
      if (answer && answer.on) marked.add(code);
      else marked.delete(code);
    } catch (err) {
      reportError(err);
    }
    changing = false;
    refresh();
  });
  button.hidden = false;
  refresh();
  return { refresh };
}
