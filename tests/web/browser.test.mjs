// The browser build played in headless Chromium: the page starts and draws the city with its HUD, its
// files arrive compressed, a touch drag and a mouse drag walk the survivor, the first touch goes full
// screen, the progress outlives a reload, held upright or hidden the game's time stops, and a bad
// stored save (or a folder in its place) is moved aside for a new game. On a phone and a tablet the
// canvas fills the screen at the device's pixels with the whole HUD on it; once loaded, the game starts
// again with the network cut. Needs build/web/ (./dev web) and Chromium; skips, saying why, without them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../../tools/serve.mjs';
import { chromium, playing, puppeteer, root, site, skip, sleep } from './chromium.mjs';

// A phone held sideways, wider than 16:9.
const viewport = { width: 900, height: 450, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

async function launch(userDataDir) {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // This machine's network is closed: Chromium's own background connections are not made.
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-default-apps'];
  // Chromium refuses to start as root with its sandbox on; users are never root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, ignoreDefaultArgs: ['--headless'],
    userDataDir, args, protocolTimeout: 120000 });
}

const player = (state) => state.objects.find((o) => o.tag === 'Player');

// The HUD's panels, as the state dump places them: each shown one's rectangle in canvas pixels
// (origin bottom-left), from its world position, its size and the canvas's scale.
const panels = ['Canvas/Health', 'Canvas/Stock', 'Canvas/Kills', 'Canvas/DayGauge', 'Canvas/Ammo/Pistol',
  'Canvas/Ammo/Assault', 'Canvas/Ammo/Shotgun', 'Canvas/ItemBtn', 'Canvas/LootPanel', 'Canvas/CloseVcl'];
function hud(state) {
  const scale = state.objects.find((o) => o.path === 'Canvas').scale[0];
  return state.objects.filter((o) => panels.includes(o.path) && o.activeInHierarchy).map((o) => {
    const ui = o.components.Image || o.components.Button;
    const [w, h] = ui.size.map((v) => v * scale / 2);
    return { path: o.path, l: o.position[0] - w, b: o.position[1] - h, r: o.position[0] + w, t: o.position[1] + h };
  });
}

// A browser on a profile of its own, closed and its profile removed when the test ends (in that
// order: a profile removed under a running Chromium can keep it from closing).
async function launchPage(t) {
  const userDataDir = mkdtempSync(join(tmpdir(), 'holdout-chromium-'));
  const browser = await launch(userDataDir);
  t.after(async () => {
    await browser.close();
    rmSync(userDataDir, { recursive: true, force: true });
  });
  const page = await browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  return { browser, page, log };
}

