#include "bridge/scripts.hpp"

#include <string>

#include "bridge/envelope.hpp"

namespace korva::bridge {
namespace {

// Everything lives in one closure: page scripts can reach `hostBridge` but
// neither the token nor the captured posting functions. The script captures
// both channels' postMessage and JSON at document start so later page code
// cannot intercept a call, and no object that holds the token is ever handed
// to anything page code can replace (JSON.stringify of such an object would
// look up `toJSON` through Object.prototype, where a getter sees the object).
constexpr std::string_view kScript = R"JS((() => {
  'use strict';
  const TOKEN = '@TOKEN@';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const callChannel = handlers && handlers['@CALL@'];
  const chromeChannel = handlers && handlers['@CHROME@'];
  if (!callChannel) return;
  const post = callChannel.postMessage.bind(callChannel);
  const postColour = chromeChannel && chromeChannel.postMessage.bind(chromeChannel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const isArray = Array.isArray;
  const keysOf = Object.keys;
  const ByteArray = Uint8Array;
  const apply = Reflect.apply;
  const fromCharCode = String.fromCharCode;
  const subarray = Uint8Array.prototype.subarray;
  const CHUNK = 8192; // characters made per fromCharCode call
  const MAX_RAW = @MAX_RAW@; // byte arrays per call that travel raw

  // The header line, written out: the token is only ever joined to strings,
  // never put into an object that stringify (or a getter of page code) sees.
  // `raw` is the names of the arguments that travel raw, or nothing.
  const header = (command, raw) =>
    '{"cmd":' + stringify(command) + ',"token":"' + TOKEN + '"' + (raw ? ',"raw":' + stringify(raw) : '') + '}';

  const describe = (error) => (error && typeof error.message === 'string' ? error.message : String(error));

  // Byte arrays travel as byte strings beside the text, one character per
  // byte (a JSON text of millions of numbers is slow to make and to carry):
  // arguments named `bytes` or ending in `Bytes` whose value is a Uint8Array
  // or a plain array of integers 0–255. Anything else goes as JSON, so the
  // command's argument errors stay the same. Returns
  // [other arguments, names, byte strings] or null when nothing travels raw.
  const isByteKey = (key) => key === 'bytes' || (key.length > 5 && key.slice(-5) === 'Bytes');
  function packed(value) {
    if (value instanceof ByteArray) return value;
    if (!isArray(value) || typeof value.toJSON === 'function') return null;
    const length = value.length;
    const bytes = new ByteArray(length);
    for (let i = 0; i < length; i++) {
      const item = value[i];
      if (typeof item !== 'number' || !(item >= 0 && item <= 255) || (item | 0) !== item) return null;
      bytes[i] = item;
    }
    return bytes;
  }
  function byteString(bytes) {
    let text = '';
    for (let start = 0; start < bytes.length; start += CHUNK) {
      text += apply(fromCharCode, null, apply(subarray, bytes, [start, start + CHUNK]));
    }
    return text;
  }
  function rawArguments(args) {
    if (args === null || typeof args !== 'object' || isArray(args) || typeof args.toJSON === 'function') return null;
    const others = {};
    const names = [];
    const strings = [];
    for (const key of keysOf(args)) {
      const bytes = isByteKey(key) && names.length < MAX_RAW ? packed(args[key]) : null;
      if (bytes) {
        names.push(key);
        strings.push(byteString(bytes));
      } else {
        others[key] = args[key];
      }
    }
    return names.length ? [others, names, strings] : null;
  }

  function invoke(command, args) {
    return new Promise((resolve, reject) => {
      let message;
      try {
        if (typeof command !== 'string') throw new TypeError('the command name must be a string');
        const raw = rawArguments(args);
        if (raw) {
          message = [header(command, raw[1]) + '\n' + stringify(raw[0]), ...raw[2]];
        } else {
          const argsText = stringify(args === undefined ? {} : args);
          if (argsText === undefined) throw new TypeError('the arguments cannot be sent as JSON');
          message = header(command, false) + '\n' + argsText;
        }
      } catch (error) {
        reject(describe(error));
        return;
      }
      post(message).then((answer) => {
        let envelope;
        try {
          envelope = parse(answer);
        } catch (error) {
          reject('invalid bridge answer: ' + describe(error));
          return;
        }
        if (Object.prototype.hasOwnProperty.call(envelope, 'err')) reject(envelope.err);
        else resolve(envelope.ok);
      }, (error) => reject(describe(error)));
    });
  }

  Object.defineProperty(window, 'hostBridge', {
    value: Object.freeze({ core: Object.freeze({ invoke }), language: '@LANGUAGE@' }),
    enumerable: true,
  });

  // A page's markup holds its texts in Korva's own language, which its
  // <html lang> names; in another language they stay unseen (the class
  // "translating", dist/styles.css) until the page's script has put them in
  // it, so that no frame shows them before. The root element may not exist yet.
  const markTranslating = () => {
    const root = document.documentElement;
    if (root.lang && root.lang !== '@LANGUAGE@') root.classList.add('translating');
  };
  if (document.documentElement) {
    markTranslating();
  } else {
    new MutationObserver((_, observer) => {
      if (!document.documentElement) return;
      observer.disconnect();
      markTranslating();
    }).observe(document, { childList: true });
  }

  // Drag regions: a primary press directly on a marked element moves the
  // window; a double click on it, released where pressed, toggles maximise.
  // Presses on anything inside the element (links, buttons, tabs) act normally.
  const MARKER = '@MARKER@';
  const isRegion = (target) => target instanceof Element && target.hasAttribute(MARKER) &&
      target.getAttribute(MARKER) !== 'false';
  let zoomPress = null;
  window.addEventListener('mousedown', (event) => {
    zoomPress = null;
    if (event.button !== 0 || !isRegion(event.target)) return;
    if (event.detail === 1) {
      event.preventDefault();
      invoke('plugin:window|start_dragging').catch(() => {});
    } else if (event.detail === 2) {
      zoomPress = { target: event.target, x: event.screenX, y: event.screenY };
    }
  }, true);
  window.addEventListener('mouseup', (event) => {
    const press = zoomPress;
    zoomPress = null;
    if (!press || event.button !== 0 || event.detail !== 2 || event.target !== press.target) return;
    if (event.screenX !== press.x || event.screenY !== press.y) return;
    invoke('plugin:window|toggle_maximize').catch(() => {});
  }, true);

  // The window's title bar is painted in the page's background colour.
  if (postColour) {
    const TRANSPARENT = /^rgba\(.*,\s*0\)$|^transparent$/;
    let reported = '';
    const report = () => {
      const candidates = [document.body, document.documentElement];
      let colour = 'rgb(255, 255, 255)';
      for (const element of candidates) {
        if (!element) continue;
        const value = getComputedStyle(element).backgroundColor;
        if (value && !TRANSPARENT.test(value)) {
          colour = value;
          break;
        }
      }
      // A page that applies the user's theme writes its background token on
      // the root element; the window remembers only such colours.
      const themed = document.documentElement.style.getPropertyValue('--bg') !== '';
      const message = TOKEN + '\n' + colour + (themed ? '\ntheme' : '');
      if (message === reported) return;
      reported = message;
      postColour(message);
    };
    const observer = new MutationObserver(report);
    const watch = () => {
      observer.observe(document.documentElement, { attributes: true });
      if (document.body) observer.observe(document.body, { attributes: true });
      report();
    };
    document.addEventListener('DOMContentLoaded', watch);
    window.addEventListener('load', report);
    if (matchMedia) matchMedia('(prefers-color-scheme: dark)').addEventListener('change', report);
  }
})();
)JS";

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

// A language tag's characters: letters, digits and hyphens.
std::string tag_text(std::string_view tag) {
  std::string text;
  for (const char c : tag) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (allowed) text.push_back(c);
  }
  return text;
}

}  // namespace

std::string injected_script(std::string_view run_token, std::string_view page_language) {
  std::string script(kScript);
  replace_all(script, "@TOKEN@", run_token);
  replace_all(script, "@LANGUAGE@", tag_text(page_language));
  replace_all(script, "@CALL@", kCallHandler);
  replace_all(script, "@CHROME@", kChromeHandler);
  replace_all(script, "@MARKER@", kDragRegionAttribute);
  replace_all(script, "@MAX_RAW@", std::to_string(kMaxRawArguments));
  return script;
}

}  // namespace korva::bridge
