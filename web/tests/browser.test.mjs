// The tuner page in a real browser: opened from disk, a picture loaded
// through the file input, the controls moved with real input events, and
// what it shows compared with window.Morvinta.filterRgba on the same pixels.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { buildDir, launchBrowser, openTuner } from './browser.mjs';
import { blockPicture, decodePng, encodePng, firstDifference, modulePath, settingsTablePath } from './pictures.mjs';

// In the page: the view canvas over the picture, read at zoom z, against
// filterRgba of the picture's own pixels with the page's settings (or the
// input itself). Gives null or where they first differ.
async function viewMismatch(page, { expect = 'output', extra = {}, region = null } = {}) {
  return page.evaluate(
    async (expect, extra, region) => {
      await window.tuner.whenIdle();
      const state = window.tuner.state();
      const { width, height } = state.picture;
      const input = window.tuner.inputPixels();
      const wanted =
        expect === 'input' ? input : window.Morvinta.filterRgba(input, width, height, { ...state.values, ...extra });
      const zoom = state.view.zoom;
      const view = document.getElementById('view-canvas');
      // The picture pixels wholly inside the view, unless told which.
      const x0 = Math.max(0, Math.ceil(-state.origin.x / zoom));
      const y0 = Math.max(0, Math.ceil(-state.origin.y / zoom));
      const x1 = Math.min(width, Math.floor((view.width - state.origin.x) / zoom));
      const y1 = Math.min(height, Math.floor((view.height - state.origin.y) / zoom));
      const visible = region ?? { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
      const canvas = view.getContext('2d');
      const shown = canvas.getImageData(state.origin.x + visible.x * zoom, state.origin.y + visible.y * zoom,
        visible.width * zoom, visible.height * zoom).data;
      for (let y = 0; y < visible.height * zoom; ++y) {
        for (let x = 0; x < visible.width * zoom; ++x) {
          const px = visible.x + Math.floor(x / zoom);
          const py = visible.y + Math.floor(y / zoom);
          for (let c = 0; c < 4; ++c) {
            const a = shown[4 * (y * visible.width * zoom + x) + c];
            const b = wanted[4 * (py * width + px) + c];
            if (a !== b) return `picture pixel (${px}, ${py}) channel ${c}: shown ${a}, wanted ${b} (zoom ${zoom})`;
          }
        }
      }
      return null;
    },
    expect,
    extra,
    region,
  );
}

const state = (page) => page.evaluate(() => window.tuner.state());
const idle = (page) => page.evaluate(() => window.tuner.whenIdle());

async function pressKeys(page, selector, key, times) {
  await page.focus(selector);
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
}

async function openThroughFileInput(page, path) {
  const input = await page.$('#file-input');
  await input.uploadFile(path);
  const name = path.split('/').pop();
  await page.waitForFunction((name) => window.tuner.state().picture?.name === name, {}, name);
  await idle(page);
}

async function setZoom(page, zoom) {
  await page.focus('#viewport');
  await page.keyboard.press('0');
  for (let z = 1; z < zoom; ++z) await page.keyboard.press('+');
  await idle(page);
}

describe('the tuner page', () => {
  let browser;
  let page;
  let errors;
  let dir;

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'morvinta-tuner-'));
    browser = await launchBrowser();
    // Three workers whatever the machine: each job is then cut into slices.
    ({ page, errors } = await openTuner(browser, '?workers=3'));
  });

  after(async () => {
    await browser?.close();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it('opens from disk with the sample, every control named, fitting 1280 x 720', async () => {
    const s = await state(page);
    assert.equal(s.picture.name, 'demo-input.png');
    assert.ok(s.complete);
    assert.equal(await viewMismatch(page), null);
    // The sample's 384 columns are a multiple of 16: no padding, but back to
    // 4:2:0 after the plug-in, and the pipe through the tool beside it.
    assert.equal(
      await page.$eval('#frei0r-params', (e) => e.textContent),
      "ffmpeg -i input.mp4 -vf 'format=rgba,frei0r=filter_name=morvinta:filter_params=" +
        "0.375|0.375|0.177778|0.5|0|n|y|0|0.311024|0.238095|1,format=yuv420p' output.mp4",
    );
    assert.match(await page.$eval('#frei0r-note', (e) => e.textContent), /not a multiple of 16/);
    assert.equal(
      await page.$eval('#pipe-command', (e) => e.textContent),
      'ffmpeg -i input.mp4 -f yuv4mpegpipe - | morvinta - - | ffmpeg -i - output.mp4',
    );

    // 1280 x 720 as a page, and as what a window of that size leaves to its
    // page below the browser's own bars.
    for (const height of [720, 600]) {
      await page.setViewport({ width: 1280, height });
      const fits = await page.evaluate(() => {
        const root = document.documentElement;
        // The rows of the method not chosen are hidden, not laid out.
        const outside = [...document.querySelectorAll('input:not([type="file"]), button, #viewport, code')]
          .filter((element) => !element.closest('[hidden]'))
          .filter((element) => {
            const box = element.getBoundingClientRect();
            return box.right > innerWidth || box.bottom > innerHeight || box.width === 0;
          })
          .map((element) => element.id || element.outerHTML.slice(0, 60));
        return { scroll: [root.scrollWidth, root.scrollHeight], outside };
      });
      assert.deepEqual(fits, { scroll: [1280, height], outside: [] }, `at 1280 x ${height}`);
    }
    await page.setViewport({ width: 1280, height: 720 });
    await idle(page);
    // The reconstruction's own rows only while it is chosen.
    const shownRows = () => page.$$eval('#setting-rows > [data-method]', (rows) => rows.map((row) => !row.hidden));
    assert.deepEqual(await shownRows(), [false, false, false]);
    await page.select('#setting-method', '1');
    assert.deepEqual(await shownRows(), [true, true, true]);
    await page.select('#setting-method', '0');
    await idle(page);

    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    const unnamed = [];
    const controls = [];
    (function walk(node) {
      if (['slider', 'spinbutton', 'checkbox', 'radio', 'button'].includes(node.role)) {
        controls.push(`${node.role} ${node.name}`);
        if (!node.name || !node.name.trim()) unnamed.push(node.role);
      }
      for (const child of node.children ?? []) walk(child);
    })(tree);
    assert.deepEqual(unnamed, []);
    for (const label of ['閾値A', '閾値B', '角度マスク', 'ぼかし強さ', '実行回数', 'エッジ部分確認', '閾値AとBを同期']) {
      assert.ok(controls.some((control) => control.includes(label)), `a control labelled ${label}: ${controls}`);
    }
    // Five sliders, each with its number field, and the split and zoom sliders.
    assert.equal(controls.filter((c) => c.startsWith('spinbutton')).length, 5);
    assert.deepEqual(errors, []);
  });

  it("shows each setting under the settings table's name, with its range and default", async () => {
    const table = JSON.parse(readFileSync(settingsTablePath, 'utf8')).settings;
    const shown = await page.$$eval('#setting-rows > *', (rows) =>
      rows.map((row) => ({
        name: row.querySelector('.en').textContent,
        hint: row.querySelector('.range-hint')?.textContent ?? null,
        words: row.querySelector('select') ? [...row.querySelector('select').options].map((o) => o.textContent) : null,
      })),
    );
    assert.deepEqual(
      shown,
      table.map((row, i) => {
        // A named slider lists its words and names its default among them.
        const words = shown[i]?.words ?? null;
        const hint = words
          ? `default ${words[row.default]}`
          : row.kind === 'slider' ? `${row.minimum}–${row.maximum}, default ${row.default}` : null;
        return { name: row.label, hint, words: words && words.length === row.maximum - row.minimum + 1 ? words : null };
      }),
    );
    const boxes = await page.$$eval('#setting-rows input[type="checkbox"]', (inputs) => inputs.map((input) => input.checked));
    assert.deepEqual(boxes, table.filter((row) => row.kind === 'switch').map((row) => row.default !== 0));
  });

  it('writes a screenshot of the split view into the build tree', async () => {
    // The rays of the line art at 4x, the input left of the handle and the
    // output right of it.
    await page.click('input[name="view"][value="split"]');
    await setZoom(page, 4);
    await pressKeys(page, '#viewport', 'ArrowLeft', 11);
    await pressKeys(page, '#viewport', 'ArrowUp', 2);
    await page.evaluate(() => document.activeElement.blur());
    await idle(page);
    await page.screenshot({ path: join(buildDir, 'tuner-screenshot.png') });
    await page.click('input[name="view"][value="output"]');
  });

  it('shows a picture opened through the file input, filtered exactly', async () => {
    const path = join(dir, 'blocks.png');
    writeFileSync(path, encodePng(blockPicture(300, 200, 11)));
    await openThroughFileInput(page, path);
    await setZoom(page, 1);
    assert.equal(await viewMismatch(page), null);
    assert.equal((await page.$eval('#command-line', (e) => e.textContent)), 'morvinta blocks.png blocks-morvinta.png');
  });

  it('sliders move with keys and the mouse; the link carries one threshold to the other', async () => {
    await pressKeys(page, '#setting-thresholdA', 'ArrowLeft', 16);
    let s = await state(page);
    assert.deepEqual([s.values.thresholdA, s.values.thresholdB], [80, 80]);
    assert.equal(await page.$eval('#setting-thresholdB-number', (e) => e.value), '80');

    await page.click('#setting-linkThresholds');
    await pressKeys(page, '#setting-thresholdA', 'ArrowRight', 10);
    s = await state(page);
    assert.deepEqual([s.values.thresholdA, s.values.thresholdB, s.values.linkThresholds], [90, 80, false]);

    // A number beyond the range is brought into it.
    await page.click('#setting-angleMask-number', { clickCount: 3 });
    await page.keyboard.type('99');
    await page.keyboard.press('Tab');
    assert.equal((await state(page)).values.angleMask, 45);
    assert.equal(await page.$eval('#setting-angleMask', (e) => e.value), '45');

    // The mouse drags the angle mask's thumb from the right end of its track
    // to the left end.
    const box = await (await page.$('#setting-angleMask')).boundingBox();
    const thumbX = box.x + box.width - 5;
    await page.mouse.move(thumbX, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x - 30, box.y + box.height / 2, { steps: 8 });
    await page.mouse.up();

    await pressKeys(page, '#setting-strength', 'End', 1);
    await page.click('#setting-passes-number', { clickCount: 3 });
    await page.keyboard.type('3');
    await page.keyboard.press('Tab');

    s = await state(page);
    assert.deepEqual(s.values, {
      thresholdA: 90, thresholdB: 80, angleMask: 0, strength: 256, passes: 3, showEdges: false, linkThresholds: false,
      method: 0, edgeThreshold: 80, reach: 16, detail: 100,
    });
    assert.equal(await viewMismatch(page), null);
    assert.equal(
      await page.$eval('#command-line', (e) => e.textContent),
      'morvinta --threshold-a 90 --threshold-b 80 --angle-mask 0 --strength 256 --passes 3 blocks.png blocks-morvinta.png',
    );
    // ffmpeg's line converts back to 4:2:0 after the plug-in, and pads the
    // picture's 300 columns to 304 around it, as ffmpeg hands a frei0r
    // plug-in whole rows only at widths that are a multiple of 16.
    assert.equal(
      await page.$eval('#frei0r-params', (e) => e.textContent),
      "ffmpeg -i input.mp4 -vf 'format=rgba,pad=304:ih,frei0r=filter_name=morvinta:filter_params=" +
        "0.351563|0.3125|0|1|0.285714|n|n|0|0.311024|0.238095|1,crop=300:ih:0:0,format=yuv420p' output.mp4",
    );
    assert.match(await page.$eval('#frei0r-note', (e) => e.textContent), /300 pixels wide, not a multiple of 16.*pads it to 304/);
    assert.equal(
      await page.$eval('#pipe-command', (e) => e.textContent),
      'ffmpeg -i input.mp4 -f yuv4mpegpipe - | morvinta --threshold-a 90 --threshold-b 80 --angle-mask 0 ' +
        '--strength 256 --passes 3 - - | ffmpeg -i - output.mp4',
    );
  });

  it('the copy buttons put the command line and the ffmpeg filter on the clipboard', async () => {
    const session = await page.createCDPSession();
    await session.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    for (const id of ['command-line', 'pipe-command', 'frei0r-params']) {
      await page.click(`button.copy[data-copy="${id}"]`);
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, await page.$eval(`#${id}`, (e) => e.textContent));
    }
  });

  it('the edge map view and the edge checkbox show the edge test', async () => {
    await page.click('input[name="view"][value="edges"]');
    assert.equal(await viewMismatch(page, { extra: { showEdges: true } }), null);
    await page.click('input[name="view"][value="output"]');
    await page.click('#setting-showEdges');
    assert.equal((await state(page)).values.showEdges, true);
    assert.equal(await viewMismatch(page), null);
    assert.match(await page.$eval('#command-line', (e) => e.textContent), / --show-edges /);
    await page.click('#setting-showEdges');
  });

  it('ticking the link moves neither threshold until one of them moves', async () => {
    await page.click('#setting-linkThresholds');
    let s = await state(page);
    assert.deepEqual([s.values.thresholdA, s.values.thresholdB, s.values.linkThresholds], [90, 80, true]);
    await pressKeys(page, '#setting-thresholdB', 'ArrowRight', 1);
    s = await state(page);
    assert.deepEqual([s.values.thresholdA, s.values.thresholdB], [81, 81]);
    assert.equal(await page.$eval('#setting-thresholdA', (e) => e.value), '81');
    assert.equal(await viewMismatch(page), null);
  });

  it('zooms with crisp pixels, pans, and splits before from after', async () => {
    await setZoom(page, 4);
    let s = await state(page);
    assert.equal(s.view.zoom, 4);
    assert.equal(await viewMismatch(page), null);
    const before = s.origin;
    await pressKeys(page, '#viewport', 'ArrowRight', 2);
    s = await state(page);
    assert.equal(s.origin.x, before.x - 64, 'two steps of 32 screen pixels to the right');
    assert.equal(await viewMismatch(page), null);

    await setZoom(page, 1);
    await page.click('input[name="view"][value="split"]');
    await pressKeys(page, '#split-handle', 'Home', 1);
    await pressKeys(page, '#split-handle', 'ArrowRight', 25); // half way
    s = await state(page);
    assert.equal(s.view.split, 0.5);
    const handle = await (await page.$('#split-handle')).boundingBox();
    const view = await (await page.$('#viewport')).boundingBox();
    // Drag the handle so that the split falls inside the picture, then check
    // each side.
    const splitAt = s.origin.x + 100;
    await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
    await page.mouse.down();
    await page.mouse.move(view.x + 1 + splitAt, handle.y + handle.height / 2, { steps: 5 });
    await page.mouse.up();
    s = await state(page);
    const column = Math.round(s.view.split * (view.width - 2)) - s.origin.x;
    assert.ok(column > 50 && column < 250, `split inside the picture, at column ${column}`);
    const { height } = s.picture;
    assert.equal(await viewMismatch(page, { expect: 'input', region: { x: 0, y: 0, width: column - 1, height } }), null);
    assert.equal(await viewMismatch(page, { region: { x: column + 1, y: 0, width: 300 - column - 1, height } }), null);
    await page.click('input[name="view"][value="output"]');
  });

  it('downloads the output as a PNG, exact in every channel', async () => {
    const downloads = join(dir, 'downloads');
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#download');
    let files = [];
    for (let i = 0; i < 100 && !files.includes('blocks-morvinta.png'); ++i) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      try {
        files = readdirSync(downloads);
      } catch {
        files = [];
      }
    }
    assert.ok(files.includes('blocks-morvinta.png'), `downloaded: ${files}`);
    const png = decodePng(readFileSync(join(downloads, 'blocks-morvinta.png')));
    const wanted = await page.evaluate(() => {
      const { values, picture } = window.tuner.state();
      return [...window.Morvinta.filterRgba(window.tuner.inputPixels(), picture.width, picture.height, values)];
    });
    assert.equal(firstDifference(png.data, Uint8ClampedArray.from(wanted), png.width), null);
  });

  it('downloads the user shader for the settings shown, in the range chosen', async () => {
    const downloads = join(dir, 'shader-downloads');
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    for (const [range, file] of [['limited', 'morvinta.glsl'], ['full', 'morvinta-full-range.glsl']]) {
      await page.select('#shader-range', range);
      const { shown, wanted, command } = await page.evaluate((range, file) => {
        const { values } = window.tuner.state();
        return {
          shown: document.getElementById('shader-command').textContent,
          command: window.Morvinta.shaderCommandLine(values, range, file),
          wanted: window.Morvinta.userShader(values, range),
        };
      }, range, file);
      assert.equal(shown, command);
      assert.match(shown, range === 'full' ? / shader --range full -o morvinta-full-range\.glsl$/ : / shader -o morvinta\.glsl$/);
      await page.click('#download-shader');
      let files = [];
      for (let i = 0; i < 100 && !files.includes(file); ++i) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        try {
          files = readdirSync(downloads);
        } catch {
          files = [];
        }
      }
      assert.ok(files.includes(file), `downloaded: ${files}`);
      assert.equal(readFileSync(join(downloads, file), 'utf8'), wanted);
    }
    await page.select('#shader-range', 'limited');
  });

  it('drops stale work while the sliders move over a large picture', async () => {
    const path = join(dir, 'large.png');
    writeFileSync(path, encodePng(blockPicture(1920, 1080, 12)));
    await openThroughFileInput(page, path);
    const jobsBefore = (await state(page)).stats.jobs;
    const presses = 40;
    await pressKeys(page, '#setting-strength', 'ArrowLeft', presses);
    await idle(page);
    const s = await state(page);
    assert.equal(s.values.strength, 256 - presses);
    assert.ok(s.complete);
    assert.ok(s.stats.jobs - jobsBefore < presses, `${s.stats.jobs - jobsBefore} jobs for ${presses} changes`);
    assert.equal(await viewMismatch(page), null);
  });

  it('opens a picture dropped on the page', async () => {
    // A drop as the page receives it; the browser's own drag and drop of a
    // file from outside cannot be driven headless.
    const png = [...encodePng(blockPicture(40, 30, 13))];
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], 'dropped.png', { type: 'image/png' }));
      const target = document.getElementById('viewport');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
      }
    }, png);
    await page.waitForFunction(() => window.tuner.state().picture?.name === 'dropped.png');
    await idle(page);
    assert.equal(await page.$eval('#drop-note', (e) => e.hidden), true);
    assert.equal(await viewMismatch(page), null);
  });

  it('says so when a file is not a picture, and keeps the one it has', async () => {
    const path = join(dir, 'notes.png');
    writeFileSync(path, 'not a picture at all');
    await (await page.$('#file-input')).uploadFile(path);
    await page.waitForFunction(() => /could not be read/.test(document.getElementById('status').textContent));
    assert.match(await page.$eval('#status', (e) => e.textContent), /notes\.png could not be read as a picture: open a PNG/);
    assert.equal((await state(page)).picture.name, 'dropped.png');
    assert.deepEqual(errors, []);
  });

  it('a preset sets the five sliders, and the command line starts from its name', async () => {
    const line = () => page.$eval('#command-line', (e) => e.textContent);
    const photo = await page.evaluate(() => window.Morvinta.presets.find((p) => p.name === 'photo'));
    const checks = (await state(page)).values;
    await page.select('#preset', 'photo');
    let s = await state(page);
    assert.equal(s.preset, 'photo');
    assert.deepEqual(s.values, { ...checks, ...photo.values });
    assert.equal(await page.$eval('#setting-strength-number', (e) => e.value), String(photo.values.strength));
    assert.equal(await page.$eval('#preset-summary', (e) => e.textContent), photo.summary);
    assert.equal(await viewMismatch(page), null);
    assert.match(await line(), /^morvinta --preset photo (--show-edges )?\S+ \S+$/);

    // A slider moved after it shows beside the preset's name.
    await pressKeys(page, '#setting-strength', 'ArrowLeft', 2);
    assert.match(await line(), new RegExp(`^morvinta --preset photo --strength ${photo.values.strength - 2} `));
    assert.equal(await viewMismatch(page), null);

    await page.click('#reset');
    s = await state(page);
    assert.equal(s.preset, 'default');
    assert.equal(await page.$eval('#preset', (e) => e.value), 'default');
    assert.match(await line(), /^morvinta \S+ \S+$/);
  });
});