test('the browser build plays the city by touch and keeps its save', { skip, timeout: 300000 }, async (t) => {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'holdout-chromium-'));
  const browser = await launch(profile);
  const log = [];
  t.after(async () => {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  });
  const page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  const answers = [];
  page.on('response', (r) => answers.push({ url: r.url(), status: r.status(), encoding: r.headers()['content-encoding'] }));
  await page.setViewport(viewport);
  await page.goto(url);

  await t.test('first frame: the city with its HUD, edge to edge', async () => {
    const state = await playing(page);
    const box = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, viewport.width, viewport.height]);
    assert.equal(await page.$eval('#loading', (e) => getComputedStyle(e).display), 'none');
    const stock = hud(state).find((p) => p.path === 'Canvas/Stock');
    assert.ok(stock, 'the stock counters show');
    const canvas = await page.$('#canvas');
    // HOLDOUT_DOCS_SCREENSHOT=1 renews the README's picture; otherwise it goes to build/.
    const shot = process.env.HOLDOUT_DOCS_SCREENSHOT === '1' ? join(root, 'docs', 'screenshot-browser.png')
      : join(root, 'build', 'web-test-screenshot.png');
    const png = await canvas.screenshot({ path: shot });
    const stats = await page.evaluate(async (b64, panel) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const all = g.getImageData(0, 0, img.width, img.height).data;
      const colours = new Set();
      for (let i = 0; i < all.length; i += 4 * 97) colours.add((all[i] << 16) | (all[i + 1] << 8) | all[i + 2]);
      // The stock counters in their dark panel at the top left, which the HUD always shows: light
      // text on dark.
      const label = g.getImageData(Math.round(panel.l), Math.round(img.height - panel.t),
        Math.round(panel.r - panel.l), Math.round(panel.t - panel.b)).data;
      let light = 0;
      for (let i = 0; i < label.length; i += 4) if (label[i] + label[i + 1] + label[i + 2] > 3 * 180) ++light;
      return { width: img.width, colours: colours.size, light, labelPixels: label.length / 4 };
    }, png.toString('base64'), stock);
    assert.ok(stats.colours > 50, `only ${stats.colours} colours: not the city`);
    const share = stats.light / stats.labelPixels;
    assert.ok(share > 0.02 && share < 0.5, `no light HUD text on the resource panel (${share})`);
  });

  await t.test('the mesh of a fresh game\'s first seconds is built by the page\'s worker', async () => {
    // The first frames switch off what a new save has not built; the navigation builds that again.
    for (let i = 0; i < 200 && !(await page.evaluate(() => window.holdout.navBuiltAway())); ++i) await sleep(100);
    assert.ok(await page.evaluate(() => window.holdout.navBuiltAway()) >= 1, 'the worker built no mesh');
  });

  await t.test('the page\'s files come compressed, and its icon is there', async () => {
    assert.deepEqual(answers.filter((a) => a.status >= 400), []);
    for (const name of ['index.js', 'index.wasm', 'index.data']) {
      const a = answers.find((x) => new URL(x.url).pathname === `/${name}`);
      assert.ok(a && ['br', 'gzip'].includes(a.encoding), `${name}: ${JSON.stringify(a)}`);
    }
    const icon = await page.evaluate(async () => {
      const r = await fetch(document.querySelector('link[rel=icon]').href);
      return { status: r.status, type: r.headers.get('content-type') };
    });
    assert.deepEqual(icon, { status: 200, type: 'image/svg+xml' });
  });

  // Drags from below the middle of the frame (clear of the HUD) by the mouse or a finger and holds
  // until `until` (a function of the state dump, run in the page) holds; returns the player's
  // position before and after.
  async function drag(by, dx, dy, until, arg) {
    const before = player(await playing(page)).position;
    const box = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
    const x = box.x + box.width * 0.5, y = box.y + box.height * 0.7, step = box.height * 0.02;
    const input = by === 'touch' ? { start: (px, py) => page.touchscreen.touchStart(px, py),
      move: (px, py) => page.touchscreen.touchMove(px, py), end: () => page.touchscreen.touchEnd() }
      : { start: async (px, py) => { await page.mouse.move(px, py); await page.mouse.down(); },
        move: (px, py) => page.mouse.move(px, py), end: () => page.mouse.up() };
    await input.start(x, y);
    for (let i = 1; i <= 8; ++i) {
      await input.move(x + dx * i * step, y + dy * i * step);
      await sleep(20);
    }
    const held = await page.evaluate(() => window.holdout.state().frame);
    await page.waitForFunction(new Function('held', 'arg', `return (${until})(window.holdout.state(), held, arg);`),
      { timeout: 30000, polling: 50 }, held, arg);
    await input.end();
    return { before, after: player(await page.evaluate(() => window.holdout.state())).position };
  }

  // Held for 60 frames, the same pointer rules walk the survivor the way of the drag: south first,
  // over open ground; then north, back towards the start.
  const drags = [
    { name: 'a mouse drag down walks the survivor south', by: 'mouse', dx: 0, dy: 1, sign: -1 },
    { name: 'a touch drag up walks the survivor north', by: 'touch', dx: 0, dy: -1, sign: 1 },
  ];
  for (const d of drags) {
    await t.test(d.name, async () => {
      const { before, after } = await drag(d.by, d.dx, d.dy, '(s, held) => s.frame >= held + 60');
      const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
      assert.ok(moved > 2, `the survivor moved ${moved} m (from ${before} to ${after})`);
      assert.ok(d.sign * (after[2] - before[2]) > 0.8 * moved, `from ${before} to ${after}`);
    });
  }

  await t.test('the first touch asks for full screen', async () => {
    assert.equal(await page.evaluate(() => document.fullscreenElement?.tagName), 'HTML');
    await page.evaluate(() => document.exitFullscreen());
  });

  // What IndexedDB itself holds for the save (not the page's copy of the files), as JSON.
  const storedSave = () => page.evaluate(() => new Promise((ok, fail) => {
    const open = indexedDB.open('/save');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/holdout/save.json');
      get.onerror = () => fail(get.error);
      get.onsuccess = () => {
        open.result.close();
        ok(get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null);
      };
    };
  }));

  await t.test('the progress outlives a reload', async () => {
    // Walking north to the first pickup moves the tutorial on: the game writes its save, and the page
    // stores it in IndexedDB.
    await drag('touch', 0, -1, '(s) => s.prefs.tut >= 1');
    await page.waitForFunction(() => Module.holdoutPersisted >= 1, { timeout: 30000 });
    let stored = await storedSave();
    for (let i = 0; i < 50 && !(stored && stored.tut >= 1); ++i) {
      await sleep(100);
      stored = await storedSave();
    }
    assert.ok(stored && stored.tut >= 1, `IndexedDB holds ${JSON.stringify(stored)}`);
    // The reloaded game starts from the stored save: a key only the stored file has comes back. (The
    // tutorial itself starts over at every start until it is done, so its step is not what is kept.)
    await page.evaluate(() => new Promise((ok, fail) => {
      const save = JSON.parse(Module.FS.readFile('/save/holdout/save.json', { encoding: 'utf8' }));
      save.stored_by_the_test = 7;
      Module.FS.writeFile('/save/holdout/save.json', JSON.stringify(save));
      Module.FS.syncfs(false, (err) => (err ? fail(err) : ok()));
    }));
    await page.reload();
    const state = await playing(page);
    assert.equal(state.prefs.stored_by_the_test, 7);
    for (const key of Object.keys(stored)) assert.ok(key in state.prefs, `${key} was lost`);
  });

  await t.test('held upright, the page asks to turn the phone', async () => {
    const shown = () => page.$eval('#turn', (e) => getComputedStyle(e).display !== 'none');
    assert.equal(await shown(), false);
    await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width });
    assert.equal(await shown(), true);
    await page.setViewport(viewport);
    assert.equal(await shown(), false);
  });

  await t.test('held upright or hidden, game time stops until the player resumes', async () => {
    const state = () => page.evaluate(() => window.holdout.state());
    const stopped = async (why) => {
      await sleep(300);
      const at = await state();
      assert.equal(at.paused, true, `${why}, the game is not paused`);
      await sleep(500);
      assert.equal((await state()).time, at.time, `${why}, game time runs on`);
    };
    await playing(page);
    await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width });
    await stopped('upright');
    await page.setViewport(viewport);
    await playing(page);
    // Another tab in front, as the page sees it.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await stopped('hidden');
    await setHidden(false);
    const back = await playing(page, (await state()).frame + 5);
    assert.equal(back.paused, false);
  });

  await t.test('a bad stored save is moved aside and a new game starts', async () => {
    await page.evaluate(() => new Promise((ok, fail) => {
      Module.FS.writeFile('/save/holdout/save.json', '{"tut": "broken');
      Module.FS.syncfs(false, (err) => (err ? fail(err) : ok()));
    }));
    log.length = 0;
    await page.reload();
    const state = await playing(page);
    assert.equal(state.prefs.tut ?? 0, 0, 'a new game');
    assert.ok(log.some((l) => /save\.json\.bad.*a new game starts/.test(l)), log.join('\n'));
    const bad = await page.evaluate(() => Module.FS.readFile('/save/holdout/save.json.bad', { encoding: 'utf8' }));
    assert.equal(bad, '{"tut": "broken');
    // The move itself is stored: after another reload the old file is still set aside.
    await page.waitForFunction(() => Module.holdoutPersisted >= 1, { timeout: 30000 });
    await page.reload();
    await playing(page);
    const files = await page.evaluate(() => Module.FS.readdir('/save/holdout'));
    assert.ok(files.includes('save.json.bad') && !files.includes('save.json.bad2'), files.join(' '));
  });

  await t.test('a folder where the save should be is moved aside and a new game starts', async () => {
    await page.evaluate(() => new Promise((ok, fail) => {
      const FS = Module.FS, save = '/save/holdout/save.json';
      // The game's atomic writes rename over the save, and this emscripten's file system keeps the
      // replaced file's name entry as well: each unlink takes one of them.
      for (let i = 0; i < 8 && FS.analyzePath(save).exists; ++i) FS.unlink(save);
      FS.mkdir(save);
      FS.writeFile(save + '/kept', 'all that is in it');
      FS.syncfs(false, (err) => (err ? fail(err) : ok()));
    }));
    log.length = 0;
    await page.reload();
    await playing(page);
    assert.ok(log.some((l) => /not a save file.*save\.json\.bad2, a new game starts/.test(l)), log.join('\n'));
    const kept = await page.evaluate(() => Module.FS.readFile('/save/holdout/save.json.bad2/kept', { encoding: 'utf8' }));
    assert.equal(kept, 'all that is in it');
  });
});

