// A stand-in for the application's script bridge as the viewer and the create
// page meet it. installPageBridge runs in the page before its scripts
// (addInitScript, after installPixelHost of pixel-host.mjs, whose stand-in
// makes the files of the pictures handed over as pixels).
//
// screen_info is answered apart: with `screen` (the reply's value), or, when
// it is null, rejected as by a host without the command; its calls are
// counted in window.__screenCalls. Every other call is kept in
// window.__calls, in order, as
//   { command, keys, args, resolve, reject, digest, darkDigest }
// where `keys` are the names of the arguments the page passed (sorted),
// `args` those arguments with the files the host would take for `picture`
// and `darkPicture` as `bytes` and `darkBytes`, and the digests (SHA-256, in
// hex) of those files arrive a moment later. Each call is answered as
// window.__bridgeReply says when it comes (`reply` at first):
//   null                   not at all: the test settles it (resolve, reject)
//   'downloads'            with the path the file would have in Downloads
//   { ok: true, value }    resolved with value
//   { ok: false, value }   rejected with value
//   { throws: text }       the call throws an Error(text) at once
export function installPageBridge({ screen = null, reply = 'downloads' } = {}) {
  const calls = [];
  window.__calls = calls;
  window.__screenCalls = 0;
  window.__bridgeReply = reply;
  const digestOf = (bytes) => crypto.subtle.digest('SHA-256', Uint8Array.from(bytes))
    .then((d) => Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, '0')).join(''));
  window.hostBridge = {
    core: {
      invoke(command, args) {
        if (command === 'screen_info') {
          window.__screenCalls++;
          return screen ? Promise.resolve(screen) : Promise.reject('Command screen_info not found');
        }
        const answer = window.__bridgeReply;
        if (answer && answer.throws !== undefined) throw new Error(answer.throws);
        const call = { command, keys: Object.keys(args).sort(), args: window.__pixelHost.files(args), digest: null, darkDigest: null };
        if (call.args.bytes) digestOf(call.args.bytes).then((d) => { call.digest = d; });
        if (call.args.darkBytes) digestOf(call.args.darkBytes).then((d) => { call.darkDigest = d; });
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
