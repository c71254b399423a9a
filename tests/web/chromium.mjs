// What the browser tests share: where the build is, the Chromium and puppeteer-core they drive, and why
// they skip when one of those is missing.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = join(root, 'build', 'web');

function findChromium() {
  if (process.env.HOLDOUT_CHROMIUM) return process.env.HOLDOUT_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not on PATH */ }
  }
  return '';
}

async function loadPuppeteer() {
  try {
    return (await import('puppeteer-core')).default;
  } catch {
    return null;
  }
}

export const chromium = findChromium();
export const puppeteer = await loadPuppeteer();
export const skip = !existsSync(join(site, 'index.wasm')) ? 'build/web/ has no build (run ./dev web)'
  : !chromium ? 'no Chromium on PATH (Debian package chromium, or set HOLDOUT_CHROMIUM)'
  : !puppeteer ? 'puppeteer-core is not installed (./dev test-web installs it)'
  : false;

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