// The canvas's own pixels and its box on the page; the cap the game draws with.
const canvasOf = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
  return { width: c.width, height: c.height, box: [box.x, box.y, box.width, box.height],
    cap: Module._holdout_pixel_ratio_cap() };
});

test('on a phone and a tablet the canvas fills the screen at the device\'s pixels, with the whole HUD',
  { skip, timeout: 300000 }, async (t) => {
    const server = await serve(site);
    t.after(() => server.close());
    const { page, log } = await launchPage(t);
    const screens = [
      { name: 'a 19.5:9 phone at ratio 3', width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
      { name: 'a 4:3 tablet', width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true, isMobile: true },
    ];
    await page.setViewport(screens[0]);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await playing(page);
    for (const screen of screens) {
      await t.test(screen.name, async () => {
        await page.setViewport(screen);
        for (const cap of [2, 3]) {
          await page.evaluate((c) => Module._holdout_set_pixel_ratio_cap(c), cap);
          const ratio = Math.min(screen.deviceScaleFactor, cap);
          const w = Math.round(screen.width * ratio), h = Math.round(screen.height * ratio);
          // The game lays the next frame out on the new canvas.
          await page.waitForFunction((cw) => document.getElementById('canvas').width === cw, { timeout: 10000 }, w);
          const before = (await page.evaluate(() => window.holdout.state())).frame;
          await page.waitForFunction((f) => window.holdout.state().frame > f + 2, { timeout: 10000 }, before);
          const canvas = await canvasOf(page);
          assert.deepEqual(canvas, { width: w, height: h, box: [0, 0, screen.width, screen.height], cap }, `cap ${cap}`);
          const state = await page.evaluate(() => window.holdout.state());
          const scale = state.objects.find((o) => o.path === 'Canvas').scale[0];
          assert.ok(Math.abs(scale - Math.min(w / 1280, h / 720)) < 1e-3, `canvas scale ${scale} on ${w}x${h}`);
          const shown = hud(state);
          assert.ok(shown.length >= 3, JSON.stringify(shown));
          for (const p of shown)
            assert.ok(p.l >= -0.01 && p.b >= -0.01 && p.r <= w + 0.01 && p.t <= h + 0.01, `${p.path} at ${JSON.stringify(p)} on ${w}x${h}`);
        }
        await page.evaluate(() => Module._holdout_set_pixel_ratio_cap(2));
      });
    }

    await t.test('the picture for the README: a phone at ratio 3', async () => {
      await page.setViewport(screens[0]);
      await page.evaluate(() => Module._holdout_set_pixel_ratio_cap(3));
      await page.waitForFunction(() => document.getElementById('canvas').width === 2532, { timeout: 10000 });
      await sleep(1000);
      const shot = process.env.HOLDOUT_DOCS_SCREENSHOT === '1' ? join(root, 'docs', 'screenshot-phone.png')
        : join(root, 'build', 'web-test-phone.png');
      const png = await page.screenshot({ path: shot });
      assert.equal(png.readUInt32BE(16), 2532);
      assert.equal(png.readUInt32BE(20), 1170);
      await page.evaluate(() => Module._holdout_set_pixel_ratio_cap(2));
    });
    assert.deepEqual(log.filter((l) => /page error/.test(l)), []);
  });

test('once loaded, the game starts again with the network cut', { skip, timeout: 300000 }, async (t) => {
  const server = await serve(site);
  t.after(() => server.close());
  const { page, log } = await launchPage(t);
  await page.setViewport(viewport);
  const url = `http://127.0.0.1:${server.address().port}/`;
  await page.goto(url);
  await playing(page);

  await t.test('the manifest, its icons and the worker are served as what they are', async () => {
    const types = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const out = { manifest: [manifest.name, manifest.display, manifest.orientation, manifest.theme_color] };
      for (const name of ['manifest.webmanifest', 'sw.js', ...manifest.icons.map((i) => i.src)]) {
        const r = await fetch(name);
        out[name] = [r.status, r.headers.get('content-type')];
      }
      return out;
    });
    assert.deepEqual(types, {
      manifest: ['holdout', 'fullscreen', 'landscape', '#141a22'],
      'manifest.webmanifest': [200, 'application/manifest+json'],
      'sw.js': [200, 'text/javascript; charset=utf-8'],
      'icon-192.png': [200, 'image/png'],
      'icon-512.png': [200, 'image/png'],
      'icon-maskable-512.png': [200, 'image/png'],
    });
  });

  await t.test('a reload with the network cut starts the game from the kept files', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const kept = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('holdout-')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    });
    for (const name of ['/index.html', '/index.js', '/index.wasm', '/index.data']) assert.ok(kept.includes(name), kept.join(' '));
    await page.setOfflineMode(true);
    t.after(() => page.setOfflineMode(false));
    const fromWorker = [];
    page.on('response', (r) => fromWorker.push([new URL(r.url()).pathname, r.fromServiceWorker()]));
    await page.reload();
    const state = await playing(page, 30);
    assert.ok(player(state), 'the city is playing');
    for (const name of ['/', '/index.js', '/index.wasm', '/index.data']) {
      const seen = fromWorker.find(([p]) => p === name);
      assert.ok(seen && seen[1], `${name}: ${JSON.stringify(seen)}`);
    }
    // The network is cut indeed: the server cannot be reached from the page.
    await assert.rejects(page.evaluate((u) => fetch(u + 'not-kept.txt', { cache: 'no-store' }).then((r) => r.status), url));
  });
  assert.deepEqual(log.filter((l) => /page error|offline play/.test(l)), []);
});

