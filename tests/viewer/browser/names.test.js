'use strict';
/* Arranged names agree in the browser: the sample town without its text
 * settings is crowded (names on lines, labels on names); once the desktop
 * program has arranged its names, the viewer, which measures text itself,
 * draws no text on another text and none on a line. Needs the built program
 * in CORVETTA_BIN. */
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('../helpers.js');

const program = h.corvettaProgram();
const skip = program.missing ? 'names test skipped: ' + program.missing : false;
if (skip) console.log(skip);

let browser;
const cleanup = [];

test.before(async () => {
  browser = await h.launchBrowser();
});

test.after(async () => {
  if (browser) await browser.close();
  for (const dir of cleanup) fs.rmSync(dir, { recursive: true, force: true });
});

/* An empty table file with the columns of `file`. */
function emptied(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\r\n');
  const columns = lines[2].split(',').filter((c) => c !== '').length;
  return [lines[0], lines[1], lines[2], columns + ');', ''].join('\r\n');
}

/* The sample's project files with every name placement of its own taken away. */
function crowdedTown() {
  const dir = h.tempDir('corvetta-names-');
  cleanup.push(dir);
  for (const f of fs.readdirSync(h.SAMPLE_DIR)) {
    const from = path.join(h.SAMPLE_DIR, f);
    if (!fs.statSync(from).isFile()) continue;
    const bare = /^(lmisp_|lmimsp_)\d+\.ptf$/.test(f) || f === 'line_map_line_text_offset.ptf';
    fs.writeFileSync(path.join(dir, f), bare ? emptied(from) : fs.readFileSync(from));
  }
  return dir;
}

/* The texts (turned boxes) and line strokes of the map shown, in map pixels, as the viewer
 * placed and measured them. */
async function drawing(page) {
  return page.$$eval('#camera svg.map-drawing', ([svg]) => {
    const corners = (el, x, y, w, hgt) => {
      const m = el.transform.baseVal.consolidate();
      const pt = (px, py) => (m ? { x: m.matrix.a * px + m.matrix.c * py + m.matrix.e,
        y: m.matrix.b * px + m.matrix.d * py + m.matrix.f } : { x: px, y: py });
      return [pt(x, y), pt(x + w, y), pt(x + w, y + hgt), pt(x, y + hgt)];
    };
    const texts = [...svg.querySelectorAll('text.station-name')].map((t) => {
      const b = t.getBBox();
      return { text: t.textContent, box: corners(t, b.x, b.y, b.width, b.height) };
    });
    for (const label of svg.querySelectorAll('.line-label')) {
      const r = label.querySelector('rect');
      const x = Number(r.getAttribute('x')), y = Number(r.getAttribute('y'));
      texts.push({ text: 'label of line ' + label.getAttribute('data-line-id') + ' at its ' + label.getAttribute('data-end'),
        lineId: label.getAttribute('data-line-id'),
        box: [{ x, y }, { x: x + Number(r.getAttribute('width')), y },
          { x: x + Number(r.getAttribute('width')), y: y + Number(r.getAttribute('height')) },
          { x, y: y + Number(r.getAttribute('height')) }] });
    }
    const strokes = [];
    for (const p of svg.querySelectorAll('.line-path')) {
      const width = Number(p.getAttribute('stroke-width'));
      let last = null;
      for (const [, cmd, x, y] of p.getAttribute('d').matchAll(/([ML])(-?[\d.]+) (-?[\d.]+)/g)) {
        const at = { x: Number(x) + 0.5, y: Number(y) + 0.5 }; // the lines are drawn half a pixel on
        if (cmd === 'L' && last) strokes.push({ line: p.getAttribute('data-line-id'), a: last, b: at, r: width / 2 });
        last = at;
      }
    }
    return { texts, strokes };
  });
}

function cross(o, a, b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
function pointSegment(p, a, b) {
  const dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  const t = len > 0 ? Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len)) : 0;
  return Math.hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}
