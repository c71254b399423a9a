// A static file server for the browser build, on the loopback address only.
//   node tools/serve.mjs DIR [PORT]     (PORT 0 or none: any free port)
// Prints "holdout: http://127.0.0.1:PORT/" once it listens. Also imported by the browser test.
//
// Every request is answered or refused, and none can stop the server: a bad target is 400, a method
// other than GET or HEAD 405; a path that leaves the folder, passes through a symbolic link or names a
// dot-file is 403. Files are streamed, and a file's .br or .gz beside it (written by the browser build)
// is sent in its place when the request accepts that encoding.
import { createServer } from 'node:http';
import { constants, realpathSync } from 'node:fs';
import { lstat, open, readlink, realpath } from 'node:fs/promises';
import { extname, join, resolve } from 'node:path';
import { pipeline } from 'node:stream';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

// Best first; each is used only where the request accepts it.
const encodings = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz' }];

class Refusal extends Error {
  constructor(status) {
    super(String(status));
    this.status = status;
  }
}

// The path's segments, decoded, or a refusal. Only the origin form ("/a/b?q") is taken.
function segmentsOf(target) {
  if (typeof target !== 'string' || !target.startsWith('/')) throw new Refusal(400);
  const end = target.search(/[?#]/);
  let path;
  try {
    path = decodeURIComponent(end < 0 ? target : target.slice(0, end));
  } catch {
    throw new Refusal(400);
  }
  if (path.includes('\0')) throw new Refusal(400);
  const segments = path.split('/').filter((s) => s !== '');
  // ".", ".." and every dot-file or dot-folder.
  if (segments.some((s) => s.startsWith('.'))) throw new Refusal(403);
  if (path.endsWith('/')) segments.push('index.html');
  return segments;
}

// The q-value the Accept-Encoding header gives `name` (0 when it names neither it nor "*").
function accepted(header, name) {
  let star = 0;
  for (const part of String(header || '').split(',')) {
    const [token, ...params] = part.split(';').map((s) => s.trim().toLowerCase());
    const q = params.find((p) => p.startsWith('q='));
    const value = q === undefined ? 1 : Number(q.slice(2));
    const weight = Number.isFinite(value) ? value : 0;
    if (token === name) return weight;
    if (token === '*') star = weight;
  }
  return star;
}

// Opens `file` (which the walk has shown to be no link) without following a link put in its place
// since, and checks that what was opened is that very path under the folder: a folder on the way
// swapped for a link in the meantime is caught here. Returns the handle and its stat, or null.
async function openExact(file) {
  let handle;
  try {
    handle = await open(file, constants.O_RDONLY | (constants.O_NOFOLLOW ?? 0) | (constants.O_NONBLOCK ?? 0));
  } catch (e) {
    if (e.code === 'ELOOP' || e.code === 'EMLINK') throw new Refusal(403);
    return null;
  }
  try {
    const stat = await handle.stat();
    if (!stat.isFile()) throw new Refusal(stat.isDirectory() ? 404 : 403);
    let opened;
    try {
      opened = await readlink(`/proc/self/fd/${handle.fd}`);
    } catch {
      opened = await realpath(file); // no /proc: the path as it is now
    }
    if (opened !== file) throw new Refusal(403);
    return { handle, stat };
  } catch (e) {
    await handle.close();
    throw e;
  }
}

// The file the segments name under `root`, every step checked with lstat: no step is a link.
async function find(root, segments) {
  let path = root;
  for (const [i, segment] of segments.entries()) {
    path = join(path, segment);
    let stat;
    try {
      stat = await lstat(path);
    } catch {
      throw new Refusal(404);
    }
    if (stat.isSymbolicLink()) throw new Refusal(403);
    if (i < segments.length - 1 && !stat.isDirectory()) throw new Refusal(404);
  }
  const found = await openExact(path);
  if (!found) throw new Refusal(404);
  return { path, ...found };
}

// The precompressed file beside `plain` for the best encoding the request accepts, if one is there
// and is no older than the file itself (an old one left from an earlier build is not sent).
async function variant(req, plain) {
  const header = req.headers['accept-encoding'];
  if (!header) return null;
  const wanted = encodings.filter((e) => accepted(header, e.name) > 0)
    .sort((a, b) => accepted(header, b.name) - accepted(header, a.name));
  for (const e of wanted) {
    let found;
    try {
      found = await openExact(plain.path + e.suffix);
    } catch {
      found = null;
    }
    if (!found) continue;
    if (found.stat.mtimeMs >= plain.stat.mtimeMs) return { ...found, encoding: e.name };
    await found.handle.close();
  }
  return null;
}

async function answer(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Length': 0 }).end();
    return;
  }
  const plain = await find(root, segmentsOf(req.url));
  let sent;
  try {
    sent = (await variant(req, plain)) || plain;
  } catch {
    sent = plain;
  }
  if (sent !== plain) await plain.handle.close();
  const headers = {
    'Content-Type': types[extname(plain.path)] || 'application/octet-stream',
    'Content-Length': sent.stat.size,
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
  res.writeHead(200, headers);
  if (req.method === 'HEAD' || sent.stat.size === 0) {
    await sent.handle.close();
    res.end();
    return;
  }
  // Read as the client takes it; the stream closes the file when the answer ends or the client goes
  // away. The read stops at the size announced, should the file grow meanwhile.
  pipeline(sent.handle.createReadStream({ start: 0, end: sent.stat.size - 1 }), res, (err) => {
    if (err) res.destroy();
  });
}

function refuse(res, status) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  res.writeHead(status, { 'Content-Length': 0, Connection: 'close' }).end();
}

export function serve(dir, port = 0) {
  let root;
  try {
    root = realpathSync(dir);
  } catch {
    root = resolve(dir); // not there (yet): every request is 404
  }
  // Sockets with an answer under way: a parse error there cannot get a status line of its own.
  const answering = new Set();
  const server = createServer((req, res) => {
    const socket = req.socket;
    answering.add(socket);
    res.once('close', () => answering.delete(socket));
    answer(root, req, res).catch((e) => refuse(res, e instanceof Refusal ? e.status : 500));
  });
  // A request the parser rejects (a NUL or a space in the target, a bad method or version, headers
  // too large) gets its status here; a socket that is gone is simply closed.
  server.on('clientError', (err, socket) => {
    const [status, text] = err.code === 'HPE_HEADER_OVERFLOW' ? [431, 'Request Header Fields Too Large']
      : err.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? [408, 'Request Timeout'] : [400, 'Bad Request'];
    if (socket.writable && err.code !== 'ECONNRESET' && !answering.has(socket)) {
      socket.end(`HTTP/1.1 ${status} ${text}\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`,
        () => socket.destroy());
    } else {
      socket.destroy();
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      // Once it listens, an error of its own (out of file handles, say) is told and the server goes on.
      server.off('error', fail);
      server.on('error', (e) => console.error(`holdout: serve: ${e.message}`));
      ok(server);
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const server = await serve(process.argv[2] || '.', Number(process.argv[3] || 0));
  console.log(`holdout: http://127.0.0.1:${server.address().port}/`);
}
