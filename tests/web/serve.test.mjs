// tools/serve.mjs run as its own process over a folder made for the test: hostile requests sent raw
// over a socket each get their status and leave it answering; a file's .br or .gz is sent as the
// request's Accept-Encoding allows; HEAD has no body; a large file is streamed as the client reads.
// Needs only node.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, truncateSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

const serveUrl = pathToFileURL(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'serve.mjs')).href;
const big = 32 << 20;
const script = 'const f = () => 1;\n'.repeat(400);

let temp, server, port;

// The server in a child process, so that a request that ended it would show; it tells its port and,
// when asked, its resident memory.
function start(dir) {
  const code = `import { serve } from ${JSON.stringify(serveUrl)};
    const server = await serve(${JSON.stringify(dir)});
    process.on('message', () => process.send({ rss: process.memoryUsage().rss }));
    process.send({ port: server.address().port });`;
  const child = spawn(process.execPath, ['--input-type=module', '-e', code], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
  return new Promise((ok, fail) => {
    child.once('message', (m) => ok({ child, port: m.port }));
    child.once('exit', (code) => fail(new Error(`the server ended (${code}) before it listened`)));
  });
}

const rss = () => new Promise((ok) => {
  server.once('message', (m) => ok(m.rss));
  server.send('rss');
});

// Sends `bytes` as they are and reads the answer to its end: { status, headers, body }.
function raw(bytes) {
  return new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', fail);
    socket.on('end', () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf('\r\n\r\n');
      const head = all.subarray(0, split < 0 ? all.length : split).toString('latin1').split('\r\n');
      const headers = Object.fromEntries(head.slice(1).map((l) => {
        const colon = l.indexOf(':');
        return [l.slice(0, colon).toLowerCase(), l.slice(colon + 1).trim()];
      }));
      ok({ status: Number(head[0].split(' ')[1]), headers, body: split < 0 ? Buffer.alloc(0) : all.subarray(split + 4) });
    });
    socket.write(Buffer.from(bytes, 'latin1'));
  });
}

const get = (target, method = 'GET', extra = '') =>
  raw(`${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\n${extra}Connection: close\r\n\r\n`);

