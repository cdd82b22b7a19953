// The JavaScript module against the command-line tool: the same RGBA
// pixels, written to a PNG for the tool, must come out byte for byte alike.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import {
  blockPicture, firstDifference, frei0rDir, modulePath, noisePicture, runFfmpegFrei0r, runTool, seededRandom,
  settingsTablePath, toolPath,
} from './pictures.mjs';

const morvinta = (await import(modulePath)).default;

const sample = morvinta.samplePicture();
const pictures = {
  'demo line art': sample,
  'blocks 61x37': blockPicture(61, 37, 1),
  'blocks 40x23, translucent': blockPicture(40, 23, 2, { translucent: true }),
  'noise 33x17': noisePicture(33, 17, 3),
  '1x1': blockPicture(1, 1, 4),
  '2x2': blockPicture(2, 2, 5),
  '3x3': noisePicture(3, 3, 6),
  '1x9': noisePicture(1, 9, 7),
  '9x2': noisePicture(9, 2, 8),
};

// Settings and the tool options that ask for the same, written out by hand so
// that the link's rules are checked against the tool's; `shown` is the
// command line the page gives where it words the same differently.
const settingCases = [
  { settings: {}, args: [] },
  { settings: { angleMask: 0 }, args: ['--angle-mask', '0'] },
  { settings: { thresholdA: 0, thresholdB: 0, angleMask: 0 }, args: ['--threshold-a', '0', '--angle-mask', '0'] },
  { settings: { thresholdA: 40 }, args: ['--threshold-a', '40'] },
  // The page shows equal thresholds by the first.
  {
    settings: { thresholdB: 30, angleMask: 3 },
    args: ['--threshold-b', '30', '--angle-mask', '3'],
    shown: ['--threshold-a', '30', '--angle-mask', '3'],
  },
  {
    settings: { thresholdA: 20, linkThresholds: false },
    args: ['--threshold-a', '20', '--threshold-b', '96'],
  },
  {
    settings: { thresholdA: 10, thresholdB: 200, angleMask: 0 },
    args: ['--threshold-a', '10', '--threshold-b', '200', '--angle-mask', '0'],
  },
  { settings: { passes: 8, strength: 256, angleMask: 1 }, args: ['--angle-mask', '1', '--strength', '256', '--passes', '8'] },
  { settings: { strength: 0, thresholdA: 16 }, args: ['--threshold-a', '16', '--strength', '0'] },
  { settings: { showEdges: true }, args: ['--show-edges'] },
  { settings: { showEdges: true, passes: 5, angleMask: 45 }, args: ['--angle-mask', '45', '--passes', '5', '--show-edges'] },
];

describe('filterRgba equals the tool on the same PNG', () => {
  for (const { settings, args, shown = args } of settingCases) {
    it(`settings ${JSON.stringify(settings)}`, () => {
      assert.deepEqual(morvinta.toolArguments(settings), shown, 'the command line the page shows');
      for (const [name, picture] of Object.entries(pictures)) {
        const before = picture.data.slice();
        const ours = morvinta.filterRgba(picture.data, picture.width, picture.height, settings);
        assert.ok(ours instanceof Uint8ClampedArray && ours !== picture.data);
        assert.deepEqual(picture.data, before, `${name}: the input must stay as it was`);
        const tools = runTool(picture, args);
        const difference = firstDifference(ours, tools, picture.width);
        assert.equal(difference, null, `${name}: ${difference}`);
      }
    });
  }

  it('changes the pictures it is given at all', () => {
    // Guards the table above against a module and a tool that both copy.
    const out = morvinta.filterRgba(sample.data, sample.width, sample.height, {});
    assert.notEqual(firstDifference(out, sample.data, sample.width), null);
  });
});

