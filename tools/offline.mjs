// Writes the page's service worker, SITE/sw.js: the worker's source (src/web/sw.js) after the list
// of the files it keeps, each with its SHA-256 digest, and the build's version, a digest of that list.
//   node tools/offline.mjs SITE WORKER_SOURCE FILE...
import { createHash } from 'node:crypto';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [site, source, ...names] = process.argv.slice(2);
if (!site || !source || names.length === 0) {
  console.error('usage: node tools/offline.mjs SITE WORKER_SOURCE FILE...');
  process.exit(2);
}
const files = {};
for (const name of names) {
  try {
    files[name] = createHash('sha256').update(readFileSync(join(site, name))).digest('hex');
  } catch (e) {
    console.error(`holdout: ${join(site, name)}: ${e.message}`);
    process.exit(1);
  }
}
const version = createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
const out = join(site, 'sw.js');
writeFileSync(out + '.part', `// Written by tools/offline.mjs for this build.\nconst VERSION = '${version}';\n` +
  `const FILES = ${JSON.stringify(files, null, 2)};\n\n${readFileSync(source, 'utf8')}`);
renameSync(out + '.part', out);
