'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const ptf = require('../../../viewer/ptf.js');
const schema = require('../../../viewer/schema.js');
const { FIXTURE_DIR, fixtureFiles, runTableFile } = require('../helpers.js');

const stationFields = [['ID', 'int'], ['Station', 'text']];

test('a table array becomes typed rows matched by column name', () => {
  const t = ptf.readTable(['Station', 'ID', 'Junk', 'Hbf', 7, 'x', 'Zoo', '8', null, 3], stationFields);
  assert.equal(t.valid, true);
  assert.deepEqual(t.rows, [{ ID: 7, Station: 'Hbf' }, { ID: 8, Station: 'Zoo' }]);
});

test('values convert to the field kind like the desktop reader does', () => {
  const fields = [['A', 'int'], ['B', 'bool'], ['C', 'text'], ['D', 'int']];
  const t = ptf.readTable(['A', 'B', 'C', 'D',
    2.5, 'true', 12, null,
    3.5, 1, null, '-4',
    4], fields);
  assert.deepEqual(t.rows, [
    { A: 2, B: true, C: '12', D: 0 },
    { A: 4, B: false, C: '', D: -4 }
  ]);
});

test('an empty table has a header and no rows', () => {
  const t = ptf.readTable(['ID', 'Station', 2], stationFields);
  assert.equal(t.valid, true);
  assert.equal(t.rows.length, 0);
});

test('a missing or malformed file reads as an empty, invalid table', () => {
  const cases = [
    null,
    undefined,
    [],
    ['ID', 'Station', 3],            // count does not match the header
    ['ID', 'Station', 1, 2],         // tokens not a multiple of the field count
    ['ID', 5, 1, 'x', 2],            // a field name that is not a text
    ['ID', 'Station', 1, 'x', 0],    // field count below 1
    ['ID', 'Station', 1, 'x', 2.5],  // field count not an integer
    'ID,Station,2'                   // not an array at all
  ];
  for (const arr of cases) {
    const t = ptf.readTable(arr, stationFields);
    assert.equal(t.valid, false, JSON.stringify(arr));
    assert.deepEqual(t.rows, []);
  }
});

test('columns that an older file lacks take the listed defaults, others their empty value', () => {
  const spec = schema.projectTables.find((s) => s.key === 'lineMapPrefs');
  const t = ptf.readTable(['LineMapID', 'Width', 1, 640, 2], spec.fields, { defaults: spec.defaults });
  const row = t.rows[0];
  assert.equal(row.Width, 640);
  assert.equal(row.LineTextPosStart, true);
  assert.equal(row.LineTextPosEnd, true);
  assert.equal(row.LineTextFontName, 'Arial');
  assert.equal(row.LineTextFontSize, 8);
  assert.equal(row.LineTextBackgroundColorRed, 255);
  assert.equal(row.StationFontSize, 0);
  assert.equal(row.MultiStationRoundParallel, false);
});

test('old column names are read under their new names', () => {
  const spec = schema.mapTables.find((s) => s.key === 'stationPrefs');
  const t = ptf.readTable(['LineID', 'IDType', 'IDValue', 'Position', 'LineDistanceH', 'linedistancev',
    'TextDirection', 'Rotation', 1, 0, 5, 1, 7, -3, 0, 0, 8], spec.fields, { renames: spec.renames });
  assert.equal(t.renamed, true);
  assert.equal(t.rows[0].OffsetX, 7);
  assert.equal(t.rows[0].OffsetY, -3);
});

test('rounding to integers takes halves to the even neighbour', () => {
  assert.deepEqual([0.5, 1.5, 2.5, -0.5, -1.5, 2.4, 2.6].map(ptf.roundHalfEven), [0, 2, 2, 0, -2, 2, 3]);
});

test('sortedBy orders by several keys and keeps file order among equals', () => {
  const rows = [{ a: 2, b: 1, n: 'x' }, { a: 1, b: 2, n: 'y' }, { a: 1, b: 1, n: 'z' }, { a: 1, b: 1, n: 'w' }];
  assert.deepEqual(ptf.sortedBy(rows, ['a', 'b']).map((r) => r.n), ['z', 'w', 'y', 'x']);
});

/* The fixture website stands for files the desktop program writes, so it
 * must keep their exact layout: BOM, CR LF, comment, array line, header,
 * one line per row, count line. */
test('every fixture table file has the exact table file layout', () => {
  const files = fixtureFiles();
  assert.ok(files.length >= 15);
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(FIXTURE_DIR, f));
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], `${f}: byte order mark`);
    const text = bytes.subarray(3).toString('utf8');
    assert.ok(text.endsWith('\r\n'), `${f}: last line ends with CR LF`);
    const lines = text.slice(0, -2).split('\r\n');
    assert.ok(lines.every((l) => !l.includes('\n') && !l.includes('\r')), `${f}: only CR LF line ends`);
    assert.equal(lines[0], '/* Portable Table Format 1.0 */', f);
    assert.equal(lines[1], 'porTables[porTables.length] = new Array(', f);
    const names = lines[2].match(/"[^"]*",/g);
    assert.equal(names.join(''), lines[2], `${f}: header is quoted names each followed by a comma`);
    const n = names.length;
    assert.equal(lines[lines.length - 1], `${n});`, `${f}: count line`);
    const arr = runTableFile(path.join(FIXTURE_DIR, f));
    assert.equal(arr.length, n * (lines.length - 4 + 1) + 1, `${f}: one row per line`);
    for (const row of lines.slice(3, -1)) assert.ok(row.endsWith(','), `${f}: row line ends with a comma`);
    assert.notEqual(ptf.columnsOf(arr), null, `${f}: valid table`);
  }
});