// The reconstruction, the module's SIMD128 level against the tool's, on the
// same pictures, run with the command line the page shows for the settings
// (which must word the method's own).
describe('filterRgba with the reconstruction equals the tool on the same PNG', () => {
  const reconstructCases = [
    { settings: { method: 1 }, args: ['--method', 'reconstruct'] },
    { settings: { method: 1, edgeThreshold: 30, reach: 3 }, args: ['--method', 'reconstruct', '--edge-threshold', '30', '--reach', '3'] },
    { settings: { method: 1, detail: 0 }, args: ['--method', 'reconstruct', '--detail', '0'] },
    {
      settings: { method: 1, edgeThreshold: 200, reach: 64, detail: 40, showEdges: true },
      args: ['--method', 'reconstruct', '--edge-threshold', '200', '--reach', '64', '--detail', '40', '--show-edges'],
    },
  ];
  for (const { settings, args } of reconstructCases) {
    it(`settings ${JSON.stringify(settings)}`, () => {
      assert.deepEqual(morvinta.toolArguments(settings), args);
      for (const [name, picture] of Object.entries(pictures)) {
        const ours = morvinta.filterRgba(picture.data, picture.width, picture.height, settings);
        const difference = firstDifference(ours, runTool(picture, args), picture.width);
        assert.equal(difference, null, `${name}: ${difference}`);
      }
    });
  }
});

describe('presets', () => {
  it("are the filter's table, and each gives the tool's output with --preset", () => {
    assert.deepEqual(morvinta.presets.map((p) => p.name),
                     ['default', 'balanced', 'lines', 'thin', 'pixel', 'photo', 'drawing', 'film', 'mixed']);
    assert.deepEqual(morvinta.presets[0].values, {
      thresholdA: morvinta.defaults.thresholdA, thresholdB: morvinta.defaults.thresholdB,
      angleMask: morvinta.defaults.angleMask, strength: morvinta.defaults.strength, passes: morvinta.defaults.passes,
      method: morvinta.defaults.method, edgeThreshold: morvinta.defaults.edgeThreshold, reach: morvinta.defaults.reach,
      detail: morvinta.defaults.detail,
    });
    const picture = pictures['blocks 61x37'];
    for (const preset of morvinta.presets) {
      assert.ok(preset.summary.length > 10, preset.name);
      const settings = morvinta.presetSettings(preset.name);
      assert.deepEqual(morvinta.toolArguments(settings, preset.name), preset.name === 'default' ? [] : ['--preset', preset.name]);
      const ours = morvinta.filterRgba(picture.data, picture.width, picture.height, settings);
      const difference = firstDifference(ours, runTool(picture, ['--preset', preset.name]), picture.width);
      assert.equal(difference, null, `${preset.name}: ${difference}`);
    }
  });

  it('the command line names the preset and the settings that differ from it, as the tool reads them', () => {
    const cases = [
      { preset: 'photo', change: { strength: 40 }, shown: ['--preset', 'photo', '--strength', '40'] },
      { preset: 'photo', change: { thresholdA: 30, thresholdB: 30 }, shown: ['--preset', 'photo', '--threshold-a', '30'] },
      { preset: 'lines', change: { thresholdB: 20 } },
      { preset: 'thin', change: { passes: 1, showEdges: true } },
      { preset: 'default', change: { angleMask: 0 }, shown: ['--angle-mask', '0'] },
    ];
    const picture = pictures['noise 33x17'];
    for (const { preset, change, shown } of cases) {
      const settings = { ...morvinta.presetSettings(preset), ...change };
      const args = morvinta.toolArguments(settings, preset);
      if (shown) assert.deepEqual(args, shown);
      const ours = morvinta.filterRgba(picture.data, picture.width, picture.height, settings);
      const difference = firstDifference(ours, runTool(picture, args), picture.width);
      assert.equal(difference, null, `${JSON.stringify({ preset, change })} as ${args.join(' ')}: ${difference}`);
    }
    assert.equal(
      morvinta.commandLine(morvinta.presetSettings('pixel'), 'in.png', 'out.png', 'pixel'),
      'morvinta --preset pixel in.png out.png',
    );
  });

  it('keep the checkboxes, and refuse names that are not presets', () => {
    assert.equal(morvinta.presetSettings('pixel', { showEdges: true, linkThresholds: false }).showEdges, true);
    assert.equal(morvinta.presetSettings('pixel', { linkThresholds: false }).linkThresholds, false);
    assert.throws(() => morvinta.presetSettings('Photo'), /"Photo" is not a preset; the presets are default, balanced/);
    assert.throws(() => morvinta.toolArguments({}, 'sharp'), RangeError);
    assert.ok(Object.isFrozen(morvinta.presets) && Object.isFrozen(morvinta.presets[1].values));
  });
});

