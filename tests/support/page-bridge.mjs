// A stand-in for the application's script bridge as the three pages meet it
// (the contract of its commands: docs/architecture.md, "The page commands").
// installPageBridge runs in the page before its scripts (addInitScript, after
// installPixelHost of pixel-host.mjs, whose stand-in makes the files of the
// pictures handed over as pixels).
//
// Every call, in order, is named in window.__log as { command, args } (the
// arguments as the page passed them).
//
// screen_info is answered apart: with `screen` (the reply's value), or, when
// it is null, rejected as by a host without the command; its calls are
// counted in window.__screenCalls.
//
// kept and favourite are answered from window.__kept, the store as `kept`
// answers it ({ favourites, history, notice }), which starts as `kept` and
// which `favourite` changes as the host does (the notice goes once it has
// been answered); it lasts from page to page of the tab (session storage),
// as the host's file does. With `kept` null both are rejected as by a host without
// them, and with { rejects: text } both are rejected with that text, as by a
// host that cannot read its file. window.__favouriteReply, when set, answers
// `favourite` instead ({ ok: false, value } rejects with value; 'hold' holds
// it, and window.__releaseFavourite() answers it then).
//
// picture_plan is answered with a plan for `screen`'s monitors made as the
// host makes one (planFor, below; each kept in window.__plans), or rejected
// as the host does for a monitor it does not know; window.__planReply =
// { ok: false, value } rejects it.
//
// Every other call is kept in window.__calls, in order, as
//   { command, keys, args, resolve, reject, digest, darkDigest, sizes }
// where `keys` are the names of the arguments the page passed (sorted),
// `args` those arguments with the files the host would take for `picture`
// and `darkPicture` as `bytes` and `darkBytes`, `sizes` the sizes ("WxH") of
// the pictures a plan's `pictures` name, and the digests (SHA-256, in hex) of
// those files arrive a moment later. Each call is answered as
// window.__bridgeReply says when it comes (`reply` at first):
//   null                   not at all: the test settles it (resolve, reject)
//   'downloads'            with the path the file would have in Downloads
//   { ok: true, value }    resolved with value
//   { ok: false, value }   rejected with value
//   { throws: text }       the call throws an Error(text) at once
export function installPageBridge({ screen = null, reply = 'downloads', kept = null } = {}) {
  const calls = [];
  window.__calls = calls;
  window.__log = [];
  window.__screenCalls = 0;
  window.__bridgeReply = reply;
  const STORE_KEY = 'korva-stand-in-kept';
  const stored = sessionStorage.getItem(STORE_KEY);
  window.__kept = kept && !kept.rejects ? (stored ? JSON.parse(stored) : structuredClone(kept)) : null;
  const keep = () => sessionStorage.setItem(STORE_KEY, JSON.stringify(window.__kept));
  window.__planReply = null;
  window.__plans = [];
  window.__favouriteReply = null;
  const digestOf = (bytes) => crypto.subtle.digest('SHA-256', Uint8Array.from(bytes))
    .then((d) => Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, '0')).join(''));
  const notFound = (command) => Promise.reject(`Command ${command} not found`);

  // A plan as the host makes one for `args` over the monitors of `info`:
  // where the desktop sets monitors apart each gets its own canvas at its
  // device size ("each", or the one asked for), and a span is one canvas
  // over the layout handed over as each monitor's rectangle; where it takes
  // one picture ("whole") that picture is one canvas of the layout; with one
  // picture for all ("single") it is one canvas at the largest monitor's
  // size. The pair paints every canvas light, then dark.
  function planFor(args, info) {
    const { pattern, palette, seed, inverted, spread, monitor, pair } = args;
    const monitors = info.monitors ?? [];
    const box = (m) => ({ x: m.x, y: m.y, width: m.deviceWidth, height: m.deviceHeight });
    const whole = (width, height) => ({ x: 0, y: 0, width, height });
    const canvasesOf = (light) => {
      const piece = (frame, clip = frame) => ({ pattern, palette, seed, inverted: light, frame, clip });
      const { width, height } = info.span ?? info.monitor;
      if (info.spreading === 'single') {
        const { width: w, height: h } = info.monitor;
        return [{ width: w, height: h, pieces: [piece(whole(w, h))], handed: [whole(w, h)] }];
      }
      if (spread === 'span') {
        const handed = info.spreading === 'apart' ? monitors.map(box) : [whole(width, height)];
        return [{ width, height, pieces: [piece(whole(width, height))], handed }];
      }
      const chosen = spread === 'monitor' ? monitors.filter((m) => m.name === monitor) : monitors;
      if (info.spreading === 'apart') {
        return chosen.map((m) => ({
          width: m.deviceWidth, height: m.deviceHeight,
          pieces: [piece(whole(m.deviceWidth, m.deviceHeight))], handed: [whole(m.deviceWidth, m.deviceHeight)],
        }));
      }
      return [{ width, height, pieces: monitors.map((m) => piece(box(m))), handed: [whole(width, height)] }];
    };
    const canvases = pair ? [...canvasesOf(true), ...canvasesOf(false)] : canvasesOf(inverted);
    return { plan: `plan-${window.__plans.length + 1}`, canvases };
  }

  function answerPlan(args) {
    if (window.__planReply) {
      return window.__planReply.ok ? Promise.resolve(window.__planReply.value) : Promise.reject(window.__planReply.value);
    }
    if (!screen || !Array.isArray(screen.monitors)) return notFound('picture_plan');
    if (args.spread === 'monitor' && !screen.monitors.some((m) => m.name === args.monitor)) {
      return Promise.reject(`Não há tela chamada ${args.monitor}.`);
    }
    const plan = planFor(args, screen);
    window.__plans.push(plan);
    return Promise.resolve(plan);
  }

  function answerKept() {
    if (kept?.rejects) return Promise.reject(kept.rejects);
    if (!window.__kept) return notFound('kept');
    const answer = structuredClone(window.__kept);
    window.__kept.notice = null;
    keep();
    return Promise.resolve(answer);
  }

  function answerFavourite({ code, id, on }) {
    if (kept?.rejects) return Promise.reject(kept.rejects);
    if (!window.__kept) return notFound('favourite');
    const change = () => {
      const favourites = window.__kept.favourites.filter((entry) => entry.code !== code);
      if (on) {
        favourites.push(window.__kept.favourites.find((entry) => entry.code === code)
          ?? { code, id: id ?? null, added: '2027-01-04T15:00:00Z' });
      }
      window.__kept.favourites = favourites;
      keep();
      return { on };
    };
    const fixed = window.__favouriteReply;
    if (fixed === 'hold') {
      return new Promise((resolve) => {
        window.__releaseFavourite = () => resolve(change());
      });
    }
    if (fixed) return fixed.ok ? Promise.resolve(fixed.value) : Promise.reject(fixed.value);
    return Promise.resolve(change());
  }

  window.hostBridge = {
    core: {
      invoke(command, args) {
        window.__log.push({ command, args });
        if (command === 'screen_info') {
          window.__screenCalls++;
          return screen ? Promise.resolve(screen) : notFound('screen_info');
        }
        if (command === 'kept') return answerKept();
        if (command === 'favourite') return answerFavourite(args);
        if (command === 'picture_plan') return answerPlan(args);
        const answer = window.__bridgeReply;
        if (answer && answer.throws !== undefined) throw new Error(answer.throws);
        const call = { command, keys: Object.keys(args).sort(), args: window.__pixelHost.files(args), digest: null, darkDigest: null };
        if (call.args.bytes) digestOf(call.args.bytes).then((d) => { call.digest = d; });
        if (call.args.darkBytes) digestOf(call.args.darkBytes).then((d) => { call.darkDigest = d; });
        if (Array.isArray(args.pictures)) {
          call.sizes = args.pictures.map((name) => {
            const picture = window.__pixelHost.pictures.get(name);
            return picture && picture.rows === picture.height ? `${picture.width}x${picture.height}` : null;
          });
        }
        return new Promise((resolve, reject) => {
          Object.assign(call, { resolve, reject });
          calls.push(call);
          if (answer === 'downloads') resolve(`/home/user/Downloads/${args.filename}`);
          else if (answer) (answer.ok ? resolve : reject)(answer.value);
        });
      },
    },
  };
}
