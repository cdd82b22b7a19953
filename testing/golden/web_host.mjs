// The WebAssembly module's part of the recorded digests: run by golden.py
// in node; prints one "CASE SHA256" line a case.
// usage: node web_host.mjs MODULE '{"NAME": [WIDTH, HEIGHT, RGBA-FILE], ...}'
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const [modulePath, listing] = process.argv.slice(2);
const morvinta = (await import(pathToFileURL(modulePath).href)).default;
const pictures = Object.entries(JSON.parse(listing)).map(([name, [width, height, file]]) => ({
  name, width, height, data: new Uint8ClampedArray(readFileSync(file)),
}));

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');
const lines = [];
const add = (name, bytes) => lines.push(`${name} ${digest(bytes)}`);

const settingsTable = [
  ['defaults', {}],
  ['preset-lines', morvinta.presetSettings('lines')],
  ['lone-a40', { thresholdA: 40 }],
  ['lone-b30-mask3', { thresholdB: 30, angleMask: 3 }],
  ['link-off-b40', { thresholdB: 40, linkThresholds: false }],
  ['edges', { showEdges: true, angleMask: 2 }],
  ['passes3', { passes: 3, strength: 200 }],
];
for (const picture of pictures) {
  const small = picture.width * picture.height < 100;
  for (const [label, settings] of settingsTable) {
    if (small && !['defaults', 'edges'].includes(label)) continue;
    add(`filterRgba-${picture.name}-${label}`, morvinta.filterRgba(picture.data, picture.width, picture.height, settings));
  }
}

// A part of a picture kept inside the module, as the page's preview asks.
const whole = pictures.find((p) => p.name === 'rgba8-37x29');
const kept = morvinta.openPicture(whole.data, whole.width, whole.height);
for (const [label, settings] of [['defaults', {}], ['passes3', { passes: 3, strength: 200 }], ['edges', { showEdges: true }]]) {
  add(`filterRect-${label}`, kept.filterRect({ x: 5, y: 4, width: 20, height: 15 }, settings));
}
kept.release();

const sample = morvinta.samplePicture();
add('samplePicture', sample.data);
add('samplePicture-filtered', morvinta.filterRgba(sample.data, sample.width, sample.height, {}));
// The shader's first line names the project's version, which a release
// changes on its own; the shader is what is compared.
const versionless = (text) => text.replace(/^\/\/ Morvinta [0-9.]+:/, '// Morvinta @VERSION@:');
add('userShader-defaults', versionless(morvinta.userShader({}, 'limited')));
add('userShader-lines-full', versionless(morvinta.userShader(morvinta.presetSettings('lines'), 'full')));
// The values the module settles the settings to (the link's moves among them).
for (const [label, settings] of settingsTable) {
  add(`effectiveSettings-${label}`, JSON.stringify(morvinta.effectiveSettings(settings)));
}

console.log(lines.join('\n'));