describe('morvinta.mjs in a page', () => {
  it('imports in the browser and filters as it does in node', async () => {
    // A module script needs a server: browsers refuse to import one from disk.
    const moduleText = readFileSync(modulePath);
    const page = `<!DOCTYPE html><script type="module">
      import { filterRgba, defaults } from './morvinta.mjs';
      window.result = { defaults, run: (pixels, w, h, s) => [...filterRgba(new Uint8ClampedArray(pixels), w, h, s)] };
    </script>`;
    const server = createServer((request, response) => {
      const isModule = request.url === '/morvinta.mjs';
      response.writeHead(isModule || request.url === '/' ? 200 : 404, {
        'content-type': isModule ? 'text/javascript' : 'text/html',
      });
      response.end(isModule ? moduleText : request.url === '/' ? page : '');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const browser = await launchBrowser();
    try {
      const tab = await browser.newPage();
      await tab.goto(`http://127.0.0.1:${server.address().port}/`);
      await tab.waitForFunction(() => window.result !== undefined);
      const morvinta = (await import(modulePath)).default;
      assert.deepEqual(await tab.evaluate(() => window.result.defaults), { ...morvinta.defaults });
      const picture = blockPicture(50, 20, 41);
      const settings = { angleMask: 0, passes: 2 };
      const inPage = await tab.evaluate((p, w, h, s) => window.result.run(p, w, h, s), [...picture.data], 50, 20, settings);
      const inNode = morvinta.filterRgba(picture.data, 50, 20, settings);
      assert.equal(firstDifference(Uint8ClampedArray.from(inPage), inNode, 50), null);
    } finally {
      await browser.close();
      server.close();
    }
  });
});
