'use strict';
/* Publishing end to end: the desktop program exports the sample project as a
 * website, and the viewer opened from that folder shows what the desktop draws.
 * The export needs the built program in CORVETTA_BIN; without it those tests
 * are skipped. */
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('../helpers.js');

const program = h.corvettaProgram();
const skip = program.missing ? 'publishing test skipped: ' + program.missing : false;
if (skip) console.log(skip);

// Transfer stations of the sample as the desktop program classifies them; every
// other station of a map is a single one.
const TRANSFER_KINDS = {
  'Town map': {
    'Park Avenue': 'point', 'Central Station': 'point', Cathedral: 'point', 'Botanic Garden': 'point',
    Hospital: 'point', 'Market Square': 'parallel', 'Old Town': 'spread'
  },
  'Inner city': {
    'Park Avenue': 'point', 'Central Station': 'point', Cathedral: 'point', 'Botanic Garden': 'point',
    'Market Square': 'parallel', 'Old Town': 'spread'
  }
};

let browser;
let website;
let tables;
let sampleTables;
const cleanup = [];

/* What the exported table files say the viewer should show. */
function expectedFrom(dir) {
  const rows = (file) => h.tableRows(path.join(dir, file));
  const stationNames = new Map(rows('stations.ptf').map((r) => [r.ID, r.Station]));
  const lineNames = new Map(rows('lines.ptf').map((r) => [r.ID, r.Line]));
  const graphic = new Map(rows('line_graphic.ptf').map((r) => [r.LineID, r]));
  const mapPrefs = new Map(rows('line_map_prefs.ptf').map((r) => [r.LineMapID, r]));
  const mapLines = rows('line_map_lines.ptf');
  const lineStations = rows('line_stations.ptf')
    .sort((a, b) => a.LineID - b.LineID || a.LineStationNumber - b.LineStationNumber);
  const hex = (r, prefix) => '#' + [r[prefix + 'Red'], r[prefix + 'Green'], r[prefix + 'Blue']]
    .map((v) => Number(v).toString(16).padStart(2, '0')).join('');
  const maps = rows('line_maps.ptf').sort((a, b) => a.ID - b.ID).map((m) => {
    const prefs = mapPrefs.get(m.ID);
    const lines = mapLines.filter((r) => r.LineMapID === m.ID).map((r) => ({
      id: r.LineID,
      // The pen the desktop uses: the line's own colour on this map, else the map's
      // one colour for all lines, else the line's colour in the project.
      color: r.DefaultColor !== true ? hex(r, 'Color')
        : prefs.LineDefaultColor !== true ? hex(prefs, 'LineColor') : hex(graphic.get(r.LineID), 'Color')
    }));
    const stationIds = [...new Set(rows('lms_' + m.ID + '.ptf').map((r) => r.StationID))];
    const kinds = Object.fromEntries(stationIds.map((id) => {
      const name = stationNames.get(id);
      return [name, TRANSFER_KINDS[m.Name][name] || 'single'];
    }));
    return { id: m.ID, name: m.Name, lines, stationIds, kinds };
  });
  const stationsOfLine = (lineId) =>
    lineStations.filter((r) => r.LineID === lineId).map((r) => stationNames.get(r.StationID));
  return { stationNames, lineNames, maps, lineStations, stationsOfLine };
}

test.before(async () => {
  sampleTables = expectedFrom(h.SAMPLE_DIR);
  if (!skip) {
    website = h.tempDir('corvetta-website-');
    cleanup.push(website);
    h.runCorvetta(program.bin, ['website', path.join(h.SAMPLE_DIR, 'SampleTown.ppr'), website]);
    tables = expectedFrom(website);
  }
  browser = await h.launchBrowser();
});

test.after(async () => {
  if (browser) await browser.close();
  for (const dir of cleanup) fs.rmSync(dir, { recursive: true, force: true });
});

async function open(url) {
  const session = await h.openViewer(browser.context, url, { width: 1280, height: 800 });
  assert.equal(await session.page.getAttribute('#app', 'data-ready'), 'true');
  return session;
}

/* Checks the drawing of every map against the table files. */
async function assertMapsDrawn(page, tables) {
  assert.deepEqual(await page.locator('#map-select option').allTextContents(), ['Town map', 'Inner city']);
  for (const map of tables.maps) {
    await page.selectOption('#map-select', String(map.id));
    const paths = page.locator('#camera .line-path');
    assert.equal(await paths.count(), map.lines.length, map.name + ': one path per line drawn');
    for (const line of map.lines) {
      assert.equal(await page.getAttribute('#camera .line-path[data-line-id="' + line.id + '"]', 'stroke'),
        line.color, map.name + ': colour of line ' + tables.lineNames.get(line.id));
    }
    const stations = await page.$$eval('#camera .station', (els) => els.map((e) => ({
      id: Number(e.getAttribute('data-station-id')),
      kind: e.getAttribute('data-kind'),
      symbols: e.querySelectorAll('.station-symbol').length
    })));
    assert.deepEqual(stations.map((s) => s.id).sort((a, b) => a - b),
      map.stationIds.slice().sort((a, b) => a - b), map.name + ': one station per station of the map');
    assert.ok(stations.every((s) => s.symbols === 1), map.name + ': one symbol per station');
    assert.deepEqual(Object.fromEntries(stations.map((s) => [tables.stationNames.get(s.id), s.kind])), map.kinds,
      map.name + ': kinds of the stations');
  }
}

