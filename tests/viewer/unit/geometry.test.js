'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const geo = require('../../../viewer/geometry.js');

function prefs(extra) {
  const p = { LineDrawWidth: 6, MultiStationRoundParallel: true };
  for (const c of ['StationWE', 'StationNS', 'StationNWSE', 'StationSWNE']) {
    Object.assign(p, { [c + 'Position']: 0, [c + 'OffsetX']: 0, [c + 'OffsetY']: 0, [c + 'TextDirection']: 0, [c + 'Rotation']: 0 });
  }
  return Object.assign(p, extra);
}

test('directions and orientation classes', () => {
  assert.equal(geo.directionOf(5, 5, 5, 5), -1);
  assert.equal(geo.directionOf(0, 10, 10, 0), 45);
  assert.equal(geo.directionOf(10, 0, 0, 10), 225);
  assert.equal(geo.directionOf(0, 0, 0, -3), 0);
  assert.equal(geo.directionOf(0, 0, -3, -3), 315);
  const classes = [0, 45, 90, 135, 180, 225, 270, 315, -1].map(geo.orientationOf);
  assert.deepEqual(classes, [geo.NS, geo.SWNE, geo.WE, geo.NWSE, geo.NS, geo.SWNE, geo.WE, geo.NWSE, geo.WE]);
});

test('station symbols are at least 6 pixels and their outline grows with the line width', () => {
  assert.deepEqual(geo.symbolSize({ LineDrawWidth: 3 }), { s: 6, p: 1 });
  assert.deepEqual(geo.symbolSize({ LineDrawWidth: 20 }), { s: 20, p: 2 });
  assert.deepEqual(geo.symbolBox(10, 10, 10, 10, 7), { x1: 7, y1: 7, x2: 14, y2: 14 });
});

test('a station text row by station wins over one by section, by class, and the map default', () => {
  const rows = new Map([
    ['1:0:5', { Position: 1, OffsetX: 1, OffsetY: 0, TextDirection: 0, Rotation: 0 }],
    ['1:1:2', { Position: 0, OffsetX: 2, OffsetY: 0, TextDirection: 0, Rotation: 0 }],
    ['1:2:0', { Position: 0, OffsetX: 3, OffsetY: 0, TextDirection: 0, Rotation: 0 }]
  ]);
  const find = (l, t, v) => rows.get(`${l}:${t}:${v}`);
  const p = prefs({ StationWEOffsetX: 4, StationNSOffsetX: 5 });
  assert.equal(geo.resolveStationTextPrefs(p, find, 1, 5, 2, 90).OffsetX, 1);
  assert.equal(geo.resolveStationTextPrefs(p, find, 1, 6, 2, 90).OffsetX, 2);
  assert.equal(geo.resolveStationTextPrefs(p, find, 1, 6, 3, 270).OffsetX, 3);
  assert.equal(geo.resolveStationTextPrefs(p, find, 2, 6, 3, 90).OffsetX, 4);
  assert.equal(geo.resolveStationTextPrefs(p, find, 2, 6, 3, 180).OffsetX, 5);
});

test('station groups are single, point, parallel or spread', () => {
  const degrees = { 1: 90, 2: 90, 3: 180, 4: 45, 5: 225 };
  const degreeOf = (line) => degrees[line];
  const row = (StationID, LineID, XPos, YPos) => ({ StationID, LineID, LineSectionID: 1, XPos, YPos });
  const groups = geo.classifyStations([
    row(4, 2, 10, 30), row(4, 1, 10, 10),       // two horizontal lines, one above the other
    row(1, 1, 50, 50),                          // alone
    row(2, 1, 70, 70), row(2, 3, 70, 70),       // same point
    row(3, 1, 90, 10), row(3, 3, 100, 40),      // different directions
    row(5, 4, 10, 10), row(5, 5, 20, 20),       // diagonals, square box
    row(6, 4, 10, 10), row(6, 5, 20, 30),       // diagonals, not square
    row(7, 1, 10, 10), row(7, 2, 50, 10)        // horizontal lines, side by side
  ], prefs(), degreeOf);
  const kinds = Object.fromEntries(groups.map((g) => [g.stationId, g.kind]));
  assert.deepEqual(kinds, { 1: 'single', 2: 'point', 3: 'spread', 4: 'parallel', 5: 'parallel', 6: 'spread', 7: 'parallel' });
  assert.deepEqual(groups.map((g) => g.stationId), [1, 2, 3, 4, 5, 6, 7]);
  const g4 = groups.find((g) => g.stationId === 4);
  assert.deepEqual([g4.minX, g4.minY, g4.maxX, g4.maxY], [10, 10, 10, 30]);
  assert.deepEqual(g4.rows.map((r) => r.LineID), [1, 2], 'rows by line');

  const off = geo.classifyStations([row(4, 2, 10, 30), row(4, 1, 10, 10)],
    prefs({ MultiStationRoundParallel: false }), degreeOf);
  assert.equal(off[0].kind, 'spread');
});

test('parallel bars run across the lines; names stand on the side the class asks for', () => {
  const g = { degree: 90, minX: 10, minY: 10, maxX: 10, maxY: 30,
    rows: [{ LineID: 1, XPos: 10, YPos: 10 }, { LineID: 2, XPos: 10, YPos: 30 }] };
  assert.deepEqual(geo.parallelBarEnds(g), [{ x: 10, y: 10 }, { x: 10, y: 30 }]);
  const above = geo.parallelTextAnchor(g, prefs());
  assert.deepEqual([above.x, above.y, above.row.LineID], [10, 10, 1]);
  const below = geo.parallelTextAnchor(g, prefs({ StationWEPosition: 1 }));
  assert.deepEqual([below.x, below.y, below.row.LineID], [10, 30, 2]);
  const diag = { degree: 135, minX: 0, minY: 0, maxX: 20, maxY: 20, rows: [] };
  assert.deepEqual(geo.parallelBarEnds(diag), [{ x: 0, y: 20 }, { x: 20, y: 0 }]);
});

