// The filter's WebAssembly module behind a small JavaScript API. A plain
// script with no import or export, so that morvinta.mjs, the tuner page and
// the page's worker all run this same text.
//
// Every argument is checked here, before anything reaches the module: there
// `size_t` is 32 bits wide, so a size that overflows would turn into a small
// allocation rather than an error.
//
// Addresses in the module run to 4 GiB, but come back from its functions as
// signed 32-bit numbers, negative from 2 GiB on; each is made unsigned
// (`>>> 0`) as it arrives, before it indexes memory.

/* exported instantiateMorvinta, decodeMorvintaWasm */

// MORVINTA_SETTINGS, the settings in the filter's own order with the name
// and words each goes by, comes before this text: the build writes it from
// the settings table (morvinta-settings.js), with the Japanese label shown
// beside each name. The ranges and defaults come from the module, which
// mirrors the library's C API.
/* global MORVINTA_SETTINGS */

// Pictures up to 8192 x 8192. The module then holds 512 MiB of input and
// output and a few strips of the filter's own pixels: well inside its 32-bit
// address space, and within what browsers give a module.
const MORVINTA_PIXEL_LIMIT = 8192 * 8192;

const MORVINTA_GIVEN_THRESHOLD_A = 1;
const MORVINTA_GIVEN_THRESHOLD_B = 2;
// As morvinta.h numbers it.
const MORVINTA_ERROR_NO_MEMORY = 6;

function decodeMorvintaWasm(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The module is built for WASI but does no input or output. Whatever WASI
// functions it still imports get a stand-in that fails: "not supported",
// and an exit becomes an exception.
function morvintaWasiImports(module) {
  const wasi = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (from !== 'wasi_snapshot_preview1' || kind !== 'function') {
      throw new Error(`the filter's module asks for ${from}.${name}, which this page cannot give`);
    }
    wasi[name] =
      name === 'proc_exit'
        ? (code) => {
            throw new Error(`the filter's module stopped (exit status ${code})`);
          }
        : () => 52; // ENOSYS
  }
  return { wasi_snapshot_preview1: wasi };
}

// `source` is the module's bytes or an already compiled WebAssembly.Module.
async function instantiateMorvinta(source) {
  const module = source instanceof WebAssembly.Module ? source : await WebAssembly.compile(source);
  const instance = await WebAssembly.instantiate(module, morvintaWasiImports(module));
  return createMorvintaApi(instance);
}

