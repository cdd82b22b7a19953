// Small test pictures as RGBA bytes, made from a seed so that every run sees
// the same pixels, and the tool run on them through PNG files.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import pngjs from 'pngjs';

const { PNG } = pngjs;
const sourceDir = resolve(fileURLToPath(import.meta.url), '../../..');

// The module under test and the tool to compare it with: from the
// environment, else the web and ci build trees.
export const modulePath = process.env.MORVINTA_MJS ?? join(sourceDir, 'build/web/morvinta.mjs');
export const toolPath = process.env.MORVINTA_TOOL ?? join(sourceDir, 'build/ci/tool/morvinta');
// The settings table as JSON, as the web build writes it from the one table.
export const settingsTablePath = process.env.MORVINTA_SETTINGS_TABLE ?? join(sourceDir, 'build/web/schema/settings.json');
// The folder of the frei0r plug-in, morvinta.so, when the build has one.
export const frei0rDir = process.env.MORVINTA_FREI0R_PATH ?? join(sourceDir, 'build/ci/frei0r');

export function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Flat blocks of a few colours with hard, aliased diagonals, a little noise,
// and alpha either opaque or anything.
export function blockPicture(width, height, seed, { translucent = false } = {}) {
  const random = seededRandom(seed);
  const palette = Array.from({ length: 5 }, () => [0, 1, 2].map(() => Math.floor(random() * 256)));
  const data = new Uint8ClampedArray(width * height * 4);
  const slope = 0.3 + random() * 2;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const band = Math.floor((x + y * slope) / 7) % palette.length;
      const colour = palette[band];
      const i = 4 * (y * width + x);
      for (let c = 0; c < 3; ++c) {
        const noise = random() < 0.1 ? Math.floor(random() * 40) - 20 : 0;
        data[i + c] = colour[c] + noise;
      }
      data[i + 3] = translucent ? Math.floor(random() * 256) : 255;
    }
  }
  return { width, height, data };
}

export function noisePicture(width, height, seed) {
  const random = seededRandom(seed);
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < data.length; ++i) data[i] = (i & 3) === 3 ? 255 : Math.floor(random() * 256);
  return { width, height, data };
}

export function encodePng({ width, height, data }) {
  return PNG.sync.write({ width, height, data: Buffer.from(data.buffer, data.byteOffset, data.length) }, { colorType: 6 });
}

export function decodePng(bytes) {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, data: new Uint8ClampedArray(png.data) };
}

// The tool's output for `picture` with `args`, as RGBA bytes.
export function runTool(picture, args) {
  if (!existsSync(toolPath)) {
    throw new Error(`the tool is not at ${toolPath}: build the ci preset, or set MORVINTA_TOOL`);
  }
  const dir = mkdtempSync(join(tmpdir(), 'morvinta-web-'));
  try {
    writeFileSync(join(dir, 'in.png'), encodePng(picture));
    execFileSync(toolPath, ['--quiet', ...args, join(dir, 'in.png'), join(dir, 'out.png')], { stdio: 'pipe' });
    return decodePng(readFileSync(join(dir, 'out.png'))).data;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ffmpeg's output for `picture` through the frei0r plug-in with `params`.
export function runFfmpegFrei0r(picture, params) {
  const dir = mkdtempSync(join(tmpdir(), 'morvinta-web-'));
  try {
    writeFileSync(join(dir, 'in.png'), encodePng(picture));
    const filter = `format=rgba,frei0r=filter_name=morvinta:filter_params=${params}`;
    execFileSync('ffmpeg', ['-v', 'error', '-i', join(dir, 'in.png'), '-vf', filter, '-pix_fmt', 'rgba', join(dir, 'out.png')], {
      stdio: 'pipe',
      env: { ...process.env, FREI0R_PATH: frei0rDir },
    });
    return decodePng(readFileSync(join(dir, 'out.png'))).data;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Where two pictures first differ, for a message that helps.
export function firstDifference(a, b, width) {
  if (a.length !== b.length) return `lengths ${a.length} and ${b.length}`;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) {
      const pixel = i >> 2;
      return `pixel (${pixel % width}, ${Math.floor(pixel / width)}) channel ${i & 3}: ${a[i]} against ${b[i]}`;
    }
  }
  return null;
}
