#include "bridge/scripts.hpp"

#include <string>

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

  // The header line, written out: the token is only ever joined to strings,
  // never put into an object that stringify (or a getter of page code) sees.
  const header = (command) => '{"cmd":' + stringify(command) + ',"token":"' + TOKEN + '"}';

  const describe = (error) => (error && typeof error.message === 'string' ? error.message : String(error));

  function invoke(command, args) {
    return new Promise((resolve, reject) => {
      let message;
      try {
        if (typeof command !== 'string') throw new TypeError('the command name must be a string');
        const argsText = stringify(args === undefined ? {} : args);
        if (argsText === undefined) throw new TypeError('the arguments cannot be sent as JSON');
        message = header(command) + '\n' + argsText;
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
  return script;
}

}  // namespace korva::bridge
