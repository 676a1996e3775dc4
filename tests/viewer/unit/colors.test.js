'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const colors = require('../../../viewer/colors.js');

const projectPrefs = { LineColorRed: 0, LineColorGreen: 128, LineColorBlue: 0 };
const graphic = { LineID: 1, ColorRed: 255, ColorGreen: 0, ColorBlue: 0 };
const mapPerLine = { LineDefaultColor: true, LineColorRed: 0, LineColorGreen: 0, LineColorBlue: 255 };
const mapWide = Object.assign({}, mapPerLine, { LineDefaultColor: false });

test('colours are red + 256·green + 65536·blue and show as #rrggbb', () => {
  assert.equal(colors.rgb(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  assert.equal(colors.toCss(colors.rgb(255, 16, 0)), '#ff1000');
  assert.equal(colors.toCss(0), '#000000');
});

test('a line is drawn in its own map colour, else its colour, else the project default, else black', () => {
  const own = { DefaultColor: false, ColorRed: 9, ColorGreen: 8, ColorBlue: 7 };
  const def = { DefaultColor: true, ColorRed: 9, ColorGreen: 8, ColorBlue: 7 };
  const cases = [
    ['own colour on the map', own, mapPerLine, graphic, projectPrefs, colors.rgb(9, 8, 7)],
    ['own colour wins over the map-wide colour', own, mapWide, graphic, projectPrefs, colors.rgb(9, 8, 7)],
    ['line colour', def, mapPerLine, graphic, projectPrefs, colors.rgb(255, 0, 0)],
    ['project default colour', def, mapPerLine, undefined, projectPrefs, colors.rgb(0, 128, 0)],
    ['black without any colour', def, mapPerLine, undefined, null, 0],
    ['map-wide colour when the map has no per-line colours', def, mapWide, graphic, projectPrefs, colors.rgb(0, 0, 255)],
    ['no map row at all', null, mapPerLine, graphic, projectPrefs, colors.rgb(255, 0, 0)]
  ];
  for (const [name, row, prefs, g, p, expected] of cases) {
    assert.equal(colors.penColor(row, prefs, g, p), expected, name);
  }
});
