// Page side of bench/app/soak.sh, added to every top-frame page by the probe
// library of bench/timing (LD_PRELOAD; never part of the program). It walks
// the plan one call per viewer page: opens the viewer of the step's wallpaper,
// presses the page's own control for the call (the download options dlDesktop
// and dlMobile, the apply button btnSetWallpaper), then opens the next step's
// viewer. Its place in the plan is kept in the session's storage.
//
// Each post over the "korvaProbe" channel answers whether the runner's flag
// file exists; the runner raises it when it has done its part of a step
// (sampled the memory before the call; checked the file after it) and lowers
// it when the page moves on. PLAN is replaced by the runner: a list of
// { id, kind: 'download' | 'apply', size: 'desktop' | 'mobile' }.
(() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaProbe;
  if (!channel) return;
  const PLAN = __PLAN__;
  const STEP_KEY = 'korva-soak-step';
  const APPLIED_LABEL = 'Aplicado!';
  const POLL_MS = 20;
  const wall = () => performance.timeOrigin + performance.now();
  const post = (event, extra) => channel.postMessage(JSON.stringify({ event, at: wall(), ...extra }));
  const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const flagIs = async (wanted) => {
    while ((await post('poll')) !== wanted) await delay(POLL_MS);
  };
  const viewerOf = (id) => `/wallpaper/index.html?id=${id}`;
  const stepIndex = () => Number(sessionStorage.getItem(STEP_KEY) || 0);

  // Alerts are the pages' error reports: recorded, never shown.
  window.alert = (text) => {
    post('alert', { step: stepIndex(), text: String(text) });
  };

  if (!location.pathname.startsWith('/wallpaper/')) {
    const step = PLAN[stepIndex()];
    if (step) location.replace(viewerOf(step.id));
    return;
  }

  // The size of every picture the page encodes: those of canvases off the
  // document (the view on the page is not one).
  const toBlob = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function soakToBlob(callback, ...rest) {
    if (this.isConnected) return toBlob.call(this, callback, ...rest);
    const { width, height } = this;
    return toBlob.call(this, (blob) => {
      post('encoded', { step: stepIndex(), width, height, size: blob ? blob.size : 0 });
      callback(blob);
    }, ...rest);
  };

  async function run() {
    const index = stepIndex();
    const step = PLAN[index];
    if (!step) {
      post('finished', { step: index });
      return;
    }
    if (new URLSearchParams(location.search).get('id') !== step.id) {
      location.replace(viewerOf(step.id));
      return;
    }
    // The runner samples the memory, then raises its flag.
    post('ready', { step: index });
    await flagIs(true);
    post('click', { step: index, ...step });
    await flagIs(false);
    if (step.kind === 'download') {
      document.getElementById(step.size === 'desktop' ? 'dlDesktop' : 'dlMobile').click();
    } else {
      const button = document.getElementById('btnSetWallpaper');
      let applied = false;
      const observer = new MutationObserver(() => {
        if (!applied && button.textContent === APPLIED_LABEL) {
          applied = true;
          post('applied', { step: index });
        }
      });
      observer.observe(button, { childList: true, characterData: true, subtree: true });
      button.click();
      while (button.disabled) await delay(POLL_MS);
      observer.disconnect();
      if (!applied) post('apply-failed', { step: index });
    }
    // The runner has checked what the call wrote.
    await flagIs(true);
    sessionStorage.setItem(STEP_KEY, String(index + 1));
    post('done', { step: index });
    await flagIs(false);
    const next = PLAN[index + 1];
    location.href = viewerOf(next ? next.id : step.id);
  }

  window.addEventListener('load', () => {
    requestAnimationFrame(() => requestAnimationFrame(() => run().catch((error) => post('error', { text: String(error) }))));
  });
})();
