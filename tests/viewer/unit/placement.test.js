'use strict';
/* The viewer places texts by the desktop's rules: both run this table of cases. */
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const fs = require('fs');
const geo = require('../../../viewer/geometry.js');

const cases = JSON.parse(fs.readFileSync(
  path.resolve(__dirname, '..', '..', 'linemap', 'render', 'placement_cases.json'), 'utf8'));

test('line labels', () => {
  for (const c of cases.lineLabels) {
    const o = geo.lineLabelOrigin(c.degree, c.atStart, c.x, c.y, c.w, c.h, c.distance);
    assert.deepEqual(o && { x: o.x, y: o.y }, c.expect, c.case);
  }
});

test('names of ordinary stations', () => {
  for (const c of cases.stationNames) {
    const tp = {
      LineDegree: c.degree, Position: c.position, OffsetX: c.offsetX, OffsetY: c.offsetY,
      TextDirection: c.align, Rotation: c.rotation
    };
    const o = geo.stationTextOrigin(tp, c.x, c.y, c.w, c.h, c.lineGap);
    assert.deepEqual({ x: o.x, y: o.y, angle: o.rotation }, c.expect, c.case);
  }
});

test('names of transfer stations', () => {
  for (const c of cases.transferNames) {
    const place = {
      Position: c.position, OffsetX: c.offsetX, OffsetY: c.offsetY, TextDirection: c.align, Rotation: c.rotation
    };
    const o = geo.multiStationTextOrigin(place, c.box, c.w, c.h);
    assert.deepEqual({ x: o.x, y: o.y, angle: o.rotation }, c.expect, c.case);
  }
});
