#!/usr/bin/env node
/* Writes ../favicon.ico: a rounded dark square with two crossing lines and
 * a transfer station, at 16 and 32 pixels. Run: node make-favicon.js */
'use strict';
const fs = require('fs');
const path = require('path');

const BG = [31, 42, 58], RED = [229, 57, 53], BLUE = [30, 136, 229], WHITE = [255, 255, 255], BLACK = [20, 20, 20];

function distToSegment(px, py, ax, ay, bx, by) {
  const dx = bx - ax, dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

/* Colour of a point in a 1×1 unit square, or null outside the icon. */
function shade(u, v) {
  const r = 0.2;
  const cx = Math.min(Math.max(u, r), 1 - r), cy = Math.min(Math.max(v, r), 1 - r);
  if (Math.hypot(u - cx, v - cy) > r) return null;
  let c = BG;
  if (distToSegment(u, v, 0.12, 0.72, 0.88, 0.72) < 0.075) c = BLUE;
  if (distToSegment(u, v, 0.25, 0.12, 0.5, 0.42) < 0.075 || distToSegment(u, v, 0.5, 0.42, 0.5, 0.9) < 0.075) c = RED;
  const d = Math.hypot(u - 0.5, v - 0.72);
  if (d < 0.16) c = BLACK;
  if (d < 0.11) c = WHITE;
  return c;
}

function render(size) {
  const n = 4;
  const px = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < n; sy++) for (let sx = 0; sx < n; sx++) {
        const c = shade((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size);
        if (c) { r += c[0]; g += c[1]; b += c[2]; a++; }
      }
      const row = size - 1 - y; // bottom-up rows
      const o = (row * size + x) * 4;
      if (a) { px[o] = Math.round(b / a); px[o + 1] = Math.round(g / a); px[o + 2] = Math.round(r / a); }
      px[o + 3] = Math.round(255 * a / (n * n));
    }
  }
  const header = Buffer.alloc(40);
  header.writeUInt32LE(40, 0);
  header.writeInt32LE(size, 4);
  header.writeInt32LE(size * 2, 8);
  header.writeUInt16LE(1, 12);
  header.writeUInt16LE(32, 14);
  header.writeUInt32LE(px.length, 20);
  const maskRow = Math.ceil(size / 32) * 4;
  return Buffer.concat([header, px, Buffer.alloc(maskRow * size)]);
}

const sizes = [16, 32];
const images = sizes.map(render);
const dir = Buffer.alloc(6 + 16 * sizes.length);
dir.writeUInt16LE(0, 0);
dir.writeUInt16LE(1, 2);
dir.writeUInt16LE(sizes.length, 4);
let offset = dir.length;
sizes.forEach((s, i) => {
  const e = 6 + 16 * i;
  dir.writeUInt8(s, e);
  dir.writeUInt8(s, e + 1);
  dir.writeUInt16LE(1, e + 4);
  dir.writeUInt16LE(32, e + 6);
  dir.writeUInt32LE(images[i].length, e + 8);
  dir.writeUInt32LE(offset, e + 12);
  offset += images[i].length;
});
fs.writeFileSync(path.join(__dirname, '..', 'favicon.ico'), Buffer.concat([dir, ...images]));