test('the exported sample shows both maps with every line and station as the desktop draws them',
  { skip }, async () => {
    const { page, dialogs, errors } = await open(h.pageUrl(website));
    await assertMapsDrawn(page, tables);
    // The sample has every kind of transfer station, so none of them went untested.
    assert.deepEqual([...new Set(Object.values(tables.maps[0].kinds))].sort(),
      ['parallel', 'point', 'single', 'spread']);
    assert.deepEqual(dialogs, []);
    assert.deepEqual(errors, []);
    await page.close();
  });

test('choosing a line lists its stations in travelling order, a ring line back to its start',
  { skip }, async () => {
    const { page, dialogs, errors } = await open(h.pageUrl(website));
    for (const [lineId, name] of tables.lineNames) {
      await page.click('#line-list .line-button[data-line-id="' + lineId + '"]');
      assert.equal(await page.textContent('#details h2 .title'), name);
      assert.deepEqual(await page.locator('#details .station-button .name').allTextContents(),
        tables.stationsOfLine(lineId), 'stations of line ' + name);
    }
    const ring = tables.stationsOfLine(5);
    assert.equal(ring[0], ring[ring.length - 1], 'the sample\'s line 5 is a ring');
    assert.deepEqual(dialogs, []);
    assert.deepEqual(errors, []);
    await page.close();
  });

test('searching "Central" finds Central Station and the lines that serve it', { skip }, async () => {
  const { page, dialogs, errors } = await open(h.pageUrl(website));
  await page.fill('#station-search', 'Central');
  assert.deepEqual(await page.locator('#station-results .station-button .name').allTextContents(),
    ['Central Station']);
  await page.click('#station-results .station-button');
  assert.equal(await page.textContent('#details h2 .title'), 'Central Station');
  const centralId = [...tables.stationNames].find(([, n]) => n === 'Central Station')[0];
  const serving = [...new Set(tables.lineStations.filter((r) => r.StationID === centralId).map((r) => r.LineID))]
    .map((id) => tables.lineNames.get(id)).sort();
  assert.deepEqual(serving, ['1', '2']);
  assert.deepEqual(await page.locator('#details .line-button .name').allTextContents(), serving);
  assert.equal(await page.locator('#camera .station.selected[data-station-id="' + centralId + '"]').count(), 1);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the web loader address opens the sample folder from a copy of the viewer alone', async () => {
  const viewer = h.makeViewerOnly();
  cleanup.push(viewer);
  const query = '?publicsql_path=' + encodeURIComponent(h.folderUrl(h.SAMPLE_DIR));
  const { page, dialogs, errors } = await open(h.pageUrl(viewer, query));
  await assertMapsDrawn(page, sampleTables);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a table file carrying code is not published, and nothing of it runs in the website', { skip }, async () => {
  const project = h.tempDir('corvetta-hostile-project-');
  const site = h.tempDir('corvetta-hostile-site-');
  const elsewhere = h.tempDir('corvetta-elsewhere-');
  cleanup.push(project, site, elsewhere);
  for (const f of fs.readdirSync(h.SAMPLE_DIR)) {
    if (fs.statSync(path.join(h.SAMPLE_DIR, f)).isFile()) fs.copyFileSync(path.join(h.SAMPLE_DIR, f), path.join(project, f));
  }
  // The program itself does not read this file; a browser would run it.
  const lines = fs.readFileSync(path.join(project, 'lines.ptf'), 'utf8');
  fs.writeFileSync(path.join(project, 'lines.ptf'), 'window.__foreign = true;\r\n' + lines);
  fs.writeFileSync(path.join(elsewhere, 'secret.ptf'), fs.readFileSync(path.join(project, 'stations.ptf')));
  fs.symlinkSync(path.join(elsewhere, 'secret.ptf'), path.join(project, 'line_connections.ptf'));

  const r = require('child_process').spawnSync(program.bin, ['website', path.join(project, 'SampleTown.ppr'), site],
    { env: Object.assign({}, process.env, { QT_QPA_PLATFORM: 'offscreen' }), encoding: 'utf8', timeout: 120000 });
  assert.equal(r.status, 1, r.stderr);
  assert.match(r.stderr, /lines\.ptf: not a valid table file/);
  assert.match(r.stderr, /line_connections\.ptf: a link to a place outside the project folder/);
  assert.equal(fs.existsSync(path.join(site, 'lines.ptf')), false);
  assert.equal(fs.existsSync(path.join(site, 'line_connections.ptf')), false);

  const { page, errors } = await open(h.pageUrl(site));
  assert.equal(await page.evaluate(() => window.__foreign === true), false);
  assert.equal(await page.locator('#camera .station').count() > 0, true, 'the rest of the project is shown');
  assert.deepEqual(errors, []);
  await page.close();
});