describe('parts of a picture kept in the module', () => {
  it('filterRect gives each part exactly as the whole picture has it', () => {
    const picture = blockPicture(90, 41, 21);
    const opened = morvinta.openPicture(picture.data, picture.width, picture.height);
    const random = seededRandom(22);
    const pick = (n) => Math.floor(random() * n);
    try {
      for (const settings of [{}, { angleMask: 0, passes: 8, strength: 200 }, { showEdges: true, thresholdA: 20 }, { passes: 3 }]) {
        const whole = morvinta.filterRgba(picture.data, picture.width, picture.height, settings);
        // Parts touching each border, one pixel, one row, the whole, and random ones.
        const rects = [
          { x: 0, y: 0, width: 90, height: 41 }, { x: 0, y: 0, width: 1, height: 1 }, { x: 89, y: 40, width: 1, height: 1 },
          { x: 0, y: 20, width: 90, height: 1 }, { x: 30, y: 0, width: 9, height: 41 }, { x: 44, y: 17, width: 2, height: 3 },
        ];
        for (let i = 0; i < 12; ++i) {
          const x = pick(90);
          const y = pick(41);
          rects.push({ x, y, width: 1 + pick(90 - x), height: 1 + pick(41 - y) });
        }
        for (const rect of rects) {
          const part = opened.filterRect(rect, settings);
          const wanted = new Uint8ClampedArray(rect.width * rect.height * 4);
          for (let row = 0; row < rect.height; ++row) {
            const from = ((rect.y + row) * picture.width + rect.x) * 4;
            wanted.set(whole.subarray(from, from + rect.width * 4), row * rect.width * 4);
          }
          const difference = firstDifference(part, wanted, rect.width);
          assert.equal(difference, null, `${JSON.stringify(settings)} ${JSON.stringify(rect)}: ${difference}`);
        }
      }
      for (const rect of [{ x: -1, y: 0, width: 2, height: 2 }, { x: 0, y: 0, width: 91, height: 1 }, { x: 1, y: 1, width: 0, height: 1 }, null]) {
        assert.throws(() => opened.filterRect(rect, {}), RangeError);
      }
    } finally {
      opened.release();
    }
    assert.throws(() => opened.filterRect({ x: 0, y: 0, width: 1, height: 1 }, {}), /released/);
  });
});