test('line labels stand beyond the line ends', () => {
  const w = 40, h = 12, t = 10, d = 7;
  const cases = [
    [0, true, [100 - 20, 100 + t]], [0, false, [100 - 20, 100 - h - t]],
    [45, true, [100 - w - d, 100 + d]], [45, false, [100 + d, 100 - h - d]],
    [90, true, [100 - w - t, 100 - 6]], [90, false, [100 + t, 100 - 6]],
    [135, true, [100 - w - d, 100 - h - d]], [135, false, [100 + d, 100 + d]],
    [180, true, [80, 100 - h - t]], [180, false, [80, 100 + t]],
    [225, true, [100 + d, 100 - h - d]], [225, false, [100 - w - d, 100 + d]],
    [270, true, [100 + t, 94]], [270, false, [100 - w - t, 94]],
    [315, true, [100 + d, 100 + d]], [315, false, [100 - w - d, 100 - h - d]]
  ];
  for (const [deg, atStart, [x, y]] of cases) {
    assert.deepEqual(geo.lineLabelOrigin(deg, atStart, 100, 100, w, h, t), { x, y }, `${deg} ${atStart}`);
  }
});

test('station names: side, alignment and the corrections of turned names', () => {
  const W = 40, H = 12, L = 3;
  const at = (tp) => geo.stationTextOrigin(Object.assign({ OffsetX: 0, OffsetY: 0, TextDirection: 0, Rotation: 0 }, tp), 100, 100, W, H, L);
  // Horizontal line, above, centred.
  assert.deepEqual(at({ LineDegree: 90, Position: 0, TextDirection: 1 }), { x: 80, y: 100 - H - L, rotation: 0 });
  // Below, right aligned, with offsets.
  assert.deepEqual(at({ LineDegree: 270, Position: 1, TextDirection: 2, OffsetX: 2, OffsetY: -1 }),
    { x: 100 - W + 2, y: 100 + L - 1, rotation: 0 });
  // Above-below ignores the rotation.
  assert.deepEqual(at({ LineDegree: 90, Position: 2, Rotation: 45 }), { x: 100, y: 100 - H - L, rotation: 0 });
  // Above, left aligned, turned 90°: the end of the name stays by the station.
  assert.deepEqual(at({ LineDegree: 90, Position: 0, Rotation: 90 }), { x: 100 - 6, y: 100 - H - L + H, rotation: 90 });
  // Below, right aligned, turned 45°.
  assert.deepEqual(at({ LineDegree: 90, Position: 1, TextDirection: 2, Rotation: 45 }),
    { x: 100 - W + geo.Q(W) - geo.R(3 * H / 4), y: 100 + L + geo.R(W), rotation: 45 });
  // Vertical line: left and right of it.
  assert.deepEqual(at({ LineDegree: 0, Position: 0 }), { x: 100 - W - L, y: 94, rotation: 0 });
  assert.deepEqual(at({ LineDegree: 180, Position: 1 }), { x: 100 + L, y: 94, rotation: 0 });
  assert.deepEqual(at({ LineDegree: 180, Position: 1, Rotation: -45 }), { x: 100 + L + geo.R(H), y: 94 + 6 - geo.R(H / 4), rotation: -45 });
  // Diagonals keep half the text height away from the line.
  assert.deepEqual(at({ LineDegree: 45, Position: 0 }), { x: 100 - 6 - W - L, y: 94, rotation: 0 });
  assert.deepEqual(at({ LineDegree: 135, Position: 0 }), { x: 100 + 6 + L, y: 94, rotation: 0 });
  assert.deepEqual(at({ LineDegree: 315, Position: 1 }), { x: 100 - 6 - W - L, y: 94, rotation: 0 });
  assert.equal(geo.R(10), 7);
  assert.equal(geo.Q(40), 12);
  assert.equal(geo.T(40), 6);
});

test('transfer station names around the symbol box', () => {
  const box = { x1: 10, y1: 20, x2: 30, y2: 60 }; // cx 20, cy 40
  const W = 30, H = 10;
  const at = (Position, extra) => geo.multiStationTextOrigin(
    Object.assign({ Position, OffsetX: 0, OffsetY: 0, TextDirection: 0, Rotation: 0 }, extra), box, W, H);
  const cases = [
    [0, {}, [31, 20]], [1, {}, [31, 35]], [2, {}, [31, 50]],
    [3, {}, [-21, 20]], [4, {}, [-21, 35]], [5, {}, [-21, 50]],
    [6, {}, [10, 9]], [7, { TextDirection: 1 }, [5, 9]], [8, {}, [0, 9]],
    [9, {}, [10, 61]], [10, { TextDirection: 2 }, [-10, 61]], [11, {}, [0, 61]],
    [0, { OffsetX: 2, OffsetY: 3 }, [33, 23]],
    [0, { Rotation: -45 }, [31 + geo.R(10), 20]],
    [6, { Rotation: 90 }, [10, 19]],
    [11, { Rotation: 90 }, [20, 91]],
    [7, { TextDirection: 1, Rotation: 90 }, [15, 19]]
  ];
  for (const [pos, extra, [x, y]] of cases) {
    const o = at(pos, extra);
    assert.deepEqual([o.x, o.y], [x, y], `position ${pos} ${JSON.stringify(extra)}`);
  }
});
