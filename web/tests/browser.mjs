// Debian's chromium, headless, driven by puppeteer-core, with the tuner page
// opened straight from disk.
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const sourceDir = resolve(fileURLToPath(import.meta.url), '../../..');
export const pagePath = process.env.MORVINTA_TUNER ?? join(sourceDir, 'build/web/morvinta-tuner.html');
export const buildDir = resolve(pagePath, '..');
const chromium = process.env.MORVINTA_CHROMIUM ?? '/usr/bin/chromium';

export async function launchBrowser() {
  if (!existsSync(chromium)) throw new Error(`no browser at ${chromium}: install chromium, or set MORVINTA_CHROMIUM`);
  // Chromium refuses to start its sandbox as root, and only then.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return puppeteer.launch({ executablePath: chromium, headless: true, args: [...args, '--lang=en-GB'] });
}

// A page of 1280 x 720 with the tuner started and idle. Errors on the page
// fail the caller.
export async function openTuner(browser, query = '') {
  if (!existsSync(pagePath)) throw new Error(`no page at ${pagePath}: build the web preset first`);
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(pathToFileURL(pagePath).href + query);
  await page.evaluate(() => window.tuner.ready);
  await page.evaluate(() => window.tuner.whenIdle());
  return { page, errors };
}