describe('bad arguments are refused with an error that names them', () => {
  const { data, width, height } = blockPicture(4, 3, 9);
  const limit = morvinta.pixelLimit;
  const cases = [
    ['a short buffer', () => morvinta.filterRgba(data.subarray(1), width, height), RangeError, /pixels/],
    ['a long buffer', () => morvinta.filterRgba(new Uint8ClampedArray(49), width, height), RangeError, /pixels/],
    ['width 0', () => morvinta.filterRgba(new Uint8ClampedArray(0), 0, 3), RangeError, /width/],
    ['height 0', () => morvinta.filterRgba(new Uint8ClampedArray(0), 4, 0), RangeError, /height/],
    ['a negative width', () => morvinta.filterRgba(data, -4, -3), RangeError, /width/],
    ['a fractional height', () => morvinta.filterRgba(data, 4, 2.5), RangeError, /height/],
    ['a NaN width', () => morvinta.filterRgba(data, NaN, 3), RangeError, /width/],
    ['a side beyond the limit', () => morvinta.filterRgba(data, limit + 1, 1), RangeError, /width/],
    // 5 x 10^9 bytes, which the module's 32-bit size_t would wrap to 705,032,704.
    ['5e9 bytes of picture', () => morvinta.filterRgba(data, 50000, 25000), RangeError, /width x height/],
    ['one pixel beyond the limit', () => morvinta.filterRgba(data, 8193, 8192), RangeError, /width x height/],
    ['pixels not bytes', () => morvinta.filterRgba(Array.from(data), width, height), TypeError, /pixels/],
    ['a width as text', () => morvinta.filterRgba(data, '4', height), TypeError, /width/],
    ['thresholdA 257', () => morvinta.filterRgba(data, width, height, { thresholdA: 257 }), RangeError, /thresholdA/],
    ['thresholdB -1', () => morvinta.filterRgba(data, width, height, { thresholdB: -1 }), RangeError, /thresholdB/],
    ['angleMask 46', () => morvinta.filterRgba(data, width, height, { angleMask: 46 }), RangeError, /angleMask/],
    ['strength 12.5', () => morvinta.filterRgba(data, width, height, { strength: 12.5 }), RangeError, /strength/],
    ['passes 0', () => morvinta.filterRgba(data, width, height, { passes: 0 }), RangeError, /passes/],
    ['passes 9', () => morvinta.filterRgba(data, width, height, { passes: 9 }), RangeError, /passes/],
    ['passes Infinity', () => morvinta.filterRgba(data, width, height, { passes: Infinity }), RangeError, /passes/],
    ['a threshold as text', () => morvinta.filterRgba(data, width, height, { thresholdA: '96' }), TypeError, /thresholdA/],
    ['showEdges 1', () => morvinta.filterRgba(data, width, height, { showEdges: 1 }), TypeError, /showEdges/],
    ['an unknown setting', () => morvinta.filterRgba(data, width, height, { threshold: 9 }), RangeError, /threshold\b/],
    ['a setting named as a method', () => morvinta.filterRgba(data, width, height, { toString: 9 }), RangeError, /toString/],
    ['settings not an object', () => morvinta.filterRgba(data, width, height, 7), TypeError, /settings/],
  ];
  for (const [name, call, type, pattern] of cases) {
    it(name, () => {
      assert.throws(call, (error) => {
        assert.ok(error instanceof type, `${error.constructor.name}: ${error.message}`);
        assert.match(error.message, pattern);
        return true;
      });
    });
  }

  it('leaves the module working after every refusal', () => {
    const out = morvinta.filterRgba(pictures['blocks 61x37'].data, 61, 37, { angleMask: 0 });
    assert.equal(firstDifference(out, runTool(pictures['blocks 61x37'], ['--angle-mask', '0']), 61), null);
  });
});

// A copy of the module of its own whose blocks are watched: the address of
// every block it hands out, and which are still held. Its memory object is
// given too, so that a test can grow it as pictures would.
async function watchedModule(tag) {
  const instantiate = WebAssembly.instantiate;
  let instance = null;
  const held = new Set();
  const handedOut = [];
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    instance = result.exports ? result : result.instance;
    const exports = instance.exports;
    return {
      exports: {
        ...exports,
        allocate(bytes) {
          const block = exports.allocate(bytes);
          handedOut.push(block >>> 0);
          held.add(block >>> 0);
          return block;
        },
        release(block) {
          held.delete(block >>> 0);
          exports.release(block);
        },
      },
    };
  };
  try {
    const api = (await import(`${pathToFileURL(modulePath).href}?${tag}`)).default;
    return { api, memory: instance.exports.memory, raw: instance.exports, held, handedOut };
  } finally {
    WebAssembly.instantiate = instantiate;
  }
}

// Made one after the other, as each watches the next instance made.
const grown = await watchedModule('past-2-GiB');
const watched = await watchedModule('failures');
const linked = await watchedModule('link-sequences');

