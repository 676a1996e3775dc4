'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { Project } = require('../../../viewer/project.js');
const mapscene = require('../../../viewer/mapscene.js');
const colors = require('../../../viewer/colors.js');
const { FIXTURE_DIR, readProjectFolder } = require('../helpers.js');

function fixtureProject() {
  const { raw, rawMap } = readProjectFolder(FIXTURE_DIR);
  return new Project(raw, rawMap);
}

const byClass = (cls) => (n) => (n.attrs.class || '').split(' ').includes(cls);

test('the fixture project reads into stations, lines, maps and per-map rows', () => {
  const p = fixtureProject();
  assert.equal(p.name, 'Fixture Town.ppr');
  assert.equal(p.stations.length, 9);
  assert.equal(p.stationName(4), '<img src=x onerror=alert(1)>');
  assert.equal(p.stationName(5), 'Old "Gate"');
  assert.equal(p.stationName(9), 'Stadion Süd');
  assert.deepEqual(p.lines.map((l) => l.name), ['Bus 7', 'U1', 'U2']);
  assert.deepEqual(p.maps, [{ id: 1, name: 'Network' }, { id: 2, name: 'Centre' }]);
  assert.deepEqual(p.lineStations(2).map((s) => s.name), ['Park', '<img src=x onerror=alert(1)>', 'Central', 'Zoo']);
  assert.deepEqual(p.linesOfStation(1).map((l) => l.name), ['Bus 7', 'U1', 'U2']);
  assert.equal(p.mapData(1).stations.length, 12);
  assert.equal(p.mapData(2).stationPrefs.length, 0, 'a missing per-map file is an empty table');
});

test('station search ignores letter case and accents and puts prefixes first', () => {
  const p = fixtureProject();
  assert.deepEqual(p.searchStations('SUD').map((s) => s.name), ['Stadion Süd']);
  assert.equal(p.searchStations('a')[0].name, 'Airport');
  assert.deepEqual(p.searchStations('ar').map((s) => s.name), ['Harbour', 'Market', 'Park']);
  assert.deepEqual(p.searchStations('<img').map((s) => s.id), [4]);
});

test('map 1 draws one path per line in its pen colour and width, with round ends', () => {
  const scene = mapscene.buildMapScene(fixtureProject(), 1);
  assert.equal(scene.drawable, true);
  assert.deepEqual([scene.width, scene.height], [600, 400]);
  const paths = mapscene.findAll(scene.root, byClass('line-path'));
  assert.deepEqual(paths.map((p) => p.attrs['data-line-id']), [1, 2, 3]);
  assert.deepEqual(paths.map((p) => p.attrs.stroke), ['#e53935', '#1e88e5', '#009600']);
  assert.deepEqual(paths.map((p) => p.attrs['stroke-width']), [6, 6, 10]);
  assert.ok(paths.every((p) => p.attrs['stroke-linecap'] === 'round' && p.attrs['stroke-linejoin'] === 'round'));
  assert.equal(paths[0].attrs.d, 'M40 200 L300 200 L400 100 L560 100');
  assert.equal(paths[2].attrs.d, 'M100 220 L340 220 L340 320');
  // Strokes run through pixel centres, so an even width ends half a pixel off the grid.
  assert.equal(mapscene.findAll(scene.root, byClass('lines'))[0].attrs.transform, 'translate(0.5 0.5)');
});

test('map 1 classifies its stations and places a symbol for each', () => {
  const scene = mapscene.buildMapScene(fixtureProject(), 1);
  const stations = mapscene.findAll(scene.root, byClass('station'));
  const kinds = Object.fromEntries(stations.map((s) => [s.attrs['data-station-id'], s.attrs['data-kind']]));
  assert.deepEqual(kinds, { 1: 'spread', 2: 'single', 3: 'parallel', 4: 'single', 5: 'single', 6: 'single', 7: 'single', 8: 'single', 9: 'single' });
  assert.equal(mapscene.findAll(scene.root, byClass('station-symbol')).length, 9);
  const central = stations.find((s) => s.attrs['data-station-id'] === 1);
  const rect = central.children[0];
  assert.equal(rect.tag, 'rect');
  // Box of positions (200,200)–(200,220) grown by the symbol size 6, its outline (1) inside.
  assert.deepEqual([rect.attrs.x, rect.attrs.y, rect.attrs.width, rect.attrs.height], [197.5, 197.5, 5, 25]);
  const circle = stations.find((s) => s.attrs['data-station-id'] === 2).children[0];
  assert.deepEqual([circle.tag, circle.attrs.rx, circle.attrs.ry], ['ellipse', 2.5, 2.5]);
  assert.equal(central.attrs['data-line-ids'], '1 2 3');
  // The parallel bar is as wide as a circle (6), its white inside one outline (1) less each side.
  const bar = stations.find((s) => s.attrs['data-station-id'] === 3).children[0].children;
  assert.deepEqual(bar.map((b) => [b.attrs.stroke, b.attrs['stroke-width']]), [['#000000', 6], ['#ffffff', 4]]);
});

