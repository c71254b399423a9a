// The browser build's sound in headless Chromium: nothing is heard before the first touch (browsers
// keep audio off until a gesture), and the game's mix is heard after it. What the page sends to its
// speakers is read back through an analyser placed in front of the audio context's destination before
// the page's own script runs. Needs build/web/ (./dev web) and Chromium; skips, saying why, without them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../../tools/serve.mjs';
import { chromium, playing, puppeteer, site, skip, sleep } from './chromium.mjs';

const viewport = { width: 900, height: 450, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

// Every connection to a destination goes through one analyser of that context instead.
function tapTheSpeakers() {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (to, ...rest) {
    if (to instanceof AudioDestinationNode) {
      const ctx = to.context;
      if (!ctx.holdoutTap) {
        ctx.holdoutTap = ctx.createAnalyser();
        ctx.holdoutTap.fftSize = 2048;
        connect.call(ctx.holdoutTap, to);
        window.holdoutTaps = [...(window.holdoutTaps || []), ctx.holdoutTap];
      }
      return connect.call(this, ctx.holdoutTap, ...rest);
    }
    return connect.call(this, to, ...rest);
  };
}

// The loudest sample the speakers got over `ms` milliseconds, read every 50 ms (0 before any audio).
async function loudest(page, ms) {
  let peak = 0;
  for (let t = 0; t < ms; t += 50) {
    peak = Math.max(peak, await page.evaluate(() => {
      let p = 0;
      for (const tap of window.holdoutTaps || []) {
        const a = new Float32Array(tap.fftSize);
        tap.getFloatTimeDomainData(a);
        for (const x of a) p = Math.max(p, Math.abs(x));
      }
      return p;
    }));
    await sleep(50);
  }
  return peak;
}

test('the browser build is silent until the first touch, and sounds after it', { skip, timeout: 300000 }, async (t) => {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'holdout-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-default-apps',
    // As a phone's browser: no sound until the page has had a gesture (headless lets it out otherwise).
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, ignoreDefaultArgs: ['--headless'],
    userDataDir: profile, args, protocolTimeout: 120000 });
  t.after(async () => {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  });
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(tapTheSpeakers);
  await page.setViewport(viewport);
  await page.goto(url);
  // Loaded: the first frames drawn, or the title up (the game waits on it, paused, for a tap).
  await page.waitForFunction(() => {
    try {
      const s = window.holdout.state();
      return s.frame >= 30 || s.paused;
    } catch {
      return false;
    }
  }, { timeout: 90000, polling: 100 });

  // Until the first gesture the page keeps its sound context suspended, whatever the game plays.
  assert.equal(await loudest(page, 1000), 0, 'sound before any gesture');
  await page.touchscreen.tap(450, 225);
  await playing(page, 30);
  const peak = await loudest(page, 2000);
  assert.ok(peak > 0.01, `nothing heard after the first touch (loudest sample ${peak})`);
  assert.ok(peak <= 1, `the mix clips (loudest sample ${peak})`);
});
