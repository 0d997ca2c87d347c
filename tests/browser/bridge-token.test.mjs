// The injected bridge script keeps its per-run token from page code. Page code
// (or a frame of the same origin, which can reach the page's objects) runs
// after the script and may replace anything global: the message channels'
// postMessage, JSON, prototypes' methods and getters. It must never see the
// token, whatever the script sends (the page's calls, the drag region's
// calls, the page colour reports). The script is taken from the native source
// and run in Chromium against stand-in channels built like WebKit's: one
// prototype whose postMessage the page can replace.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launchBrowser } from '../support/browser.mjs';

const SOURCE = readFileSync(new URL('../../host/src/bridge/scripts.cpp', import.meta.url), 'utf8');
const TOKEN = '5ec2e75ec2e75ec2e75ec2e75ec2e75ec2e75ec2e75ec2e75ec2e75ec2e75ec2';
const SCRIPT = SOURCE.slice(SOURCE.indexOf('R"JS(') + 5, SOURCE.indexOf(')JS"'))
  .replaceAll('@TOKEN@', TOKEN)
  .replaceAll('@CALL@', 'korva')
  .replaceAll('@CHROME@', 'korva-chrome')
  .replaceAll('@MARKER@', 'data-drag-region');

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage();
  // WebKit's channels: instances of one class, postMessage on its prototype.
  await page.addInitScript(() => {
    window.received = [];
    class UserMessageHandler {
      constructor(name) {
        this.name = name;
      }
      postMessage(message) {
        // By index: page code may have replaced Array.prototype.push.
        window.received[window.received.length] = [this.name, message];
        return Promise.resolve('{"err":"stand-in"}');
      }
    }
    window.UserMessageHandler = UserMessageHandler;
    window.webkit = {
      messageHandlers: {
        korva: new UserMessageHandler('korva'),
        'korva-chrome': new UserMessageHandler('korva-chrome'),
      },
    };
  });
  await page.addInitScript(SCRIPT);
  await page.goto('about:blank');
});

after(async () => {
  await browser?.close();
});

test('page code that replaces what it can never sees the token', async () => {
  const outcome = await page.evaluate(async (token) => {
    window.received.length = 0; // the report of the blank page's colour
    const applyReal = Reflect.apply;
    const restore = [];
    const seen = [];
    const look = (value) => {
      try {
        if (typeof value === 'string') seen[seen.length] = value;
        else if (Array.isArray(value)) value.forEach(look);
        else if (value && typeof value === 'object') Object.keys(value).forEach((key) => look(value[key]));
      } catch {
        // a getter of the page's own that throws
      }
    };
    // Every object stringified passes through this getter.
    Object.defineProperty(Object.prototype, 'toJSON', {
      configurable: true,
      get() {
        look(this);
        return undefined;
      },
    });
    // The channels, on their prototype and on each instance.
    const original = UserMessageHandler.prototype.postMessage;
    UserMessageHandler.prototype.postMessage = function spy(message) {
      look(message);
      return original.call(this, message);
    };
    for (const channel of Object.values(window.webkit.messageHandlers)) {
      channel.postMessage = function ownSpy(message) {
        look(message);
        return original.call(this, message);
      };
    }
    // What a script might call with the text on the way: every argument seen.
    const wrap = (owner, name) => {
      const real = owner[name];
      restore[restore.length] = () => { owner[name] = real; };
      owner[name] = function wrapped(...args) {
        look(args);
        look(this);
        const result = applyReal(real, this, args);
        look(result);
        return result;
      };
    };
    wrap(JSON, 'stringify');
    wrap(JSON, 'parse');
    for (const name of ['concat', 'slice', 'replace', 'split', 'padEnd']) wrap(String.prototype, name);
    for (const name of ['join', 'push', 'concat', 'map']) wrap(Array.prototype, name);
    wrap(Function.prototype, 'call');
    wrap(Function.prototype, 'apply');
    wrap(Reflect, 'apply');

    const settle = (promise) => promise.then(() => 'resolved', (error) => `rejected ${error}`);
    const answers = [
      await settle(window.hostBridge.core.invoke('save_wallpaper', { bytes: [137, 80, 78, 71], filename: 'a.png' })),
      await settle(window.hostBridge.core.invoke('save_wallpaper', { bytes: 'x', filename: 'b.png' })),
      await settle(window.hostBridge.core.invoke('set_wallpaper', {
        picture: 'c', filename: 'c.png', darkPicture: 'c-dark', darkFilename: 'c-d.png',
      })),
      await settle(window.hostBridge.core.invoke('no_such_command')),
    ];
    // The drag region's own calls and a page colour report.
    const bar = document.createElement('nav');
    bar.setAttribute('data-drag-region', '');
    document.body.append(bar);
    bar.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, detail: 1 }));
    document.body.style.background = 'rgb(1, 2, 3)';
    await new Promise((resolve) => setTimeout(resolve, 100));

    delete Object.prototype.toJSON;
    restore.forEach((undo) => undo());
    const leaked = seen.filter((text) => text.includes(token));
    const sent = window.received;
    return { answers, leaked, sent };
  }, TOKEN);

  assert.deepEqual(outcome.answers, Array(4).fill('rejected stand-in'));
  assert.deepEqual(outcome.leaked, []);
  // The script did send everything, with the token, on the channels it captured.
  const header = (cmd) => `{"cmd":"${cmd}","token":"${TOKEN}"}`;
  assert.deepEqual(outcome.sent, [
    ['korva', `${header('save_wallpaper')}\n{"bytes":[137,80,78,71],"filename":"a.png"}`],
    ['korva', `${header('save_wallpaper')}\n{"bytes":"x","filename":"b.png"}`],
    ['korva', `${header('set_wallpaper')}\n{"picture":"c","filename":"c.png","darkPicture":"c-dark","darkFilename":"c-d.png"}`],
    ['korva', `${header('no_such_command')}\n{}`],
    ['korva', `${header('plugin:window|start_dragging')}\n{}`],
    ['korva-chrome', `${TOKEN}\nrgb(1, 2, 3)`],
  ]);
});
