// A button that opens a menu of choices, as the viewer's download menu and the
// apply menus over several monitors have it (the menu button pattern): Enter,
// Space or ArrowDown on the button open it on its first item (ArrowUp on its
// last); ArrowUp/ArrowDown (round), Home and End move between the items;
// Enter or Space chooses; Escape closes. The focus goes back to the button
// after a choice or Escape; Tab closes the menu and moves on from the
// button's place. A click anywhere else closes it, and so does another menu
// opening.

const ITEM = '[role="menuitem"]';

// Closes every menu of the page but the one given.
const closers = new Set();
const closeOthers = (keep) => closers.forEach((close) => close !== keep && close());

/**
 * Makes `button` open `menu` (an element holding buttons with
 * role="menuitem", its shown ones the choices) and names both for assistive
 * technology: the button has aria-haspopup, aria-expanded and aria-controls,
 * the menu role="menu", named by the button. A choice closes the menu, the
 * focus back on the button, then calls `choose(item)`. Returns { close }: closes it where it is open,
 * leaving the focus alone.
 */
export function setUpMenuButton(button, menu, choose) {
  button.setAttribute('aria-haspopup', 'menu');
  button.setAttribute('aria-expanded', 'false');
  button.setAttribute('aria-controls', menu.id);
  menu.setAttribute('role', 'menu');
  menu.setAttribute('aria-labelledby', button.id);

  const isOpen = () => menu.classList.contains('open');
  const items = () => [...menu.querySelectorAll(ITEM)].filter((item) => !item.hidden);
  const setOpen = (open) => {
    if (open === isOpen()) return;
    menu.classList.toggle('open', open);
    button.setAttribute('aria-expanded', String(open));
  };
  const shut = () => setOpen(false);
  closers.add(shut);
  const openOn = (index) => {
    closeOthers(shut);
    setOpen(true);
    items().at(index)?.focus();
  };
  const close = () => {
    setOpen(false);
    button.focus();
  };

  button.addEventListener('click', (event) => {
    // The toggle must not reach the document's close-on-click listener.
    event.stopPropagation();
    if (isOpen()) setOpen(false);
    else openOn(0);
  });
  button.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    openOn(event.key === 'ArrowDown' ? 0 : -1);
  });
  document.addEventListener('click', shut);
  // Escape closes it from anywhere, and gives the focus back to its button,
  // so the next Return cannot choose an item the user no longer sees.
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isOpen()) close();
  });
  menu.addEventListener('keydown', (event) => {
    const list = items();
    const at = list.indexOf(document.activeElement);
    const moves = {
      ArrowDown: (at + 1) % list.length,
      ArrowUp: at <= 0 ? list.length - 1 : at - 1,
      Home: 0,
      End: list.length - 1,
    };
    if (event.key === 'Tab') {
      setOpen(false);
    } else if (Object.hasOwn(moves, event.key)) {
      event.preventDefault();
      list[moves[event.key]].focus();
    }
  });
  menu.addEventListener('click', (event) => {
    const item = event.target.closest(ITEM);
    if (!item || !menu.contains(item)) return;
    close();
    choose(item);
  });
  return { close: shut };
}
