// The tuner's worker: holds the picture and filters the parts of it that the
// page asks for, so that the page stays responsive while it works. It runs
// the same script as morvinta.mjs (given ahead of this text), with the
// WebAssembly module that the page compiled.
//
// Messages in:
//   { type: 'init', module }                         the compiled module
//   { type: 'picture', width, height, pixels }       RGBA bytes, transferred
//   { type: 'filter', job, rect, settings }          rect: { x, y, width, height }
// Messages out:
//   { type: 'ready' } once initialised, or { type: 'error', message }
//   { type: 'filtered', job, rect, pixels, milliseconds }

/* global instantiateMorvinta */
let morvinta = null;
let picture = null;

// A rectangle of the picture filtered exactly as the whole picture would be:
// each pass reaches one pixel further, so the rectangle is filtered with a
// margin of as many pixels as there are passes (one for the edge map), and
// the margin, whose own outer pixels are not the picture's, is cut off.
function filterRect(rect, settings) {
  const margin = settings.showEdges ? 1 : settings.passes;
  const x0 = Math.max(0, rect.x - margin);
  const y0 = Math.max(0, rect.y - margin);
  const x1 = Math.min(picture.width, rect.x + rect.width + margin);
  const y1 = Math.min(picture.height, rect.y + rect.height + margin);
  const width = x1 - x0;
  const height = y1 - y0;
  const source = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const from = ((y0 + y) * picture.width + x0) * 4;
    source.set(picture.pixels.subarray(from, from + width * 4), y * width * 4);
  }
  const filtered = morvinta.filterRgba(source, width, height, settings);
  const out = new Uint8ClampedArray(rect.width * rect.height * 4);
  for (let y = 0; y < rect.height; ++y) {
    const from = ((rect.y - y0 + y) * width + (rect.x - x0)) * 4;
    out.set(filtered.subarray(from, from + rect.width * 4), y * rect.width * 4);
  }
  return out;
}

self.onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.type === 'init') {
      morvinta = await instantiateMorvinta(message.module);
      self.postMessage({ type: 'ready' });
    } else if (message.type === 'picture') {
      picture = { width: message.width, height: message.height, pixels: new Uint8ClampedArray(message.pixels) };
    } else if (message.type === 'filter') {
      const start = performance.now();
      const pixels = filterRect(message.rect, message.settings);
      const milliseconds = performance.now() - start;
      self.postMessage({ type: 'filtered', job: message.job, rect: message.rect, pixels, milliseconds }, [pixels.buffer]);
    }
  } catch (error) {
    self.postMessage({ type: 'error', job: message.job, message: String(error && error.message ? error.message : error) });
  }
};
