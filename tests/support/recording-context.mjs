// A recording drawing surface: a plain object with exactly the members of the
// canvas 2D context the engine is allowed to use. Every property set and every
// call lands in `log`, in order. Anything outside that contract is absent and
// the object is not extensible, so using another member throws.
//
// It keeps the drawing state the way a canvas does: `lineWidth` ignores zero,
// negative and non-finite values (the previous width stays), and save()/restore()
// push and pop the state.

const STATE_DEFAULTS = Object.freeze({
  fillStyle: '#000000',
  strokeStyle: '#000000',
  lineWidth: 1,
  font: '10px sans-serif',
  textAlign: 'start',
  textBaseline: 'alphabetic',
});

const METHODS = Object.freeze([
  'fillRect',
  'beginPath',
  'moveTo',
  'lineTo',
  'bezierCurveTo',
  'arc',
  'closePath',
  'fill',
  'stroke',
  'save',
  'restore',
  'fillText',
]);

/** Entries: { op: 'set', name, value } or { op: 'call', name, args }. */
export function createRecordingContext() {
  const log = [];
  let state = { ...STATE_DEFAULTS };
  const stack = [];
  const ctx = {};

  Object.defineProperty(ctx, 'log', { value: log, enumerable: false });

  for (const name of Object.keys(STATE_DEFAULTS)) {
    Object.defineProperty(ctx, name, {
      enumerable: true,
      get: () => state[name],
      set: (value) => {
        log.push({ op: 'set', name, value });
        if (name === 'lineWidth') {
          const width = Number(value);
          if (!Number.isFinite(width) || width <= 0) return;
          state.lineWidth = width;
        } else {
          state[name] = value;
        }
      },
    });
  }

  for (const name of METHODS) {
    ctx[name] = (...args) => {
      log.push({ op: 'call', name, args });
      if (name === 'save') stack.push({ ...state });
      if (name === 'restore' && stack.length > 0) state = stack.pop();
    };
  }

  return Object.preventExtensions(ctx);
}

/** The calls named `name`, in order. */
export function callsOf(log, name) {
  return log.filter((e) => e.op === 'call' && e.name === name);
}

/**
 * Replays the log into painted shapes: one per fill() or stroke(), with the
 * style and width in force and the path commands since the last beginPath.
 */
export function paintedShapes(log) {
  let state = { ...STATE_DEFAULTS };
  const stack = [];
  let path = [];
  const shapes = [];
  for (const e of log) {
    if (e.op === 'set') {
      if (e.name === 'lineWidth') {
        const width = Number(e.value);
        if (Number.isFinite(width) && width > 0) state.lineWidth = width;
      } else {
        state[e.name] = e.value;
      }
      continue;
    }
    switch (e.name) {
      case 'save':
        stack.push({ ...state });
        break;
      case 'restore':
        if (stack.length > 0) state = stack.pop();
        break;
      case 'beginPath':
        path = [];
        break;
      case 'moveTo':
      case 'lineTo':
      case 'bezierCurveTo':
      case 'arc':
      case 'closePath':
        path.push({ name: e.name, args: e.args });
        break;
      case 'fill':
        shapes.push({ paint: 'fill', style: state.fillStyle, path });
        break;
      case 'stroke':
        shapes.push({ paint: 'stroke', style: state.strokeStyle, lineWidth: state.lineWidth, path });
        break;
      default:
        break;
    }
  }
  return shapes;
}