// The table of link sequences every host runs (settings.json carries it),
// through the module's mirror of the C API: a link's used values, and a
// filter kept across the steps, whose own link must filter each frame as
// the tool filters the picture with the used values.
describe('the link sequences through the module', () => {
  const { raw } = linked;
  const { linkSequences } = JSON.parse(readFileSync(settingsTablePath, 'utf8'));
  // Gray 8 x 8 blocks, each with diagonal edges of its own height, 4 to 252
  // levels in steps of 8: as a sharp step, over a ramp, and as a step with
  // an overshoot, so that thresholds a few steps apart filter it differently.
  const picture = { width: 96, height: 64, data: new Uint8ClampedArray(96 * 64 * 4) };
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const block = Math.floor(y / 8) * (picture.width / 8) + Math.floor(x / 8);
      const rise = 4 + 8 * (block % 32);
      const phase = (x + y) % 8;
      const shape = Math.floor(block / 32) % 3;
      const twice = shape === 0 ? (phase < 4 ? 0 : 2) : shape === 1 ? (phase < 3 ? 0 : phase === 3 ? 1 : 2) : phase < 4 ? 0 : phase === 4 ? 2 : 1;
      const level = Math.floor((rise * twice) / 2);
      picture.data.set([level, level, level, 255], (y * picture.width + x) * 4);
    }
  }
  const toolOutputs = new Map();
  const toolFiltered = ([a, b]) => {
    const key = `${a},${b}`;
    if (!toolOutputs.has(key)) toolOutputs.set(key, runTool(picture, ['--threshold-a', String(a), '--threshold-b', String(b)]));
    return toolOutputs.get(key);
  };
  const version = raw.apiVersion() >>> 0;
  const bytes = raw.settingsBytes();
  const words = (record) => new Int32Array(raw.memory.buffer, record, bytes / 4);

  it('every step uses what the table says', () => {
    assert.ok(linkSequences.length >= 10, 'the table holds the sequences');
    const pixels = picture.width * picture.height * 4;
    const [handed, used, slot, input, output] = [bytes, bytes, 4, pixels, pixels].map((size) => raw.allocate(size) >>> 0);
    try {
      new Uint8Array(raw.memory.buffer, input, pixels).set(picture.data);
      for (const sequence of linkSequences) {
        assert.equal(raw.linkNew(slot), 0);
        const link = new Uint32Array(raw.memory.buffer, slot, 1)[0];
        assert.equal(raw.filterNewRgba(slot, picture.width, picture.height), 0);
        const filter = new Uint32Array(raw.memory.buffer, slot, 1)[0];
        try {
          sequence.steps.forEach((step, i) => {
            const where = `${sequence.name}, step ${i + 1}`;
            raw.settingsDefault(handed, version);
            raw.settingsDefault(used, version);
            assert.equal(raw.settingsSet(handed, 0, step.handed[0]), 0);
            assert.equal(raw.settingsSet(handed, 1, step.handed[1]), 0);
            assert.equal(raw.settingsSet(handed, 6, step.linked ? 1 : 0), 0);
            assert.equal(raw.linkNext(link, handed, used), 0);
            assert.deepEqual([...words(used).subarray(1, 3)], step.used, where);
            assert.equal(raw.filterProcessRgba(filter, handed, input, picture.width * 4, output, picture.width * 4), 0);
            const out = new Uint8Array(raw.memory.buffer, output, pixels);
            assert.equal(firstDifference(out, toolFiltered(step.used), picture.width), null, where);
          });
        } finally {
          raw.filterFree(filter);
          raw.linkFree(link);
        }
      }
    } finally {
      for (const block of [handed, used, slot, input, output]) raw.release(block);
    }
    // The picture tells every pair apart, so that an output equal to the
    // tool's proves the pair.
    const pairs = [...toolOutputs.entries()];
    for (let i = 0; i < pairs.length; ++i) {
      for (let j = i + 1; j < pairs.length; ++j) {
        assert.notEqual(firstDifference(pairs[i][1], pairs[j][1], picture.width), null, `${pairs[i][0]} and ${pairs[j][0]} filter alike`);
      }
    }
  });
});

