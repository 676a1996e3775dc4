'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const pz = require('../../../viewer/panzoom.js');

test('fitting shows the whole map centred', () => {
  const v = pz.fitView(600, 400, 1000, 500, 10);
  assert.equal(v.scale, 1.2);
  assert.deepEqual([v.tx, v.ty], [140, 10]);
});

test('zooming keeps the map point under the pointer in place', () => {
  const v0 = { scale: 2, tx: 30, ty: -20 };
  const before = pz.toMap(v0, 300, 200);
  const v1 = pz.zoomAt(v0, 1.5, 300, 200);
  const after = pz.toMap(v1, 300, 200);
  assert.equal(v1.scale, 3);
  assert.ok(Math.abs(before.x - after.x) < 1e-9 && Math.abs(before.y - after.y) < 1e-9);
  assert.equal(pz.zoomAt(v0, 1e6, 0, 0).scale, pz.MAX_SCALE);
  assert.equal(pz.zoomAt(v0, 1e-6, 0, 0).scale, pz.MIN_SCALE);
});

test('centring puts a map point in the middle of the view', () => {
  const v = pz.centerOn({ scale: 2, tx: 0, ty: 0 }, 100, 50, 800, 600);
  assert.deepEqual(pz.toMap(v, 400, 300), { x: 100, y: 50 });
  assert.equal(pz.transformOf({ scale: 2, tx: 3, ty: 4 }), 'translate(3 4) scale(2)');
});
