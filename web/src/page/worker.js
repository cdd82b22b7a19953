// The tuner's worker: holds the picture and filters the parts of it that the
// page asks for, so that the page stays responsive while it works. It runs
// the same script as morvinta.mjs (given ahead of this text), with the
// WebAssembly module that the page compiled.
//
// Messages in:
//   { type: 'init', module }                         the compiled module
//   { type: 'picture', width, height, pixels }       RGBA bytes, transferred; null: none
//   { type: 'filter', job, rect, settings }          rect: { x, y, width, height }
// Messages out:
//   { type: 'ready' } once initialised, or { type: 'error', message } (with
//   the job's number when a filter request failed)
//   { type: 'filtered', job, rect, pixels, milliseconds }

/* global instantiateMorvinta */
let morvinta = null;
let picture = null;

self.onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.type === 'init') {
      morvinta = await instantiateMorvinta(message.module);
      self.postMessage({ type: 'ready' });
    } else if (message.type === 'picture') {
      if (picture) picture.release();
      picture = null;
      if (message.pixels) {
        picture = morvinta.openPicture(new Uint8ClampedArray(message.pixels), message.width, message.height);
      }
    } else if (message.type === 'filter') {
      const start = performance.now();
      const pixels = picture.filterRect(message.rect, message.settings);
      const milliseconds = performance.now() - start;
      self.postMessage({ type: 'filtered', job: message.job, rect: message.rect, pixels, milliseconds }, [pixels.buffer]);
    }
  } catch (error) {
    self.postMessage({ type: 'error', job: message.job, message: String(error && error.message ? error.message : error) });
  }
};