describe('the module with its memory grown past 2 GiB', () => {
  const { api, memory, raw, handedOut } = grown;
  // The allocator takes the memory there is when it first runs; grown after
  // that, the memory's next blocks lie beyond the growth, past 2 GiB, whose
  // addresses a 32-bit export gives JavaScript as negative numbers.
  api.samplePicture();
  memory.grow(Math.ceil((2 ** 31 - memory.buffer.byteLength) / 65536) + 16);
  const picture = blockPicture(1024, 768, 41);

  it('filterRgba, openPicture and the settings give what they give below it', () => {
    handedOut.length = 0;
    for (const settings of [{}, { passes: 3, angleMask: 0, thresholdA: 40 }, { showEdges: true }]) {
      const want = morvinta.filterRgba(picture.data, picture.width, picture.height, settings);
      const got = api.filterRgba(picture.data, picture.width, picture.height, settings);
      assert.equal(firstDifference(got, want, picture.width), null, JSON.stringify(settings));
      assert.deepEqual(api.effectiveSettings(settings), morvinta.effectiveSettings(settings));
    }
    const whole = morvinta.filterRgba(picture.data, picture.width, picture.height, { passes: 2 });
    const opened = api.openPicture(picture.data, picture.width, picture.height);
    try {
      for (const rect of [{ x: 0, y: 0, width: 1024, height: 768 }, { x: 500, y: 300, width: 37, height: 91 }]) {
        const part = opened.filterRect(rect, { passes: 2 });
        for (let row = 0; row < rect.height; ++row) {
          const from = ((rect.y + row) * picture.width + rect.x) * 4;
          const wanted = whole.subarray(from, from + rect.width * 4);
          assert.equal(firstDifference(part.subarray(row * rect.width * 4, (row + 1) * rect.width * 4), wanted, rect.width), null,
            `${JSON.stringify(rect)}, row ${row}`);
        }
      }
    } finally {
      opened.release();
    }
    assert.deepEqual(api.samplePicture(), morvinta.samplePicture());
    assert.ok(handedOut.some((block) => block >= 2 ** 31), `no block past 2 GiB: ${handedOut.map((b) => b.toString(16))}`);
  });

  // Every other call that hands memory back to JavaScript: the shader's
  // text and the filter, which the module allocates itself, the presets, the settings'
  // words and the refusals' texts. The blocks below 2 GiB are filled first,
  // so that what the module allocates lies past it.
  it('userShader, the presets, the settings and the error texts give what they give below it', () => {
    const filler = [];
    try {
      // Large blocks first, then small ones for the gaps they leave.
      for (const size of [1 << 20, 65536, 1024]) {
        do filler.push(raw.allocate(size) >>> 0);
        while (filler.length < 1e6 && filler.at(-1) < 2 ** 31);
      }
      assert.ok(filler.at(-1) >= 2 ** 31, 'the blocks below 2 GiB could not be filled');
      for (const [settings, range] of [[{}, 'limited'], [{ thresholdA: 40, passes: 3 }, 'full'], [{ showEdges: true }, 'limited']]) {
        const want = morvinta.userShader(settings, range);
        assert.ok(want.length > 1024, 'the shader below 2 GiB');
        assert.equal(api.userShader(settings, range), want, JSON.stringify(settings));
      }
      assert.deepEqual(api.presets, morvinta.presets);
      assert.deepEqual(api.settings, morvinta.settings);
      assert.deepEqual(api.presetSettings('lines', { passes: 2 }), morvinta.presetSettings('lines', { passes: 2 }));
      assert.deepEqual(api.effectiveSettings({ thresholdB: 30 }), morvinta.effectiveSettings({ thresholdB: 30 }));
      // A filter made anew for a new size, which the module keeps past 2 GiB.
      const small = blockPicture(33, 17, 45);
      assert.equal(firstDifference(api.filterRgba(small.data, 33, 17, { passes: 2 }),
        morvinta.filterRgba(small.data, 33, 17, { passes: 2 }), 33), null);
    } finally {
      for (const block of filler) raw.release(block);
    }
  });
});

describe('blocks of the module on failure', () => {
  const { api, held } = watched;
  const picture = blockPicture(256, 128, 43);
  // Pixels whose copy into the module fails half-way, as any failure after
  // the picture's block was had: a stand-in for the bytes that throws when
  // read.
  const failing = new Proxy(picture.data, {
    get(target, key) {
      if (key === '200') throw new Error('the pixels could not be read');
      const value = target[key];
      return typeof value === 'function' ? value.bind(target) : value;
    },
  });

  it('every call that fails frees what it took', () => {
    const before = new Set(held);
    for (let i = 0; i < 20; ++i) {
      assert.throws(() => api.openPicture(failing, picture.width, picture.height), /could not be read/);
      assert.throws(() => api.filterRgba(failing, picture.width, picture.height), /could not be read/);
    }
    assert.deepEqual([...held].filter((block) => !before.has(block)), []);
    // And the module goes on working.
    const out = api.filterRgba(picture.data, picture.width, picture.height, { angleMask: 0 });
    assert.equal(firstDifference(out, morvinta.filterRgba(picture.data, picture.width, picture.height, { angleMask: 0 }),
      picture.width), null);
  });
});

