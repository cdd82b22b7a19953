// How fast the tuner filters, in headless chromium: the whole 1080p picture
// and a 1280 x 720 visible region, default settings, from the page's request
// to the last slice back from its workers, each the median of several runs,
// printed beside its goal; with the workers the page takes on this machine,
// and with one. A picture of blocks with hard diagonal edges and a little
// noise, made in the page.
import { launchBrowser, openTuner } from '../tests/browser.mjs';

const runs = Number(process.env.MORVINTA_BENCH_RUNS ?? 15);

// Once with as many workers as the page takes here, once with one.
async function measure(browser, query) {
  const { page, errors } = await openTuner(browser, query);
  await page.evaluate(() => {
    const width = 1920;
    const height = 1080;
    const pixels = new Uint8ClampedArray(width * height * 4);
    let seed = 12345;
    const random = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 8) / 16777216;
    const palette = Array.from({ length: 6 }, () => [random() * 256, random() * 256, random() * 256]);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const block = palette[(Math.floor(x / 97) + Math.floor((x + 2 * y) / 61)) % palette.length];
        const i = 4 * (y * width + x);
        for (let c = 0; c < 3; ++c) pixels[i + c] = block[c] + (random() < 0.05 ? random() * 30 - 15 : 0);
        pixels[i + 3] = 255;
      }
    }
    window.tuner.openPixels('bench.png', width, height, pixels);
  });
  await page.evaluate(() => window.tuner.whenIdle());

  const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
  const time = (rect, settings) =>
    page.evaluate((rect, settings, runs) => window.tuner.time(rect, settings, runs), rect, settings, runs);
  const figures = [
    ['whole 1080p picture, default settings', { x: 0, y: 0, width: 1920, height: 1080 }, {}, 100],
    ['visible region of 1280 x 720, default settings', { x: 320, y: 180, width: 1280, height: 720 }, {}, 16],
    ['whole 1080p picture, 8 passes', { x: 0, y: 0, width: 1920, height: 1080 }, { passes: 8 }, null],
    ['whole 1080p picture, edge map', { x: 0, y: 0, width: 1920, height: 1080 }, { showEdges: true }, null],
    ['whole 1080p picture, reconstruction', { x: 0, y: 0, width: 1920, height: 1080 }, { method: 1 }, null],
  ];
  const threads = await page.evaluate(() => navigator.hardwareConcurrency);
  console.log(`tuner in headless chromium (${threads} hardware threads)${query ? `, ${query}` : ''}, median of ${runs} runs:`);
  let missed = 0;
  for (const [name, rect, settings, goal] of figures) {
    const { workers, runs: measured } = await time(rect, settings);
    const roundTrip = median(measured.map((run) => run.roundTrip));
    const slowest = median(measured.map((run) => run.slowestWorker));
    let verdict = '';
    if (goal !== null) {
      verdict = roundTrip <= goal ? `; goal at most ${goal} ms: met` : `; goal at most ${goal} ms: NOT met`;
      if (roundTrip > goal) missed += 1;
    }
    console.log(`  ${name}: ${roundTrip.toFixed(1)} ms from request to result, ` +
      `${workers} worker${workers > 1 ? 's' : ''} (slowest ${slowest.toFixed(1)} ms)${verdict}`);
  }
  if (errors.length) throw new Error(`the page reported: ${errors.join('; ')}`);
  await page.close();
  return missed;
}

const browser = await launchBrowser();
try {
  const missed = (await measure(browser, '')) + (await measure(browser, '?workers=1'));
  if (missed && process.env.MORVINTA_BENCH_STRICT === '1') process.exitCode = 1;
} finally {
  await browser.close();
}
