// The page's service worker: it keeps the game's files, so that a second visit starts the game
// without the network. The build writes the list of files with their SHA-256 digests (FILES) and the
// version (VERSION, a digest of that list) at the top of this file (tools/offline.mjs): every build
// that changes a file is a new worker with a cache of its own.
//
// A page is served by one worker for as long as it is open, so it never gets files of two builds;
// a new worker fills its cache while the old one goes on serving, takes over when no page of the old
// one is open any more (the next visit), and then drops the old cache. Its install fails, leaving
// the old worker in charge, unless every file it fetched is the one its list names.

const CACHE = 'holdout-' + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file as this build wrote it: the browser's own copy when it is that one, else the server's.
async function fetchExact(name, digest) {
  for (const cache of ['force-cache', 'no-store']) {
    const res = await fetch(name, { cache });
    if (!res.ok) throw new Error(`${name}: ${res.status}`);
    const body = await res.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) === digest)
      return new Response(body, { headers: { 'Content-Type': res.headers.get('Content-Type') || '' } });
  }
  throw new Error(`${name} on the server is not the one of build ${VERSION}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      const cache = await caches.open(CACHE);
      for (const [name, digest] of Object.entries(FILES)) await cache.put(name, await fetchExact(name, digest));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('holdout-') && key !== CACHE) await caches.delete(key);
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url), scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.hasOwn(FILES, name)) return;
  event.respondWith((async () => {
    const kept = await caches.open(CACHE).then((c) => c.match(name));
    return kept || fetch(req);
  })());
});