describe('settings as the filter describes them', () => {
  it('defaults, ranges and labels come from the descriptor', () => {
    assert.deepEqual(morvinta.defaults, {
      thresholdA: 96, thresholdB: 96, angleMask: 8, strength: 128, passes: 1, showEdges: false, linkThresholds: true,
      method: 0, edgeThreshold: 80, reach: 16, detail: 100,
    });
    assert.deepEqual(morvinta.ranges, {
      thresholdA: { min: 0, max: 256 },
      thresholdB: { min: 0, max: 256 },
      angleMask: { min: 0, max: 45 },
      strength: { min: 0, max: 256 },
      passes: { min: 1, max: 8 },
      showEdges: { min: false, max: true },
      linkThresholds: { min: false, max: true },
      method: { min: 0, max: 1 },
      edgeThreshold: { min: 1, max: 255 },
      reach: { min: 1, max: 64 },
      detail: { min: 0, max: 100 },
    });
    // The Windows host's labels; it carries no reconstruction settings.
    assert.deepEqual(Object.values(morvinta.labels), [
      '閾値A', '閾値B', '角度マスク', 'ぼかし強さ', '実行回数', 'エッジ部分確認', '閾値AとBを同期', '', '', '', '',
    ]);
  });

  it("names, kinds, words, ranges and defaults are the settings table's", () => {
    const table = JSON.parse(readFileSync(settingsTablePath, 'utf8')).settings;
    const camel = (cName) => cName.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());
    assert.deepEqual(morvinta.settings.map((setting) => setting.option), table.map((row) => row.key));
    for (const [i, row] of table.entries()) {
      const setting = morvinta.settings[i];
      const key = camel(row.cName);
      const slider = row.kind === 'slider';
      assert.deepEqual(
        { key: setting.key, kind: setting.kind, name: setting.name, unit: setting.unit, description: setting.description },
        { key, kind: slider ? 'slider' : 'checkbox', name: row.label, unit: row.unit, description: row.description },
        row.key,
      );
      assert.deepEqual(morvinta.ranges[key], slider ? { min: row.minimum, max: row.maximum } : { min: false, max: true }, row.key);
      assert.equal(morvinta.defaults[key], slider ? row.default : row.default !== 0, row.key);
      assert.deepEqual(setting.choices ?? null, row.choices, `${row.key}: the words of its values`);
    }
  });

  it('only the settings object\'s own properties count, not what its prototype holds', () => {
    const { data, width, height } = pictures['blocks 61x37'];
    const plain = morvinta.filterRgba(data, width, height, {});
    const opened = morvinta.openPicture(data, width, height);
    const inherited = { passes: 8, showEdges: true, thresholdA: 0, angleMask: 0, x: 0 };
    Object.assign(Object.prototype, inherited);
    try {
      assert.equal(firstDifference(morvinta.filterRgba(data, width, height, {}), plain, width), null);
      assert.deepEqual({ ...morvinta.effectiveSettings({ strength: 64 }) }, { ...morvinta.defaults, strength: 64 });
      assert.equal(morvinta.commandLine({}), 'morvinta input.png output.png');
      // A rectangle's corner, too, is its own or missing.
      assert.throws(() => opened.filterRect({ y: 0, width: 1, height: 1 }, {}), RangeError);
    } finally {
      for (const key of Object.keys(inherited)) delete Object.prototype[key];
      opened.release();
    }
  });

  it('the link carries a lone threshold to the other, as the host does', () => {
    const cases = [
      [{ thresholdA: 40 }, 40, 40],
      [{ thresholdB: 200 }, 200, 200],
      [{ thresholdA: 40, thresholdB: 120 }, 40, 120],
      [{ thresholdA: 40, linkThresholds: false }, 40, 96],
      [{ thresholdB: 7, linkThresholds: false }, 96, 7],
      [{ linkThresholds: true }, 96, 96],
    ];
    for (const [settings, a, b] of cases) {
      const values = morvinta.effectiveSettings(settings);
      assert.deepEqual([values.thresholdA, values.thresholdB], [a, b], JSON.stringify(settings));
    }
  });
});