test('a new build takes the old one\'s place at the next visit, and a page keeps its own build',
  { skip, timeout: 300000 }, async (t) => {
    // The build served from a copy, so that the test can make a "new build" of it.
    const copy = mkdtempSync(join(tmpdir(), 'holdout-site-'));
    t.after(() => rmSync(copy, { recursive: true, force: true }));
    cpSync(site, copy, { recursive: true });
    const server = await serve(copy);
    t.after(() => server.close());
    const { browser, page: first } = await launchPage(t);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const kept = (page) => page.evaluate(() => caches.keys());
    const marked = (page) => page.evaluate(() => !!document.querySelector('meta[name=another-build]'));
    await first.setViewport(viewport);
    await first.goto(url);
    await playing(first);
    await first.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const [old] = await kept(first);
    assert.match(old, /^holdout-[0-9a-f]{16}$/);

    const html = join(copy, 'index.html'), original = readFileSync(html, 'utf8');
    rmSync(html + '.gz', { force: true });
    rmSync(html + '.br', { force: true });
    const files = Object.keys(JSON.parse(/const FILES = (\{[^}]*\});/.exec(readFileSync(join(copy, 'sw.js'), 'utf8'))[1]));
    const writeWorker = () => execFileSync(process.execPath,
      [join(root, 'tools', 'offline.mjs'), copy, join(root, 'src', 'web', 'sw.js'), ...files]);
    const newPage = original.replace('<title>', '<meta name="another-build" content="1">\n<title>');

    // A worker that lists a page the server does not have (a build copied half way) is not
    // installed: the old one stays in charge, with its files.
    writeFileSync(html, newPage);
    writeWorker();
    writeFileSync(html, original);
    const outcome = await first.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update().catch(() => {});
      for (let i = 0; i < 300 && (reg.installing || reg.waiting); ++i) {
        if (reg.waiting) return 'installed';
        await new Promise((r) => setTimeout(r, 100));
      }
      return reg.waiting ? 'installed' : 'refused';
    });
    assert.equal(outcome, 'refused');
    assert.deepEqual(await kept(first), [old]);

    // The new build: another page, and the worker that lists it.
    writeFileSync(html, newPage);
    writeWorker();

    // A second page while the first is open is still the old build, all of it.
    const second = await browser.newPage();
    await second.setViewport(viewport);
    await second.goto(url);
    await playing(second);
    assert.equal(await marked(second), false);
    await second.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      for (let i = 0; i < 300 && !reg.waiting; ++i) await new Promise((r) => setTimeout(r, 100));
      if (!reg.waiting) throw new Error('the new worker did not install');
    });
    assert.equal(await marked(second), false);

    // Every page of the old build closed: the next visit is the new build, and the old files are gone.
    await first.close();
    await second.close();
    const third = await browser.newPage();
    await third.setViewport(viewport);
    await third.goto(url);
    await playing(third);
    assert.equal(await marked(third), true);
    const now = await kept(third);
    assert.equal(now.length, 1, now.join(' '));
    assert.notEqual(now[0], old);
  });
