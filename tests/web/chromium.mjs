// What the browser tests share: where the build is, the Chromium and puppeteer-core they drive, why
// they skip when one of those is missing, and a wait for the game to play.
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

// Waits until the game has played `frames` frames of game time; returns the state dump. The game
// opens on its title, which a click passes, and pauses on its menu when the page is hidden or held
// upright, which Escape closes.
export async function playing(page, frames = 5) {
  const state = () => page.evaluate(() => {
    try {
      return window.holdout.state();
    } catch {
      return null;
    }
  });
  const shown = (s, path) => s.objects.some((o) => o.path === path && o.active);
  for (let i = 0; i < 900; ++i) {
    const s = await state();
    if (s && s.frame >= frames && !s.paused) return s;
    if (s && s.paused && shown(s, 'Canvas/Menu/Title')) {
      const box = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    } else if (s && s.paused && shown(s, 'Canvas/Menu/Paused')) {
      await page.keyboard.press('Escape');
    }
    await sleep(100);
  }
  throw new Error('the game did not play ' + frames + ' frames');
}