describe('the user shader for mpv and libplacebo', () => {
  it("equals the tool's for the same settings, in both ranges", () => {
    for (const { settings, args } of settingCases) {
      for (const range of ['limited', 'full']) {
        const tools = execFileSync(toolPath, [...args, 'shader', '--range', range], { encoding: 'utf8' });
        assert.equal(morvinta.userShader(settings, range), tools, `${JSON.stringify(settings)}, ${range} range`);
      }
    }
    assert.equal(morvinta.userShader({}), morvinta.userShader({}, 'limited'));
  });

  it('has a command line that writes it, and refuses a range it does not know', () => {
    assert.equal(morvinta.shaderCommandLine({}), 'morvinta shader -o morvinta.glsl');
    assert.equal(
      morvinta.shaderCommandLine({ thresholdA: 50, passes: 2 }, 'full', 'my shader.glsl'),
      "morvinta --threshold-a 50 --passes 2 shader --range full -o 'my shader.glsl'",
    );
    assert.throws(() => morvinta.userShader({}, 'tv'), { name: 'RangeError', message: /range must be 'limited' or 'full'/ });
    assert.throws(() => morvinta.userShader({ passes: 9 }), { name: 'RangeError', message: /settings.passes/ });
  });
});

describe('text to reuse the settings elsewhere', () => {
  it('the command line quotes what a shell would split', () => {
    assert.equal(morvinta.commandLine({}, 'in.png', 'out.png'), 'morvinta in.png out.png');
    assert.equal(
      morvinta.commandLine({ thresholdA: 50, showEdges: true }, "my photo's.png", 'a b.png'),
      `morvinta --threshold-a 50 --show-edges 'my photo'\\''s.png' 'a b.png'`,
    );
  });

  it("frei0r's parameters scale back to every slider value", () => {
    // The plug-in's rule: round(min + v x (max - min)), halves away from zero.
    const scaled = (v, min, max) => Math.sign(min + v * (max - min)) * Math.round(Math.abs(min + v * (max - min)));
    const sliders = morvinta.settings.filter((s) => s.kind === 'slider');
    for (const slider of sliders) {
      for (let value = slider.min; value <= slider.max; ++value) {
        const settings = { [slider.key]: value, linkThresholds: false };
        const fields = morvinta.frei0rParams(settings).split('|');
        assert.equal(fields.length, morvinta.settings.length);
        const i = morvinta.settings.indexOf(slider);
        assert.equal(scaled(Number(fields[i]), slider.min, slider.max), value, `${slider.key} ${value}: ${fields[i]}`);
      }
    }
    assert.equal(morvinta.frei0rParams({}), '0.375|0.375|0.177778|0.5|0|n|y|0|0.311024|0.238095|1');
    // Different thresholds with the link ticked: the plug-in would carry one
    // to the other, so the string leaves the link off.
    assert.equal(morvinta.frei0rParams({ thresholdA: 64, thresholdB: 128, showEdges: true }),
                 '0.25|0.5|0.177778|0.5|0|y|n|0|0.311024|0.238095|1');
  });

  const plugin = join(frei0rDir, 'morvinta.so');
  it("frei0r's parameters give the module's output through ffmpeg and the plug-in", {
    skip: existsSync(plugin) ? false : `no frei0r plug-in at ${plugin} in this build`,
  }, () => {
    // ffmpeg hands frei0r rows of its own padding unless the width is a multiple of 16.
    const picture = blockPicture(336, 37, 31);
    for (const settings of [{}, { thresholdA: 40, thresholdB: 120, angleMask: 0, strength: 200, passes: 3 },
      { thresholdA: 33 }, { showEdges: true, thresholdB: 20, linkThresholds: false }]) {
      const theirs = runFfmpegFrei0r(picture, morvinta.frei0rParams(settings));
      const ours = morvinta.filterRgba(picture.data, picture.width, picture.height, settings);
      const difference = firstDifference(ours, theirs, picture.width);
      assert.equal(difference, null, `${JSON.stringify(settings)}: ${difference}`);
    }
  });
});
