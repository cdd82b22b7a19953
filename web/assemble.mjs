// Writes the two things the browser tuner is made of, from the built
// WebAssembly module, the sources in src/ and the settings list the build
// writes from the settings table (morvinta-settings.js, run ahead of
// morvinta-core.js):
//   morvinta.mjs          the JavaScript module, with the WebAssembly inside;
//   morvinta-tuner.html   the page, with its style, scripts and module inside,
//                         so that it works opened straight from disk.
// Usage: node assemble.mjs MODULE.wasm SOURCE_DIR SETTINGS_JS OUTPUT_DIR
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';

const [wasmPath, sourceDir, settingsPath, outputDir] = process.argv.slice(2);
if (!outputDir) {
  console.error('usage: node assemble.mjs MODULE.wasm SOURCE_DIR SETTINGS_JS OUTPUT_DIR');
  process.exit(2);
}

const read = (...parts) => readFileSync(join(sourceDir, ...parts), 'utf8');
const wasmBase64 = readFileSync(wasmPath).toString('base64');
const core = `${readFileSync(settingsPath, 'utf8')}\n${read('morvinta-core.js')}`;
// The module's named exports are the names of what the core hands back, read
// from the core itself here, so that they are listed in one place.
const api = await new Function(`${core}\nreturn instantiateMorvinta;`)()(readFileSync(wasmPath));
const exportList = Object.keys(api).map((name) => `  ${name},\n`).join('');

const moduleText = `// The Morvinta edge-smoothing filter as a JavaScript module, for node and
// for pages. Generated from web/src/morvinta-core.js, the settings table and
// the filter's WebAssembly module; see docs/tuner.md.
//
//   import { filterRgba, defaults, ranges } from './morvinta.mjs';
//   const out = filterRgba(rgbaPixels, width, height, { thresholdA: 64 });

const MORVINTA_WASM_BASE64 = '${wasmBase64}';

${core}
const morvinta = await instantiateMorvinta(decodeMorvintaWasm(MORVINTA_WASM_BASE64));

export const {
${exportList}} = morvinta;
export default morvinta;
`;

// Text that goes inside a <script> element must not end it early.
function scriptBody(name, text) {
  if (/<\/script/i.test(text) || /<!--/.test(text)) {
    throw new Error(`${name} holds text that would end its <script> element early`);
  }
  return text;
}

const parts = {
  TUNER_CSS: read('page', 'tuner.css'),
  MORVINTA_WASM: wasmBase64,
  MORVINTA_CORE: scriptBody('morvinta-core.js', core),
  TUNER_WORKER: scriptBody('worker.js', read('page', 'worker.js')),
  TUNER_SCRIPT: scriptBody('tuner.js', read('page', 'tuner.js')),
};
const page = read('page', 'tuner.html').replace(/@([A-Z_]+)@/g, (marker, name) => {
  if (!(name in parts)) throw new Error(`tuner.html: unknown marker ${marker}`);
  return parts[name];
});

mkdirSync(outputDir, { recursive: true });
writeFileSync(join(outputDir, 'morvinta.mjs'), moduleText);
writeFileSync(join(outputDir, 'morvinta-tuner.html'), page);
