// Draws the page's icons (the favicon's picture: the survivor inside a ring of fence posts, at night)
// as PNG files, for the web app manifest:
//   node tools/icons.mjs DIR     writes DIR/icon-192.png, DIR/icon-512.png and DIR/icon-maskable-512.png
// The shapes are those of src/web/favicon.svg, in its 64-unit square; each pixel is the average of
// 4 x 4 samples. A maskable icon fills its square and keeps the picture inside the middle 80 %.
import { writeFileSync, renameSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const night = [0x14, 0x1a, 0x22], wood = [0x8a, 0x5a, 0x2b], survivor = [0xe8, 0xb3, 0x3a];

// The colour at (x, y) in favicon units, or null outside the picture. `full`: no rounded corners.
function colourAt(x, y, full) {
  const inside = (cx, cy, r) => (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
  if (inside(32, 32, 8) || inside(32, 23, 3)) return survivor;
  // The ring: radius 21, 6 wide, dashes of 7.2 along it with gaps of 4, from the right going round
  // the way the SVG draws a circle.
  const d = Math.hypot(x - 32, y - 32);
  if (Math.abs(d - 21) <= 3) {
    let a = Math.atan2(y - 32, x - 32);
    if (a < 0) a += 2 * Math.PI;
    if ((a * 21) % 11.2 < 7.2) return wood;
  }
  if (full) return night;
  // The rounded square: corners of radius 12.
  const qx = Math.max(12 - x, x - 52, 0), qy = Math.max(12 - y, y - 52, 0);
  return qx * qx + qy * qy <= 144 ? night : null;
}

function draw(size, maskable) {
  const px = Buffer.alloc(size * size * 4);
  const n = 4;
  // A maskable icon's picture is 80 % of the square, centred; the rest is the night colour.
  const span = maskable ? 0.8 : 1, offset = (1 - span) / 2;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < n; ++sy) {
        for (let sx = 0; sx < n; ++sx) {
          const u = ((x + (sx + 0.5) / n) / size - offset) / span * 64;
          const v = ((y + (sy + 0.5) / n) / size - offset) / span * 64;
          const c = maskable && (u < 0 || v < 0 || u > 64 || v > 64) ? night : colourAt(u, v, maskable);
          if (!c) continue;
          r += c[0]; g += c[1]; b += c[2]; ++a;
        }
      }
      const i = (y * size + x) * 4;
      if (a > 0) {
        px[i] = Math.round(r / a); px[i + 1] = Math.round(g / a); px[i + 2] = Math.round(b / a);
      }
      px[i + 3] = Math.round(255 * a / (n * n));
    }
  }
  return png(size, size, px);
}

const crcTable = Array.from({ length: 256 }, (_, k) => {
  let c = k;
  for (let i = 0; i < 8; ++i) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// RGBA, 8 bits a channel, each row after a filter byte of 0.
function png(width, height, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node tools/icons.mjs DIR');
  process.exit(2);
}
for (const [name, size, maskable] of [['icon-192.png', 192, false], ['icon-512.png', 512, false],
  ['icon-maskable-512.png', 512, true]]) {
  // Written beside and renamed, so that a server never sends half of one.
  const out = join(dir, name);
  writeFileSync(out + '.part', draw(size, maskable));
  renameSync(out + '.part', out);
}