// A GET through node's client (which decodes nothing) with the given Accept-Encoding.
function fetchEncoded(path, acceptEncoding, method = 'GET') {
  return new Promise((ok, fail) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

before(async () => {
  temp = mkdtempSync(join(tmpdir(), 'holdout-serve-'));
  const site = join(temp, 'site');
  mkdirSync(join(site, 'sub'), { recursive: true });
  mkdirSync(join(site, '.hidden'));
  mkdirSync(join(temp, 'outdir'));
  writeFileSync(join(temp, 'outside.txt'), 'outside the folder\n');
  writeFileSync(join(temp, 'outdir', 'file.txt'), 'outside the folder too\n');
  writeFileSync(join(site, 'file.txt'), 'served\n');
  writeFileSync(join(site, 'index.html'), '<!doctype html>\n');
  writeFileSync(join(site, 'sub', 'page.txt'), 'below\n');
  writeFileSync(join(site, 'sub', '.env'), 'hidden\n');
  writeFileSync(join(site, '.secret'), 'hidden\n');
  writeFileSync(join(site, '.hidden', 'file.txt'), 'hidden\n');
  writeFileSync(join(site, 'empty.txt'), '');
  symlinkSync(join(temp, 'outside.txt'), join(site, 'out-link.txt'));
  symlinkSync('file.txt', join(site, 'in-link.txt'));
  symlinkSync(join(temp, 'outdir'), join(site, 'out-dir'));
  symlinkSync('sub', join(site, 'in-dir'));
  // Sparse: large to read, nothing on the disk.
  writeFileSync(join(site, 'big.data'), '');
  truncateSync(join(site, 'big.data'), big);
  writeFileSync(join(site, 'page.js'), script);
  writeFileSync(join(site, 'page.js.gz'), gzipSync(script));
  writeFileSync(join(site, 'page.js.br'), brotliCompressSync(script));
  writeFileSync(join(site, 'gz-only.js'), script);
  writeFileSync(join(site, 'gz-only.js.gz'), gzipSync(script));
  // A .gz older than its file is left from an earlier build.
  writeFileSync(join(site, 'stale.js'), script);
  writeFileSync(join(site, 'stale.js.gz'), gzipSync('old'));
  utimesSync(join(site, 'stale.js.gz'), new Date(2000, 0, 1), new Date(2000, 0, 1));
  ({ child: server, port } = await start(site));
});

after(() => {
  server?.kill();
  if (temp) rmSync(temp, { recursive: true, force: true });
});

test('each hostile request gets its status and the server goes on answering', async () => {
  const line = (target, method = 'GET') => `${method} ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`;
  const cases = [
    // Targets that are no path of the folder.
    [line('/%'), 400], [line('/%zz'), 400], [line('/%c0%ae'), 400], [line('/%ff'), 400],
    [line('/file.txt%00'), 400], [line('/a\0b'), 400], [line('http://[/'), 400],
    [line('http://127.0.0.1/file.txt'), 400], [line('*'), 400], [line('/a b'), 400],
    ['GARBAGE\r\n\r\n', 400], [line('/').replace('HTTP/1.1', 'HTTP/9.9'), 400],
    [`GET / HTTP/1.1\r\nHost: x\r\nX-Long: ${'a'.repeat(100000)}\r\n\r\n`, 431],
    // Methods.
    [line('/file.txt', 'POST'), 405], [line('/file.txt', 'PUT'), 405], [line('/file.txt', 'DELETE'), 405],
    [line('*', 'OPTIONS'), 405],
    // Out of the folder, through links, to dot-files.
    [line('/../outside.txt'), 403], [line('/sub/../../outside.txt'), 403], [line('/%2e%2e/outside.txt'), 403],
    [line('/..%2foutside.txt'), 403], [line('/..\\outside.txt'), 403], [line('/out-link.txt'), 403],
    [line('/in-link.txt'), 403], [line('/out-dir/file.txt'), 403], [line('/in-dir/page.txt'), 403],
    [line('/.secret'), 403], [line('/.hidden/file.txt'), 403], [line('/sub/.env'), 403], [line('/sub/./page.txt'), 403],
    // What is not there.
    [line('/missing.txt'), 404], [line('/sub'), 404], [line('/sub/'), 404], [line('/file.txt/x'), 404],
  ];
  for (const [bytes, status] of cases) {
    const answer = await raw(bytes);
    assert.equal(answer.status, status, JSON.stringify(bytes.slice(0, 60)));
  }

  // A client that goes away in the middle of a large file, or of its own request.
  await new Promise((ok) => {
    const socket = connect(port, '127.0.0.1', () => socket.write('GET /big.data HTTP/1.1\r\nHost: x\r\n\r\n'));
    socket.once('data', () => { socket.destroy(); ok(); });
  });
  await new Promise((ok) => {
    const socket = connect(port, '127.0.0.1', () => socket.end('GET /file.txt HTTP/1.1\r\nHo'));
    socket.on('close', ok).on('error', ok).resume();
  });

  const plain = await get('/file.txt?v=1');
  assert.equal(plain.status, 200);
  assert.equal(plain.body.toString(), 'served\n');
  assert.equal(plain.headers['content-type'], 'text/plain; charset=utf-8');
  assert.equal((await get('/')).body.toString(), '<!doctype html>\n');
  assert.equal((await get('/sub/page.txt')).body.toString(), 'below\n');
  assert.equal(server.exitCode, null, 'the server is still running');
});

test('a file is sent as br, gzip or itself as the request accepts', async () => {
  const cases = [
    ['br, gzip', 'br'], ['gzip, deflate, br', 'br'], ['*', 'br'], ['gzip', 'gzip'], ['GZip', 'gzip'],
    ['br;q=0.5, gzip', 'gzip'], ['br;q=0, *', 'gzip'], ['br;q=0, gzip;q=0', undefined],
    ['identity', undefined], ['deflate', undefined], ['', undefined], [undefined, undefined],
  ];
  const decode = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (b) => b };
  for (const [accept, encoding] of cases) {
    const res = await fetchEncoded('/page.js', accept);
    const what = `Accept-Encoding: ${accept}`;
    assert.equal(res.status, 200, what);
    assert.equal(res.headers['content-encoding'], encoding, what);
    assert.equal(res.headers['content-type'], 'text/javascript; charset=utf-8', what);
    assert.match(res.headers.vary, /accept-encoding/i, what);
    assert.equal(Number(res.headers['content-length']), res.body.length, what);
    assert.equal(decode[encoding](res.body).toString(), script, what);
  }
  // Only a .gz beside it; a .gz older than the file.
  assert.equal((await fetchEncoded('/gz-only.js', 'br, gzip')).headers['content-encoding'], 'gzip');
  const stale = await fetchEncoded('/stale.js', 'gzip');
  assert.equal(stale.headers['content-encoding'], undefined);
  assert.equal(stale.body.toString(), script);
});

test('HEAD tells what GET would send, without the body', async () => {
  for (const [accept, encoding] of [['br', 'br'], ['gzip', 'gzip'], [undefined, undefined]]) {
    const full = await fetchEncoded('/page.js', accept);
    const head = await get('/page.js', 'HEAD', accept ? `Accept-Encoding: ${accept}\r\n` : '');
    assert.equal(head.status, 200);
    assert.equal(head.headers['content-encoding'], encoding);
    assert.equal(head.headers['content-length'], String(full.body.length));
    assert.equal(head.body.length, 0);
  }
  const empty = await get('/empty.txt');
  assert.equal(empty.status, 200);
  assert.equal(empty.headers['content-length'], '0');
});

test('a large file is streamed: clients that read nothing do not make the server hold it', async () => {
  const baseline = await rss();
  // Each client takes its first chunk (the answer has begun) and then reads no more.
  const clients = await Promise.all(Array.from({ length: 8 }, () => new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1', () => socket.write('GET /big.data HTTP/1.1\r\nHost: x\r\n\r\n'));
    socket.on('error', fail);
    socket.once('readable', () => ok(socket));
  })));
  // A server that read the file whole has it in memory once per client by now; one that reads on
  // regardless of the client would get there while it is watched.
  let peak = 0;
  for (let i = 0; i < 20; ++i) {
    peak = Math.max(peak, await rss());
    await new Promise((ok) => setTimeout(ok, 25));
  }
  assert.ok(peak - baseline < big, `the server grew by ${((peak - baseline) / 2 ** 20).toFixed(1)} MB`);

  // Read to its end, the answer is the whole file.
  const [first, ...rest] = clients;
  for (const c of rest) c.destroy();
  const received = await new Promise((ok, fail) => {
    let n = 0;
    first.on('data', (c) => {
      n += c.length;
      if (n >= big) ok(n);
    });
    first.on('error', fail);
    first.on('end', () => ok(n));
  });
  first.destroy();
  // The headers come first: at least the file, and no more than one head's worth beyond it.
  assert.ok(received >= big && received < big + 1024, `received ${received} bytes`);
});
