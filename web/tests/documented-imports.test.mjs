// What docs/tuner.md tells a user to import from morvinta.mjs: its example,
// run as pasted in a module of its own, and every name its words give as
// part of the module, imported by name.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { modulePath } from './pictures.mjs';

const page = readFileSync(resolve(fileURLToPath(import.meta.url), '../../../docs/tuner.md'), 'utf8');
const module = await import(modulePath);

// The page's words on the module: from the paragraph that names
// morvinta.mjs to the one on the web suite.
const words = page.slice(page.indexOf('build/web/morvinta.mjs'), page.indexOf('The web suite'));
// `name(...)` and `name` as the page writes the module's functions and
// lists; the settings' keys are not the module's.
const settingKeys = new Set(Object.keys(module.default.defaults));
const documented = [...new Set([...words.matchAll(/`([a-z][A-Za-z]*)(?:\([^`]*\))?`/g)].map((m) => m[1]))].filter(
  (name) => !settingKeys.has(name),
);

describe('the documented imports of morvinta.mjs', () => {
  it('the example runs as pasted', () => {
    const example = /```js\n([\s\S]*?)```/.exec(words)[1];
    const folder = mkdtempSync(join(tmpdir(), 'morvinta-import-'));
    try {
      copyFileSync(modulePath, join(folder, 'morvinta.mjs'));
      // The example's picture: a small one of its own.
      const prelude = 'const width = 4, height = 3, rgba = new Uint8ClampedArray(width * height * 4).fill(200);\n';
      writeFileSync(join(folder, 'example.mjs'), `${example.match(/^import .*$/m)[0]}\n${prelude}` +
        `${example.replace(/^import .*$/m, '')}\nif (out.length !== rgba.length) process.exit(3);\n`);
      execFileSync(process.execPath, [join(folder, 'example.mjs')], { stdio: 'pipe' });
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  it('every name the page gives the module is a named export', () => {
    const named = documented.filter((name) => name in module.default);
    assert.ok(named.length >= 10, `the page names only ${named.join(', ')}`);
    for (const name of ['presets', 'presetSettings', 'userShader', 'shaderCommandLine', 'openPicture']) {
      assert.ok(named.includes(name), `the page no longer names ${name}`);
    }
    const missing = named.filter((name) => !(name in module) || module[name] !== module.default[name]);
    assert.deepEqual(missing, [], `named in docs/tuner.md but not exported by name: ${missing.join(', ')}`);
  });

  it('everything the default export holds is exported by name too', () => {
    const missing = Object.keys(module.default).filter((name) => module[name] !== module.default[name]);
    assert.deepEqual(missing, [], `not exported by name: ${missing.join(', ')}`);
  });
});
