// The tuner page: a picture, the filter's settings beside it, and the
// result kept current in workers while the settings move.
/* global instantiateMorvinta, decodeMorvintaWasm */
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const viewport = $('viewport');
  const viewCanvas = $('view-canvas');
  const splitHandle = $('split-handle');
  const statusLine = $('status');

  // Bands of the whole picture are filtered one job at a time, each about
  // this many pixels, so that a newer setting never waits long for the workers.
  const BAND_PIXELS = 1 << 19;
  // Each job is cut into slices of rows, one for each worker. Every worker
  // holds a copy of the picture, so large pictures get one worker.
  const WORKERS_MAX = 4;
  const SHARED_PIXELS_MAX = 1 << 24;
  const ZOOM_MIN = 1;
  const ZOOM_MAX = 8;

  let morvinta = null;
  let workers = [];
  let values = null; // the settings as the controls show them
  let preset = 'default'; // the preset last chosen; the command line starts from it
  let picture = null; // { name, width, height, pixels, canvas }
  const view = { mode: 'output', zoom: 1, centreX: 0, centreY: 0, split: 0.5 };
  // What the workers made for the current picture: the output with the
  // settings, and the edge map with the same thresholds and angle mask.
  const results = { output: null, edges: null };
  let inFlight = null; // the one job with the workers, in slices
  let halted = false; // after a failure, until something changes
  let jobCounter = 0;
  const stats = { jobs: 0, stale: 0, lastVisibleMs: null, lastWholeMs: null, wholeStartedAt: null };
  const idleWaiters = [];

  // ---- Settings -----------------------------------------------------------

  function settingsFor(kind) {
    if (kind === 'edges') {
      return { ...values, showEdges: true };
    }
    return { ...values };
  }

  // The edge map depends only on the edge test's settings, so moving the
  // strength or the passes keeps it.
  function keyFor(kind) {
    const s = settingsFor(kind);
    if (kind === 'edges') return JSON.stringify([s.thresholdA, s.thresholdB, s.angleMask]);
    return JSON.stringify(morvinta.settings.map((setting) => s[setting.key]));
  }

  // The settings that only one method uses, by that method's value: their
  // rows are shown only while it is chosen, so that the panel fits beside
  // the picture.
  const methodOf = { edgeThreshold: 1, reach: 1, detail: 1 };

  function buildControls() {
    const rows = $('setting-rows');
    for (const setting of morvinta.settings) {
      const row = document.createElement('div');
      const id = `setting-${setting.key}`;
      if (setting.choices) {
        // A slider of named values: one line with a list of its words.
        row.className = 'setting choice';
        row.innerHTML = `
          <div class="name">
            <label for="${id}"><span class="ja" lang="ja"></span> <span class="en"></span></label>
            <select id="${id}"></select>
            <span class="range-hint"></span>
          </div>`;
        row.querySelector('.range-hint').textContent = `default ${setting.choices[setting.default]}`;
        const select = row.querySelector('select');
        select.dataset.key = setting.key;
        setting.choices.forEach((word, value) => {
          const option = document.createElement('option');
          option.value = String(value);
          option.textContent = word;
          select.appendChild(option);
        });
        select.addEventListener('change', () => moveSlider(setting.key, Number(select.value)));
      } else if (setting.kind === 'slider') {
        row.className = 'setting';
        row.innerHTML = `
          <div class="name">
            <label for="${id}"><span class="ja" lang="ja"></span> <span class="en"></span></label>
            <span class="range-hint"></span>
          </div>
          <input type="range" id="${id}" step="1">
          <input type="number" id="${id}-number" step="1">`;
        row.querySelector('.range-hint').textContent = `${setting.min}–${setting.max}, default ${setting.default}`;
        const range = row.querySelector('input[type="range"]');
        const number = row.querySelector('input[type="number"]');
        for (const input of [range, number]) {
          input.min = setting.min;
          input.max = setting.max;
          input.dataset.key = setting.key;
        }
        number.setAttribute('aria-label', `${[setting.label, setting.name].filter(Boolean).join(' ')}, as a number`);
        range.addEventListener('input', () => moveSlider(setting.key, Number(range.value)));
        number.addEventListener('input', () => {
          const value = Number(number.value);
          if (number.value !== '' && Number.isInteger(value) && value >= setting.min && value <= setting.max) {
            moveSlider(setting.key, value, number);
          }
        });
        number.addEventListener('change', () => {
          // An empty or unreadable field goes back to the value in force.
          const value = number.value === '' ? NaN : Math.round(Number(number.value));
          const clamped = Number.isFinite(value) ? Math.min(setting.max, Math.max(setting.min, value)) : values[setting.key];
          moveSlider(setting.key, clamped);
          showSettings();
        });
      } else {
        row.className = 'check';
        row.innerHTML = `<input type="checkbox" id="${id}">
          <label for="${id}"><span class="ja" lang="ja"></span> <span class="en"></span></label>`;
        const box = row.querySelector('input');
        box.dataset.key = setting.key;
        box.addEventListener('change', () => {
          // As in the host, ticking the link moves neither threshold.
          values = { ...values, [setting.key]: box.checked };
          settingsChanged();
        });
      }
      // A setting the Windows host does not carry has no label of its own
      // there: only the English name is shown.
      row.querySelector('.ja').textContent = setting.label;
      row.querySelector('.ja').hidden = !setting.label;
      if (methodOf[setting.key] !== undefined) row.dataset.method = String(methodOf[setting.key]);
      row.querySelector('.en').textContent = setting.name;
      rows.appendChild(row);
    }
    $('reset').addEventListener('click', () => {
      values = { ...morvinta.defaults };
      preset = 'default';
      settingsChanged();
    });
    buildPresetSelector();
  }

  // Choosing a preset sets the sliders and the method to its values; the
  // checkboxes stay as they are, and the command line names the preset from then on.
  function buildPresetSelector() {
    const select = $('preset');
    for (const p of morvinta.presets) {
      const option = document.createElement('option');
      option.value = p.name;
      option.textContent = p.name;
      option.title = p.summary;
      select.appendChild(option);
    }
    select.addEventListener('change', () => {
      preset = select.value;
      values = morvinta.presetSettings(preset, values);
      settingsChanged();
    });
  }

  // A slider moved by the user. With the link ticked a threshold carries the
  // other with it: the filter's own setting-changed callback decides, as it
  // does in the host, given the moved threshold alone.
  function moveSlider(key, value, editing = null) {
    if (values[key] === value) return;
    if ((key === 'thresholdA' || key === 'thresholdB') && values.linkThresholds) {
      const other = key === 'thresholdA' ? 'thresholdB' : 'thresholdA';
      values = morvinta.effectiveSettings({ ...values, [key]: value, [other]: undefined });
    } else {
      values = { ...values, [key]: value };
    }
    settingsChanged(editing);
  }

  function showSettings(editing) {
    $('preset').value = preset;
    $('preset-summary').textContent = morvinta.presets.find((p) => p.name === preset).summary;
    for (const row of document.querySelectorAll('#setting-rows [data-method]')) {
      row.hidden = Number(row.dataset.method) !== values.method;
    }
    for (const select of document.querySelectorAll('#setting-rows select')) {
      select.value = String(values[select.dataset.key]);
    }
    for (const input of document.querySelectorAll('#setting-rows input')) {
      const value = values[input.dataset.key];
      if (input.type === 'checkbox') {
        input.checked = value;
      } else if (input !== editing) {
        input.value = value;
        if (input.type === 'range') input.setAttribute('aria-valuetext', String(value));
      }
    }
  }

  function settingsChanged(editing = null) {
    halted = false;
    showSettings(editing);
    showReuse();
    schedule();
  }

  // ---- Reuse --------------------------------------------------------------

  function fileNames() {
    const name = picture ? picture.name : 'input.png';
    const base = name.replace(/\.[^./]*$/, '');
    const isPng = /\.png$/i.test(name);
    return { input: isPng ? name : `${base}.png`, output: `${base}-morvinta.png`, isPng, original: name };
  }

  function showReuse() {
    const names = fileNames();
    $('command-line').textContent = morvinta.commandLine(values, names.input, names.output, preset);
    const note = $('command-note');
    note.hidden = names.isPng;
    note.textContent = names.isPng
      ? ''
      : `The tool reads PNG: convert the picture first, for example with ffmpeg -i ${names.original} ${names.input}`;
    $('shader-command').textContent = morvinta.shaderCommandLine(values, $('shader-range').value, shaderFileName());
    // The pipe through the tool: the fastest route, and the colours stay as
    // they are, since the samples go through the filter as stored.
    $('pipe-command').textContent =
      `ffmpeg -i input.mp4 -f yuv4mpegpipe - | ${morvinta.commandLine(values, '-', '-')} | ffmpeg -i - output.mp4`;
    // The frei0r plug-in wants RGBA, and the encoder 4:2:0 again after it
    // (else ffmpeg writes 4:4:4 H.264, which few players take). ffmpeg
    // garbles the rows it hands a frei0r plug-in unless the width is a
    // multiple of 16, so a picture of another width gets the padding and the
    // crop that the README gives.
    const width = picture ? picture.width : 0;
    const padded = Math.ceil(width / 16) * 16;
    const filter = `frei0r=filter_name=morvinta:filter_params=${morvinta.frei0rParams(values)}`;
    const chain = width % 16 === 0
      ? `format=rgba,${filter},format=yuv420p`
      : `format=rgba,pad=${padded}:ih,${filter},crop=${width}:ih:0:0,format=yuv420p`;
    $('frei0r-params').textContent = `ffmpeg -i input.mp4 -vf '${chain}' output.mp4`;
    $('frei0r-note').textContent = width % 16 === 0
      ? 'Slower than the pipe above, and the conversion to RGBA and back shifts colours a little. ' +
        'For a video whose width is not a multiple of 16, pad it to one before the filter and crop it after: ' +
        'ffmpeg garbles the rows it hands a frei0r plug-in otherwise.'
      : `This picture is ${width} pixels wide, not a multiple of 16, which ffmpeg garbles on its way to a frei0r ` +
        `plug-in: the line pads it to ${padded} and crops it back. Slower than the pipe above, and the ` +
        'conversion to RGBA and back shifts colours a little.';
  }

  function shaderFileName() {
    return $('shader-range').value === 'full' ? 'morvinta-full-range.glsl' : 'morvinta.glsl';
  }

  // The same text the command line writes, made by the module here.
  function downloadShader() {
    const text = morvinta.userShader(values, $('shader-range').value);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = shaderFileName();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  async function copyText(id, button) {
    const text = $(id).textContent;
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const range = document.createRange();
      range.selectNodeContents($(id));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      document.execCommand('copy');
    }
    const label = button.textContent;
    button.textContent = 'Copied';
    setTimeout(() => {
      button.textContent = label;
    }, 1200);
  }

  // ---- Pictures -----------------------------------------------------------

  function refuseTooLarge(name, width, height) {
    if (width * height <= morvinta.pixelLimit) return false;
    setStatus(`${name} has ${width} × ${height} pixels; the tuner takes up to ${morvinta.pixelLimit} (8192 × 8192).`);
    return true;
  }

  function openPixels(name, width, height, pixels) {
    if (refuseTooLarge(name, width, height)) return;
    const canvas = makeCanvas(width, height);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    picture = { name, width, height, pixels, canvas };
    // The edge map only once it is asked for: each result is a picture's worth.
    results.output = newResult('output');
    results.edges = null;
    workers.forEach((worker, i) => {
      const copy = i < workersFor(width * height) ? pixels.slice().buffer : null;
      worker.postMessage({ type: 'picture', width, height, pixels: copy }, copy ? [copy] : []);
    });
    halted = false;
    $('picture-name').textContent = `${name}, ${width} × ${height}`;
    view.zoom = fittingZoom(width, height);
    setZoomControl();
    view.centreX = width / 2;
    view.centreY = height / 2;
    showReuse();
    render();
    schedule();
  }

  async function openFile(file) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    } catch {
      setStatus(`${file.name} could not be read as a picture: open a PNG, JPEG or WebP file.`);
      return;
    }
    const { width, height } = bitmap;
    if (refuseTooLarge(file.name, width, height)) {
      bitmap.close();
      return;
    }
    const context = makeCanvas(width, height).getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    openPixels(file.name, width, height, context.getImageData(0, 0, width, height).data);
  }

  // The largest whole zoom at which the picture still fits the view.
  function fittingZoom(width, height) {
    const size = viewSize();
    const fit = Math.floor(Math.min(size.width / width, size.height / height));
    return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, fit));
  }

  function makeCanvas(width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  // ---- Results and the workers --------------------------------------------

  function bandRects() {
    const rows = Math.max(1, Math.floor(BAND_PIXELS / picture.width));
    const bands = [];
    for (let y = 0; y < picture.height; y += rows) {
      bands.push({ x: 0, y, width: picture.width, height: Math.min(rows, picture.height - y) });
    }
    return bands;
  }

  function newResult(kind) {
    // Until the workers answer, the output shows the input, which is what
    // the output is wherever no pixel is an edge.
    const canvas = makeCanvas(picture.width, picture.height);
    if (kind === 'output') canvas.getContext('2d').drawImage(picture.canvas, 0, 0);
    return {
      kind,
      key: null,
      canvas,
      pixels: kind === 'output' ? picture.pixels.slice() : new Uint8ClampedArray(picture.pixels.length),
      bands: bandRects().map((rect) => ({ rect, fresh: false })),
      freshRects: [],
    };
  }

  function resultFor(kind) {
    if (results[kind] === null) results[kind] = newResult(kind);
    return results[kind];
  }

  function contains(outer, inner) {
    return (
      inner.x >= outer.x &&
      inner.y >= outer.y &&
      inner.x + inner.width <= outer.x + outer.width &&
      inner.y + inner.height <= outer.y + outer.height
    );
  }

  function overlaps(a, b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }

  function isFresh(result, rect) {
    if (result.freshRects.some((fresh) => contains(fresh, rect))) return true;
    return result.bands.every((band) => band.fresh || !overlaps(band.rect, rect));
  }

  function isComplete(result) {
    return result !== null && result.key === keyFor(result.kind) && result.bands.every((band) => band.fresh);
  }

  // Makes a result current for the settings: when they moved, everything
  // it holds is out of date (but stays on show until replaced).
  function refreshKey(result) {
    const key = keyFor(result.kind);
    if (result.key === key) return;
    result.key = key;
    result.freshRects = [];
    for (const band of result.bands) band.fresh = false;
    if (result.kind === 'output') stats.wholeStartedAt = performance.now();
  }

  function shownKind() {
    return view.mode === 'edges' ? 'edges' : view.mode === 'input' ? null : 'output';
  }

  // The next piece of work: the visible part of what is shown, then the rest
  // of it, then the rest of the output, which the download needs.
  function nextJob() {
    if (!picture) return null;
    const kinds = [shownKind(), 'output'].filter((kind, i, all) => kind && all.indexOf(kind) === i);
    for (const kind of kinds) {
      const result = resultFor(kind);
      refreshKey(result);
      const visible = visibleRect();
      if (kind === shownKind() && visible && !isFresh(result, visible)) {
        return { kind, key: result.key, rect: visible, visible: true };
      }
      const band = result.bands.find((b) => !b.fresh && !result.freshRects.some((fresh) => contains(fresh, b.rect)));
      if (band) return { kind, key: result.key, rect: band.rect };
      for (const b of result.bands) b.fresh = true;
    }
    return null;
  }

  function workersFor(pixels) {
    return pixels > SHARED_PIXELS_MAX ? 1 : workers.length;
  }

  // Consecutive rows of `rect`, one slice for each of `count` workers.
  function slicesOf(rect, count) {
    const n = Math.max(1, Math.min(count, rect.height));
    const slices = [];
    for (let i = 0; i < n; ++i) {
      const top = rect.y + Math.floor((i * rect.height) / n);
      const bottom = rect.y + Math.floor(((i + 1) * rect.height) / n);
      slices.push({ x: rect.x, y: top, width: rect.width, height: bottom - top });
    }
    return slices;
  }

  // One job at a time is with the workers. Whatever the settings did while
  // they worked, only the newest of them gets the next job: the rest is dropped.
  function schedule() {
    if (inFlight || workers.length === 0 || !picture || halted) {
      if (!inFlight) settleIdle();
      return;
    }
    const job = nextJob();
    if (!job) {
      settleIdle();
      return;
    }
    const slices = slicesOf(job.rect, workersFor(picture.width * picture.height));
    inFlight = { ...job, picture, id: ++jobCounter, startedAt: performance.now(), pending: slices.length, failed: null };
    stats.jobs += 1;
    setStatus('Filtering…', true);
    const settings = settingsFor(job.kind);
    slices.forEach((rect, i) => workers[i].postMessage({ type: 'filter', job: inFlight.id, rect, settings }));
  }

  // A slice back from a worker, filtered or failed.
  function onSlice(message) {
    const job = inFlight;
    if (!job || job.id !== message.job) return;
    const result = results[job.kind];
    // A job for a picture or settings that have moved on since is dropped.
    const current = job.picture === picture && result !== null && result.key === job.key && job.key === keyFor(job.kind);
    if (message.type === 'error') {
      job.failed = message.message;
    } else if (current) {
      const { rect } = message;
      for (let y = 0; y < rect.height; ++y) {
        const from = y * rect.width * 4;
        result.pixels.set(message.pixels.subarray(from, from + rect.width * 4), ((rect.y + y) * picture.width + rect.x) * 4);
      }
      result.canvas.getContext('2d').putImageData(new ImageData(message.pixels, rect.width, rect.height), rect.x, rect.y);
      render();
    }
    job.pending -= 1;
    if (job.pending > 0) return;
    inFlight = null;
    if (job.failed !== null) {
      halted = true;
      setStatus(`The filter failed: ${job.failed}`);
    } else if (current) {
      result.freshRects.push(job.rect);
      for (const band of result.bands) if (contains(job.rect, band.rect)) band.fresh = true;
      if (job.visible) stats.lastVisibleMs = performance.now() - job.startedAt;
      if (job.kind === 'output' && isComplete(result) && stats.wholeStartedAt !== null) {
        stats.lastWholeMs = performance.now() - stats.wholeStartedAt;
        stats.wholeStartedAt = null;
      }
    } else {
      stats.stale += 1;
    }
    schedule();
  }

  function settleIdle() {
    if (inFlight) return;
    const output = results.output;
    if (picture && output && isComplete(output) && !halted) {
      const whole = stats.lastWholeMs === null ? '' : `; whole picture ${stats.lastWholeMs.toFixed(0)} ms`;
      const visible = stats.lastVisibleMs === null ? '' : `visible part filtered in ${stats.lastVisibleMs.toFixed(1)} ms`;
      setStatus(visible + whole);
    }
    while (idleWaiters.length) idleWaiters.shift()();
  }

  // ---- Viewing --------------------------------------------------------------

  function viewSize() {
    return { width: viewport.clientWidth, height: viewport.clientHeight };
  }

  // Keeps the view on the picture: a picture larger than the view can be
  // panned to its edges, a smaller one stays in the middle.
  function clampCentre() {
    if (!picture) return;
    const { width, height } = viewSize();
    const halfW = width / (2 * view.zoom);
    const halfH = height / (2 * view.zoom);
    view.centreX = picture.width <= 2 * halfW ? picture.width / 2 : Math.min(picture.width - halfW, Math.max(halfW, view.centreX));
    view.centreY = picture.height <= 2 * halfH ? picture.height / 2 : Math.min(picture.height - halfH, Math.max(halfH, view.centreY));
  }

  // Where picture pixel (0, 0) lands in the view, in whole CSS pixels so
  // that every picture pixel covers the same number of screen pixels.
  function pictureOrigin() {
    const { width, height } = viewSize();
    return {
      x: Math.round(width / 2 - view.centreX * view.zoom),
      y: Math.round(height / 2 - view.centreY * view.zoom),
    };
  }

  function visibleRect() {
    if (!picture) return null;
    const { width, height } = viewSize();
    const origin = pictureOrigin();
    const x0 = Math.max(0, Math.floor(-origin.x / view.zoom));
    const y0 = Math.max(0, Math.floor(-origin.y / view.zoom));
    const x1 = Math.min(picture.width, Math.ceil((width - origin.x) / view.zoom));
    const y1 = Math.min(picture.height, Math.ceil((height - origin.y) / view.zoom));
    if (x1 <= x0 || y1 <= y0) return null;
    return { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
  }

  function render() {
    const { width, height } = viewSize();
    const ratio = window.devicePixelRatio || 1;
    if (viewCanvas.width !== Math.round(width * ratio) || viewCanvas.height !== Math.round(height * ratio)) {
      viewCanvas.width = Math.round(width * ratio);
      viewCanvas.height = Math.round(height * ratio);
      viewCanvas.style.width = `${width}px`;
      viewCanvas.style.height = `${height}px`;
    }
    const context = viewCanvas.getContext('2d');
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, width, height);
    splitHandle.hidden = view.mode !== 'split' || !picture;
    if (!picture) return;
    clampCentre();
    const origin = pictureOrigin();
    const draw = (source) =>
      context.drawImage(source, 0, 0, picture.width, picture.height, origin.x, origin.y,
        picture.width * view.zoom, picture.height * view.zoom);
    if (view.mode === 'input') {
      draw(picture.canvas);
    } else if (view.mode === 'edges') {
      draw(resultFor('edges').canvas);
    } else if (view.mode === 'output') {
      draw(results.output.canvas);
    } else {
      const splitX = Math.round(width * view.split);
      context.save();
      context.beginPath();
      context.rect(0, 0, splitX, height);
      context.clip();
      draw(picture.canvas);
      context.restore();
      context.save();
      context.beginPath();
      context.rect(splitX, 0, width - splitX, height);
      context.clip();
      draw(results.output.canvas);
      context.restore();
      splitHandle.style.left = `${splitX}px`;
      const percent = Math.round(view.split * 100);
      splitHandle.setAttribute('aria-valuenow', String(percent));
      splitHandle.setAttribute('aria-valuetext', `input left of ${percent}%, output right of it`);
    }
  }

  function viewChanged() {
    render();
    schedule();
  }

  function setZoom(zoom, anchor = null) {
    const next = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, Math.round(zoom)));
    if (next === view.zoom) return;
    if (anchor && picture) {
      // Keep the picture point under the anchor where it is.
      const origin = pictureOrigin();
      const px = (anchor.x - origin.x) / view.zoom;
      const py = (anchor.y - origin.y) / view.zoom;
      const { width, height } = viewSize();
      view.centreX = px + (width / 2 - anchor.x) / next;
      view.centreY = py + (height / 2 - anchor.y) / next;
    }
    view.zoom = next;
    setZoomControl();
    viewChanged();
  }

  function setZoomControl() {
    $('zoom').value = view.zoom;
    $('zoom').setAttribute('aria-valuetext', `${view.zoom}×`);
    $('zoom-value').textContent = `${view.zoom}×`;
  }

  function pan(dx, dy) {
    view.centreX -= dx / view.zoom;
    view.centreY -= dy / view.zoom;
    viewChanged();
  }

  function setSplit(fraction) {
    view.split = Math.min(1, Math.max(0, fraction));
    render();
  }

  function bindViewControls() {
    for (const radio of document.querySelectorAll('input[name="view"]')) {
      radio.addEventListener('change', () => {
        view.mode = radio.value;
        viewChanged();
      });
    }
    $('zoom').addEventListener('input', () => setZoom(Number($('zoom').value)));
    $('zoom-in').addEventListener('click', () => setZoom(view.zoom + 1));
    $('zoom-out').addEventListener('click', () => setZoom(view.zoom - 1));

    viewport.addEventListener('keydown', (event) => {
      if (event.target !== viewport) return;
      const step = event.shiftKey ? 256 : 32;
      const moves = { ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step], ArrowDown: [0, -step] };
      if (moves[event.key]) {
        pan(...moves[event.key]);
      } else if (event.key === '+' || event.key === '=') {
        setZoom(view.zoom + 1);
      } else if (event.key === '-') {
        setZoom(view.zoom - 1);
      } else if (event.key === '0') {
        setZoom(1);
      } else {
        return;
      }
      event.preventDefault();
    });
    viewport.addEventListener(
      'wheel',
      (event) => {
        event.preventDefault();
        const bounds = viewport.getBoundingClientRect();
        setZoom(view.zoom + (event.deltaY < 0 ? 1 : -1), { x: event.clientX - bounds.left, y: event.clientY - bounds.top });
      },
      { passive: false },
    );

    let drag = null;
    viewport.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      const onHandle = event.target === splitHandle;
      drag = { x: event.clientX, y: event.clientY, onHandle };
      viewport.setPointerCapture(event.pointerId);
      if (!onHandle) viewport.classList.add('dragging');
    });
    viewport.addEventListener('pointermove', (event) => {
      if (!drag) return;
      if (drag.onHandle) {
        const bounds = viewport.getBoundingClientRect();
        setSplit((event.clientX - bounds.left) / bounds.width);
      } else {
        pan(event.clientX - drag.x, event.clientY - drag.y);
        drag.x = event.clientX;
        drag.y = event.clientY;
      }
    });
    const endDrag = () => {
      drag = null;
      viewport.classList.remove('dragging');
    };
    viewport.addEventListener('pointerup', endDrag);
    viewport.addEventListener('pointercancel', endDrag);

    splitHandle.addEventListener('keydown', (event) => {
      const step = event.shiftKey ? 0.1 : 0.02;
      const moves = { ArrowLeft: -step, ArrowDown: -step, ArrowRight: step, ArrowUp: step };
      // Whole percents, so that steps add up exactly.
      if (moves[event.key] !== undefined) setSplit(Math.round((view.split + moves[event.key]) * 100) / 100);
      else if (event.key === 'Home') setSplit(0);
      else if (event.key === 'End') setSplit(1);
      else return;
      event.preventDefault();
    });

    new ResizeObserver(() => viewChanged()).observe(viewport);
  }

  // ---- Opening, dropping and downloading -------------------------------------

  function bindFiles() {
    const input = $('file-input');
    $('open').addEventListener('click', () => input.click());
    input.addEventListener('change', () => {
      if (input.files.length) openFile(input.files[0]);
      input.value = '';
    });
    const note = $('drop-note');
    let depth = 0;
    document.addEventListener('dragenter', (event) => {
      event.preventDefault();
      depth += 1;
      note.hidden = false;
    });
    document.addEventListener('dragleave', () => {
      depth = Math.max(0, depth - 1);
      if (depth === 0) note.hidden = true;
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      depth = 0;
      note.hidden = true;
      const file = event.dataTransfer.files[0];
      if (file) openFile(file);
    });
    for (const button of document.querySelectorAll('button.copy')) {
      button.addEventListener('click', () => copyText(button.dataset.copy, button));
    }
    $('download').addEventListener('click', download);
    $('download-shader').addEventListener('click', downloadShader);
    $('shader-range').addEventListener('change', showReuse);
  }

  async function download() {
    const button = $('download');
    button.disabled = true;
    try {
      await whenIdle();
      const output = results.output;
      if (!isComplete(output)) {
        setStatus('The output is not complete, so there is nothing to download: change a setting to try again.');
        return;
      }
      const png = await encodePng(picture.width, picture.height, output.pixels);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
      link.download = fileNames().output;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    } finally {
      button.disabled = false;
    }
  }

  function whenIdle() {
    return new Promise((resolve) => {
      idleWaiters.push(resolve);
      schedule();
    });
  }

  // The output exactly as the filter made it, alpha included: a canvas
  // would premultiply translucent pixels on the way to a PNG.
  async function encodePng(width, height, rgba) {
    const rowBytes = width * 4;
    const raw = new Uint8Array((rowBytes + 1) * height);
    for (let y = 0; y < height; ++y) {
      const row = y * (rowBytes + 1);
      raw[row] = 1; // each byte minus the one a pixel to its left
      const from = y * rowBytes;
      for (let i = 0; i < rowBytes; ++i) raw[row + 1 + i] = rgba[from + i] - (i >= 4 ? rgba[from + i - 4] : 0);
    }
    const stream = new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'));
    const compressed = new Uint8Array(await new Response(stream).arrayBuffer());
    const header = new Uint8Array(13);
    const headerView = new DataView(header.buffer);
    headerView.setUint32(0, width);
    headerView.setUint32(4, height);
    header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, filtered rows, not interlaced
    const parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), pngChunk('IHDR', header),
      pngChunk('IDAT', compressed), pngChunk('IEND', new Uint8Array(0))];
    return new Blob(parts);
  }

  const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function pngChunk(type, data) {
    const chunk = new Uint8Array(12 + data.length);
    const chunkView = new DataView(chunk.buffer);
    chunkView.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(data, 8);
    let crc = 0xffffffff;
    for (let i = 4; i < 8 + data.length; ++i) crc = crcTable[(crc ^ chunk[i]) & 0xff] ^ (crc >>> 8);
    chunkView.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
    return chunk;
  }

  // ---- Start ----------------------------------------------------------------

  function setStatus(text, busy = false) {
    statusLine.textContent = text;
    statusLine.classList.toggle('busy', busy);
  }

  function startWorker(module) {
    const source = [$('morvinta-core').textContent, $('morvinta-worker').textContent];
    const url = URL.createObjectURL(new Blob(source, { type: 'text/javascript' }));
    return new Promise((resolve, reject) => {
      const started = new Worker(url);
      started.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'ready') {
          URL.revokeObjectURL(url);
          resolve(started);
        } else if (message.type === 'filtered' || (message.type === 'error' && message.job !== undefined)) {
          onSlice(message);
        } else if (message.type === 'error') {
          reject(new Error(message.message));
        }
      };
      started.onerror = (event) => reject(new Error(event.message || 'the worker did not start'));
      started.postMessage({ type: 'init', module });
    });
  }

  async function start() {
    const bytes = decodeMorvintaWasm($('morvinta-wasm').textContent.trim());
    let module;
    try {
      module = await WebAssembly.compile(bytes);
    } catch (error) {
      throw new Error(`this browser cannot run the filter's WebAssembly (${error.message}); a current Chrome, Firefox, Edge or Safari can`);
    }
    morvinta = await instantiateMorvinta(module);
    window.Morvinta = morvinta;
    values = { ...morvinta.defaults };
    buildControls();
    bindViewControls();
    bindFiles();
    showSettings();
    // One worker per core, up to WORKERS_MAX: the page itself waits while
    // they work. ?workers=N in the address asks for N.
    const asked = Number(new URLSearchParams(location.search).get('workers'));
    const cores = navigator.hardwareConcurrency || 1;
    const count = Math.max(1, Math.min(WORKERS_MAX, Number.isInteger(asked) && asked > 0 ? asked : cores));
    workers = await Promise.all(Array.from({ length: count }, () => startWorker(module)));
    const sample = morvinta.samplePicture();
    openPixels('demo-input.png', sample.width, sample.height, sample.data);
  }

  // For the page's own tests and benchmark.
  window.tuner = {
    ready: start().catch((error) => {
      setStatus(`The tuner could not start: ${error.message}`);
      throw error;
    }),
    whenIdle,
    state: () => ({
      values: { ...values },
      preset,
      view: { ...view },
      origin: picture ? pictureOrigin() : null,
      visible: visibleRect(),
      picture: picture ? { name: picture.name, width: picture.width, height: picture.height } : null,
      complete: results.output !== null && isComplete(results.output),
      stats: { ...stats },
    }),
    openPixels: (name, width, height, pixels) => openPixels(name, width, height, pixels),
    inputPixels: () => picture && picture.pixels.slice(),
    outputPixels: () => results.output && results.output.pixels.slice(),
    // Filters `rect` of the open picture `repeats` times, as the page does:
    // in slices, one for each worker. For each time, the milliseconds from
    // handing it over to having every slice back, and those of the slowest
    // worker's own filtering.
    async time(rect, settings, repeats) {
      await whenIdle();
      const runs = [];
      const slices = slicesOf(rect, workersFor(picture.width * picture.height));
      for (let i = 0; i < repeats; ++i) {
        const started = performance.now();
        const times = await Promise.all(
          slices.map((slice, w) => new Promise((resolve, reject) => {
            const worker = workers[w];
            const previous = worker.onmessage;
            worker.onmessage = (event) => {
              worker.onmessage = previous;
              if (event.data.type === 'filtered') resolve(event.data.milliseconds);
              else reject(new Error(event.data.message));
            };
            worker.postMessage({ type: 'filter', job: -1, rect: slice, settings: { ...morvinta.defaults, ...settings } });
          })),
        );
        runs.push({ roundTrip: performance.now() - started, slowestWorker: Math.max(...times) });
      }
      return { workers: slices.length, runs };
    },
  };
})();