test('station names are plain text content, whatever they contain', () => {
  const scene = mapscene.buildMapScene(fixtureProject(), 1);
  const names = mapscene.findAll(scene.root, byClass('station-name')).map((n) => n.text);
  assert.ok(names.includes('<img src=x onerror=alert(1)>'));
  assert.ok(names.includes('Old "Gate"'));
  const hostile = mapscene.findAll(scene.root, (n) => n.attrs['data-station-id'] === 4)[0];
  const text = hostile.children[1];
  assert.equal(text.children.length, 0);
  // Its individual row puts the name left of the vertical line (default: right).
  assert.ok(text.attrs.x < 200, 'name stands left of the line');
  const zoo = mapscene.findAll(scene.root, (n) => n.attrs['data-station-id'] === 7)[0].children[1];
  assert.equal(zoo.attrs.x, 203, 'default name stands right of the line by half the line width');
});

test('line labels follow the per-line visibility, colour and offset rows', () => {
  const scene = mapscene.buildMapScene(fixtureProject(), 1);
  const labels = mapscene.findAll(scene.root, byClass('line-label'));
  assert.deepEqual(labels.map((l) => `${l.attrs['data-line-id']}:${l.attrs['data-end']}`),
    ['1:start', '1:end', '2:start', '3:start', '3:end']);
  const [box, text] = labels.find((l) => l.attrs['data-line-id'] === 3).children;
  assert.equal(box.attrs.fill, '#000000');
  assert.equal(text.attrs.fill, '#ffffff');
  assert.equal(text.text, ' Bus 7 ');
  const u1 = labels.filter((l) => l.attrs['data-line-id'] === 1);
  assert.equal(u1[0].children[0].attrs.fill, '#e53935', 'box in the line colour');
  assert.equal(u1[0].children[1].attrs.fill, '#ffffff', 'text in the map label colour');
  // The end label of U1 sits right of (560,100), moved up 10 by its offset row.
  const endBox = u1[1].children[0].attrs;
  assert.equal(endBox.x, 560 + 4);
  assert.equal(endBox.y, 90 - Math.trunc(endBox.height / 2));
});

test('map 2 draws a point transfer station like an ordinary station', () => {
  const scene = mapscene.buildMapScene(fixtureProject(), 2);
  assert.equal(mapscene.findAll(scene.root, byClass('line-path')).length, 2);
  const central = mapscene.findAll(scene.root, (n) => n.attrs['data-station-id'] === 1)[0];
  assert.equal(central.attrs['data-kind'], 'point');
  assert.equal(central.children[0].tag, 'ellipse');
  assert.equal(central.children[1].attrs['font-weight'], undefined, 'station font, not the bold transfer font');
  // Placed by the last row's line, the vertical U2: left of it, not turned.
  assert.equal(central.children[1].attrs.transform, undefined);
  assert.ok(central.children[1].attrs.x < 200);
  const harbour = mapscene.findAll(scene.root, (n) => n.attrs['data-station-id'] === 2)[0];
  assert.match(harbour.children[1].attrs.transform, /^rotate\(-45 /, 'class WE of map 2 turns names by 45°');
  const bg = mapscene.findAll(scene.root, byClass('map-background'))[0];
  assert.equal(bg.attrs.fill, colors.toCss(colors.rgb(255, 250, 225)));
});

test('a map without preferences or sections cannot be drawn', () => {
  const { raw, rawMap } = readProjectFolder(FIXTURE_DIR);
  raw['line_maps.ptf'] = ['ID', 'Name', 1, 'Network', 2, 'Centre', 3, 'Empty', 2];
  const p = new Project(raw, rawMap);
  assert.equal(mapscene.undrawableReason(p, 3), 'no-prefs');
  delete raw['line_map_line_sections.ptf'];
  const noSections = new Project(raw, rawMap);
  assert.equal(mapscene.buildMapScene(noSections, 1).drawable, false);
  assert.equal(mapscene.undrawableReason(noSections, 1), 'no-sections');
});

test('only bitmap, JPEG and GIF background images are drawn, and only when switched on', () => {
  const name = mapscene.backgroundImageName;
  assert.equal(name({ BackgroundImageOn: true, BackgroundImage: 'C:\\maps\\town.JPG' }), 'C:\\maps\\town.JPG');
  assert.equal(name({ BackgroundImageOn: true, BackgroundImage: 'town.png' }), '');
  assert.equal(name({ BackgroundImageOn: false, BackgroundImage: 'town.gif' }), '');
  assert.equal(name({ BackgroundImageOn: true, BackgroundImage: '  ' }), '');
});

test('old map preference files get their offsets converted', () => {
  const { raw, rawMap } = readProjectFolder(FIXTURE_DIR);
  const arr = raw['line_map_prefs.ptf'].slice();
  const n = arr[arr.length - 1];
  const col = (name) => arr.indexOf(name);
  arr[col('StationWEOffsetY')] = 'StationWELineDistanceV';
  arr[col('StationNSOffsetX')] = 'StationNSLineDistanceH';
  const row1 = n; // first row starts after the names
  arr[row1 + col('StationWEPosition')] = 1;
  arr[row1 + col('StationWELineDistanceV')] = 5;
  arr[row1 + col('StationNSLineDistanceH')] = 6; // NS position 1 in the fixture
  raw['line_map_prefs.ptf'] = arr;
  const prefs = new Project(raw, rawMap).mapPrefs(1);
  assert.equal(prefs.StationWEOffsetY, -5);
  assert.equal(prefs.StationNSOffsetX, -6);
});
