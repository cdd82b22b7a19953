// Runs a wasm32-wasi program in node, as CMake's emulator for the WebAssembly
// build's tests: node wasi-run.mjs PROGRAM.wasm [ARGS...]. The program sees
// its arguments and the environment's GTEST_* variables, and its exit status
// becomes node's.
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
if (!program) {
  console.error('usage: node wasi-run.mjs PROGRAM.wasm [ARGS...]');
  process.exit(2);
}
const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => name.startsWith('GTEST_')));
const wasi = new WASI({ version: 'preview1', args: [program, ...args], env, returnOnExit: true });
const module = await WebAssembly.compile(readFileSync(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