function segmentsCross(a, b, c, d) {
  return cross(c, d, a) * cross(c, d, b) < 0 && cross(a, b, c) * cross(a, b, d) < 0;
}
function inside(poly, p) {
  const s = poly.map((q, i) => cross(q, poly[(i + 1) % 4], p));
  return s.every((v) => v >= 0) || s.every((v) => v <= 0);
}
function edges(poly) { return poly.map((p, i) => [p, poly[(i + 1) % poly.length]]); }
/* The gap between a box and a segment (0 when they meet). */
function boxSegment(poly, a, b) {
  if (inside(poly, a) || inside(poly, b)) return 0;
  let d = Infinity;
  for (const [p, q] of edges(poly)) {
    if (segmentsCross(p, q, a, b)) return 0;
    d = Math.min(d, pointSegment(a, p, q), pointSegment(b, p, q), pointSegment(p, a, b));
  }
  return d;
}
/* A line label stands flush with its line's end and may cover the line's round end there,
 * as the desktop program allows: of its own line, the stroke that ends at the label counts
 * only from r + 3 pixels (the pen's half width, the 2-pixel clearance and the half pixel the
 * pen runs on) away from that end. */
function awayFromLabel(text, s) {
  if (!text.lineId || text.lineId !== s.line) return s;
  const keep = s.r + 3;
  const trim = (from, to) => {
    const len = Math.hypot(to.x - from.x, to.y - from.y);
    if (len <= keep) return null;
    return { x: from.x + (to.x - from.x) * keep / len, y: from.y + (to.y - from.y) * keep / len };
  };
  const touches = (p) => boxSegment(text.box, p, p) <= s.r + 1;
  let a = s.a, b = s.b;
  if (touches(a)) a = trim(a, b);
  if (a && touches(b)) b = trim(b, a);
  return a && b ? Object.assign({}, s, { a, b }) : null;
}
function boxesMeet(p, q) {
  if (inside(p, q[0]) || inside(q, p[0])) return true;
  return edges(p).some(([a, b]) => edges(q).some(([c, d]) => segmentsCross(a, b, c, d)));
}

test('names arranged by the desktop program touch nothing in the viewer', { skip }, async () => {
  const town = crowdedTown();
  const project = path.join(town, 'SampleTown.ppr');
  const before = require('child_process').spawnSync(program.bin,
    ['arrange-names', project, '--map', 'Town map', '--report'],
    { env: Object.assign({}, process.env, { QT_QPA_PLATFORM: 'offscreen' }), encoding: 'utf8' });
  assert.equal(before.status, 1, 'the town without its settings is crowded');
  assert.ok(before.stdout.split('\n').length > 10, before.stdout);
  for (const map of ['Town map', 'Inner city']) {
    const r = h.runCorvetta(program.bin, ['arrange-names', project, '--map', map]);
    assert.match(r.stdout, /Now no name collides with anything\./);
  }

  const query = '?publicsql_path=' + encodeURIComponent(h.folderUrl(town));
  const { page, dialogs, errors } = await h.openViewer(browser.context, h.pageUrl(h.makeViewerOnly(), query),
    { width: 1280, height: 800 });
  for (const mapId of ['1', '2']) {
    await page.selectOption('#map-select', mapId);
    const { texts, strokes } = await drawing(page);
    assert.ok(texts.length > 8 && strokes.length > 5, 'map ' + mapId + ' is drawn');
    for (let i = 0; i < texts.length; ++i) {
      for (let j = i + 1; j < texts.length; ++j)
        assert.ok(!boxesMeet(texts[i].box, texts[j].box), texts[i].text + ' on ' + texts[j].text);
      for (const stroke of strokes) {
        const s = awayFromLabel(texts[i], stroke);
        if (s) assert.ok(boxSegment(texts[i].box, s.a, s.b) > s.r, texts[i].text + ' on line ' + s.line);
      }
    }
  }
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  await page.close();
});