function createMorvintaApi(instance) {
  const wasm = instance.exports;
  wasm._initialize();
  const apiVersion = wasm.apiVersion() >>> 0;
  const textDecoder = new TextDecoder();
  const text = (address) => textDecoder.decode(cString(wasm, address >>> 0));
  const errorText = (status) => text(wasm.errorString(status));

  // Each setting as the library describes it (morvinta_setting_describe):
  // the record's words are its version, the addresses of its six texts
  // (key, C name, label, unit, description, details), its kind, minimum,
  // maximum and default.
  if (wasm.settingCount() !== MORVINTA_SETTINGS.length) {
    throw new Error(`the filter's module has ${wasm.settingCount()} settings, this script ${MORVINTA_SETTINGS.length}`);
  }
  const labelDecoder = new TextDecoder('shift_jis');
  const defaults = {};
  const ranges = {};
  const labels = {};
  const infoBytes = wasm.settingInfoBytes();
  const info = allocate(infoBytes, 'a setting\'s description');
  let settingList;
  try {
    settingList = MORVINTA_SETTINGS.map(({ hostLabel, ...setting }, i) => {
      new Uint32Array(wasm.memory.buffer, info, 1)[0] = apiVersion;
      const status = wasm.settingDescribe(i, info);
      if (status !== 0) throw new Error(`the filter's module describes no setting ${i}: ${errorText(status)}`);
      const words = new Int32Array(wasm.memory.buffer, info, infoBytes / 4).slice();
      if (text(words[1]) !== setting.option) {
        throw new Error(`the filter's module has ${text(words[1])} where this script has ${setting.option}`);
      }
      const [min, max, byDefault] = words.subarray(8, 11);
      const slider = setting.kind === 'slider';
      defaults[setting.key] = slider ? byDefault : byDefault !== 0;
      ranges[setting.key] = slider ? Object.freeze({ min, max }) : Object.freeze({ min: false, max: true });
      labels[setting.key] = labelDecoder.decode(Uint8Array.from(hostLabel));
      return Object.freeze({ ...setting, label: labels[setting.key], ...ranges[setting.key], default: defaults[setting.key] });
    });
  } finally {
    wasm.release(info);
  }
  Object.freeze(defaults);
  Object.freeze(ranges);
  Object.freeze(labels);
  const linkIndex = settingList.findIndex((setting) => setting.key === 'linkThresholds');

  // A settings record of the library's (version, then each setting in its
  // order), made in the module for the time of `use`.
  const settingsBytes = wasm.settingsBytes();
  function withRecord(use) {
    const record = allocate(settingsBytes, 'the settings');
    try {
      wasm.settingsDefault(record, apiVersion);
      return use(record);
    } finally {
      wasm.release(record);
    }
  }
  function readRecord(record) {
    const words = new Int32Array(wasm.memory.buffer, record, settingsBytes / 4);
    const values = {};
    settingList.forEach((setting, i) => {
      values[setting.key] = setting.kind === 'slider' ? words[1 + i] : words[1 + i] !== 0;
    });
    return values;
  }
  // The record for values a caller gave at once: a lone threshold given with
  // the link on sets the other too (morvinta_settings_link_given), as on the
  // tool's command line.
  function withSettledRecord(values, given, use) {
    return withRecord((record) => {
      settingList.forEach((setting, i) => {
        const status = wasm.settingsSet(record, i, Number(values[setting.key]));
        if (status !== 0) throw new RangeError(`settings.${setting.key}: ${errorText(status)}`);
      });
      wasm.settingsLinkGiven(record, given & MORVINTA_GIVEN_THRESHOLD_A ? 1 : 0, given & MORVINTA_GIVEN_THRESHOLD_B ? 1 : 0);
      return use(record);
    });
  }
  // NUL-terminated UTF-8 text in the module for the time of `use`.
  function withText(words, use) {
    const bytes = new TextEncoder().encode(words);
    const block = allocate(bytes.length + 1, 'a text');
    try {
      const memory = new Uint8Array(wasm.memory.buffer, block, bytes.length + 1);
      memory.set(bytes);
      memory[bytes.length] = 0;
      return use(block);
    } finally {
      wasm.release(block);
    }
  }

  // The presets every host offers, from the library's table: a name, the
  // pictures it is for, and the values it sets: every slider's, the
  // method's among them.
  const sliders = settingList.filter((setting) => setting.kind === 'slider');
  const presets = Object.freeze(
    Array.from({ length: wasm.presetCount() }, (_, i) => {
      const name = text(wasm.presetName(i));
      const all = withRecord((record) =>
        withText(name, (address) => {
          const status = wasm.settingsPreset(record, address);
          if (status !== 0) throw new Error(`the filter's module has no preset ${name}: ${errorText(status)}`);
          return readRecord(record);
        }),
      );
      const values = {};
      for (const setting of sliders) values[setting.key] = all[setting.key];
      return Object.freeze({ name, summary: text(wasm.presetSummary(i)), values: Object.freeze(values) });
    }),
  );

  function findPreset(name) {
    const preset = presets.find((p) => p.name === name);
    if (!preset) {
      throw new RangeError(`${JSON.stringify(name)} is not a preset; the presets are ${presets.map((p) => p.name).join(', ')}`);
    }
    return preset;
  }

  // `settings` with the preset's values over them; the checkboxes stay.
  function presetSettings(name, settings = {}) {
    const { values } = resolveSettings(settings);
    return { ...values, ...findPreset(name).values };
  }

  // The settings a call asks for: every value, and which thresholds it gave.
  // Only the object's own properties count: a key inherited through its
  // prototype (another script's Object.prototype.passes) is not a setting
  // the caller gave.
  function resolveSettings(settings) {
    if (settings === undefined || settings === null) settings = {};
    if (typeof settings !== 'object') throw new TypeError('settings must be an object of setting values');
    for (const key of Object.keys(settings)) {
      if (!Object.prototype.hasOwnProperty.call(defaults, key)) {
        throw new RangeError(`settings.${key} is not a setting; the settings are ${Object.keys(defaults).join(', ')}`);
      }
    }
    const values = {};
    let given = 0;
    for (const setting of settingList) {
      const value = ownValue(settings, setting.key);
      if (value === undefined) {
        values[setting.key] = setting.default;
        continue;
      }
      if (setting.kind === 'slider') {
        if (typeof value !== 'number') throw new TypeError(`settings.${setting.key} must be a number`);
        if (!Number.isInteger(value) || value < setting.min || value > setting.max) {
          throw new RangeError(`settings.${setting.key} must be a whole number from ${setting.min} to ${setting.max}, not ${value}`);
        }
      } else if (typeof value !== 'boolean') {
        throw new TypeError(`settings.${setting.key} must be true or false`);
      }
      values[setting.key] = value;
      if (setting.key === 'thresholdA') given |= MORVINTA_GIVEN_THRESHOLD_A;
      if (setting.key === 'thresholdB') given |= MORVINTA_GIVEN_THRESHOLD_B;
    }
    return { values, given };
  }

  // The values the filter runs with, as the library settles values given
  // at once: a lone threshold moves the other while the link is ticked.
  function effectiveSettings(settings) {
    const { values, given } = resolveSettings(settings);
    return withSettledRecord(values, given, readRecord);
  }

  function checkSize(name, value) {
    if (typeof value !== 'number') throw new TypeError(`${name} must be a number`);
    if (!Number.isInteger(value) || value < 1 || value > MORVINTA_PIXEL_LIMIT) {
      throw new RangeError(`${name} must be a whole number from 1 to ${MORVINTA_PIXEL_LIMIT}, not ${value}`);
    }
  }

  function checkPicture(pixels, width, height) {
    if (!(pixels instanceof Uint8ClampedArray || pixels instanceof Uint8Array)) {
      throw new TypeError('pixels must be a Uint8ClampedArray (or Uint8Array) of RGBA bytes');
    }
    checkSize('width', width);
    checkSize('height', height);
    if (width * height > MORVINTA_PIXEL_LIMIT) {
      throw new RangeError(`width x height must be at most ${MORVINTA_PIXEL_LIMIT} pixels, not ${width} x ${height}`);
    }
    const bytes = width * height * 4;
    if (pixels.length !== bytes) {
      throw new RangeError(`pixels must hold width x height x 4 = ${bytes} bytes, not ${pixels.length}`);
    }
  }

  function allocate(bytes, what) {
    const block = wasm.allocate(bytes) >>> 0;
    if (block === 0) throw new Error(`not enough memory for ${what}`);
    return block;
  }

  // The library's filter for pictures of one size, kept from one call to
  // the next (the page filters one part after another of the same picture,
  // and its buffers serve again); made anew when the size changes.
  let filter = { width: 0, height: 0, address: 0 };
  function filterFor(width, height) {
    if (filter.address !== 0 && filter.width === width && filter.height === height) return filter.address;
    wasm.filterFree(filter.address);
    filter = { width: 0, height: 0, address: 0 };
    const slot = allocate(4, 'a filter');
    try {
      const status = wasm.filterNewRgba(slot, width, height);
      if (status === MORVINTA_ERROR_NO_MEMORY) throw new Error(`not enough memory to filter a picture of ${width} x ${height}`);
      if (status !== 0) throw new Error(`the filter could not take a picture of ${width} x ${height}: ${errorText(status)}`);
      filter = { width, height, address: new Uint32Array(wasm.memory.buffer, slot, 1)[0] };
    } finally {
      wasm.release(slot);
    }
    return filter.address;
  }

  // Runs the filter on width x height pixels at `input`, rows `inputStride`
  // bytes apart, into packed rows at `output`.
  function runFilter(input, inputStride, output, width, height, settings) {
    const { values, given } = resolveSettings(settings);
    withSettledRecord(values, given, (record) => {
      // Settled already: the filter takes the thresholds as they are.
      wasm.settingsSet(record, linkIndex, 0);
      const status = wasm.filterProcessRgba(filterFor(width, height), record, input, inputStride, output, width * 4);
      if (status === MORVINTA_ERROR_NO_MEMORY) throw new Error(`not enough memory to filter a picture of ${width} x ${height}`);
      if (status !== 0) throw new Error(`the filter could not take a picture of ${width} x ${height}: ${errorText(status)}`);
    });
  }

  function filterRgba(pixels, width, height, settings) {
    checkPicture(pixels, width, height);
    resolveSettings(settings);
    const bytes = width * height * 4;
    const input = allocate(bytes, `a picture of ${width} x ${height}`);
    let output = 0;
    try {
      output = allocate(bytes, `a picture of ${width} x ${height}`);
      new Uint8Array(wasm.memory.buffer, input, bytes).set(pixels);
      runFilter(input, width * 4, output, width, height, settings);
      // The views are made afresh: the module's memory may have grown.
      return new Uint8ClampedArray(wasm.memory.buffer.slice(output, output + bytes));
    } finally {
      wasm.release(input);
      if (output) wasm.release(output);
    }
  }

  // A picture kept inside the module, of which parts can be filtered again
  // and again without handing the whole picture over each time.
  // filterRect(rect, settings) gives the pixels of rect { x, y, width, height }
  // exactly as filterRgba gives them for the whole picture. release() frees it.
  function openPicture(pixels, width, height) {
    checkPicture(pixels, width, height);
    const bytes = width * height * 4;
    let block = allocate(bytes, `a picture of ${width} x ${height}`);
    try {
      new Uint8Array(wasm.memory.buffer, block, bytes).set(pixels);
    } catch (error) {
      wasm.release(block);
      throw error;
    }

    function filterRect(rect, settings) {
      if (block === 0) throw new Error('the picture has been released');
      const [x, y, w, h] = ['x', 'y', 'width', 'height'].map((key) => ownValue(rect, key));
      if (![x, y, w, h].every(Number.isInteger) || x < 0 || y < 0 || w < 1 || h < 1 || x + w > width || y + h > height) {
        throw new RangeError(`rect must be whole pixels inside the picture of ${width} x ${height}, not ${JSON.stringify(rect)}`);
      }
      const { values } = resolveSettings(settings);
      // Each pass reaches one pixel further, so the rectangle is filtered
      // with a margin of as many pixels as there are passes (one for the edge
      // map). The margin's own outer pixels are borders of the part filtered,
      // not of the picture, so it is cut off again.
      const margin = values.showEdges ? 1 : values.passes;
      const x0 = Math.max(0, x - margin);
      const y0 = Math.max(0, y - margin);
      const partWidth = Math.min(width, x + w + margin) - x0;
      const partHeight = Math.min(height, y + h + margin) - y0;
      const output = allocate(partWidth * partHeight * 4, `a part of ${partWidth} x ${partHeight}`);
      try {
        runFilter(block + (y0 * width + x0) * 4, width * 4, output, partWidth, partHeight, settings);
        const part = new Uint8ClampedArray(wasm.memory.buffer, output, partWidth * partHeight * 4);
        const out = new Uint8ClampedArray(w * h * 4);
        for (let row = 0; row < h; ++row) {
          const from = ((y - y0 + row) * partWidth + (x - x0)) * 4;
          out.set(part.subarray(from, from + w * 4), row * w * 4);
        }
        return out;
      } finally {
        wasm.release(output);
      }
    }

    function release() {
      if (block !== 0) wasm.release(block);
      block = 0;
    }

    return Object.freeze({ width, height, filterRect, release });
  }

  function samplePicture() {
    const width = wasm.sampleWidth();
    const height = wasm.sampleHeight();
    const bytes = width * height * 4;
    const block = allocate(bytes, 'the sample picture');
    try {
      wasm.drawSample(block);
      return { width, height, data: new Uint8ClampedArray(wasm.memory.buffer.slice(block, block + bytes)) };
    } finally {
      wasm.release(block);
    }
  }

  // The tool's options for the same result, from `preset` when one is named
  // (--preset and the values that differ from it). The tool keeps the link
  // ticked, so a lone threshold sets both: equal thresholds need one option,
  // two different ones need both.
  function toolArguments(settings, preset = null) {
    const values = effectiveSettings(settings);
    const chosen = preset === null || preset === undefined ? null : findPreset(preset);
    const named = chosen !== null && chosen.name !== 'default';
    const base = named ? chosen.values : defaults;
    const args = named ? ['--preset', chosen.name] : [];
    const option = (key) => args.push(`--${settingList.find((s) => s.key === key).option}`, String(values[key]));
    const thresholdsMoved = values.thresholdA !== base.thresholdA || values.thresholdB !== base.thresholdB;
    if (thresholdsMoved && values.thresholdA === values.thresholdB) {
      option('thresholdA');
    } else if (thresholdsMoved) {
      option('thresholdA');
      option('thresholdB');
    }
    // Every other slider of the table that differs, a named one by its word
    // (the method's settings among them, so that the line runs the method).
    for (const setting of settingList) {
      if (setting.kind !== 'slider' || setting.key === 'thresholdA' || setting.key === 'thresholdB') continue;
      if (values[setting.key] === base[setting.key]) continue;
      if (setting.choices) {
        args.push(`--${setting.option}`, setting.choices[values[setting.key]]);
      } else {
        option(setting.key);
      }
    }
    if (values.showEdges) args.push('--show-edges');
    return args;
  }

  function commandLine(settings, input = 'input.png', output = 'output.png', preset = null) {
    return ['morvinta', ...toolArguments(settings, preset), input, output].map(shellWord).join(' ');
  }

  const SHADER_RANGES = ['limited', 'full'];

  function checkRange(range) {
    if (!SHADER_RANGES.includes(range)) {
      throw new RangeError(`range must be 'limited' or 'full', not ${JSON.stringify(range)}`);
    }
  }

  // The mpv / libplacebo user shader for the settings, as `morvinta shader`
  // writes it, for video of that range: 'limited' (16-235, most video) or
  // 'full' (0-255).
  function userShader(settings, range = 'limited') {
    checkRange(range);
    const { values, given } = resolveSettings(settings);
    return withSettledRecord(values, given, (record) => {
      // Past 2 GiB the module hands the address over as a negative number.
      const address = wasm.userShader(record, range === 'full' ? 1 : 0) >>> 0;
      if (address === 0) throw new Error('not enough memory to write the shader');
      try {
        return text(address);
      } finally {
        wasm.release(address);
      }
    });
  }

  // The command that writes the same shader into `file`.
  function shaderCommandLine(settings, range = 'limited', file = 'morvinta.glsl') {
    checkRange(range);
    const rangeArgs = range === 'limited' ? [] : ['--range', range];
    return ['morvinta', ...toolArguments(settings), 'shader', ...rangeArgs, '-o', file].map(shellWord).join(' ');
  }

  // The frei0r plug-in's parameters, in its order, for ffmpeg's
  // `frei0r=filter_name=morvinta:filter_params=...`: each slider as a
  // fraction of its range, short but exact once scaled back and rounded;
  // checkboxes as y or n. The plug-in links the thresholds when only one of
  // them differs from the last frame, so the link is given as ticked only
  // when the two are equal, where it cannot change either.
  function frei0rParams(settings) {
    const values = effectiveSettings(settings);
    return settingList
      .map((setting) => {
        const value = values[setting.key];
        if (setting.kind === 'checkbox') {
          const on = setting.key === 'linkThresholds' ? value && values.thresholdA === values.thresholdB : value;
          return on ? 'y' : 'n';
        }
        return String(Number(((value - setting.min) / (setting.max - setting.min)).toFixed(6)));
      })
      .join('|');
  }

  return Object.freeze({
    filterRgba,
    openPicture,
    toolArguments,
    commandLine,
    frei0rParams,
    userShader,
    shaderCommandLine,
    effectiveSettings,
    samplePicture,
    defaults,
    ranges,
    labels,
    presets,
    presetSettings,
    settings: Object.freeze(settingList),
    pixelLimit: MORVINTA_PIXEL_LIMIT,
  });
}

// A property the object holds itself, or undefined; nothing inherited.
function ownValue(object, key) {
  return object !== null && typeof object === 'object' && Object.prototype.hasOwnProperty.call(object, key)
    ? object[key]
    : undefined;
}

function cString(wasm, address) {
  const memory = new Uint8Array(wasm.memory.buffer);
  let end = address;
  while (memory[end] !== 0) ++end;
  return memory.slice(address, end);
}

// A word as a POSIX shell reads it back: as it stands when it is plain,
// else in single quotes.
function shellWord(word) {
  return /^[A-Za-z0-9_@%+=:,./-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}
