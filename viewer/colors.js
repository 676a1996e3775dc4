/* Corvetta viewer: colours.
 * A colour is one integer red + 256·green + 65536·blue, as in the tables. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};

  function clampByte(v) {
    v = Math.round(Number(v) || 0);
    return v < 0 ? 0 : v > 255 ? 255 : v;
  }

  function rgb(red, green, blue) {
    return clampByte(red) + 256 * clampByte(green) + 65536 * clampByte(blue);
  }

  function fromRow(row, prefix) {
    prefix = prefix || '';
    return rgb(row[prefix + 'Red'], row[prefix + 'Green'], row[prefix + 'Blue']);
  }

  function hex2(v) {
    var s = v.toString(16);
    return s.length < 2 ? '0' + s : s;
  }

  function toCss(color) {
    return '#' + hex2(color & 255) + hex2((color >> 8) & 255) + hex2((color >> 16) & 255);
  }

  /* Relative luminance 0..1, used to pick a readable text colour on a swatch. */
  function luminance(color) {
    var c = [color & 255, (color >> 8) & 255, (color >> 16) & 255].map(function (v) {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  }

  /* The colour of a line in the project, independent of any map:
   * its own colour, else the project's default line colour, else black. */
  function projectLineColor(lineGraphicRow, projectPrefsRow) {
    if (lineGraphicRow) return fromRow(lineGraphicRow, 'Color');
    if (projectPrefsRow) return fromRow(projectPrefsRow, 'LineColor');
    return 0;
  }

  /* The default colour of a line on a map: the map-wide colour when the map
   * does not use per-line colours, else the line's project colour. */
  function mapLineColor(mapPrefs, lineGraphicRow, projectPrefsRow) {
    if (mapPrefs && !mapPrefs.LineDefaultColor) return fromRow(mapPrefs, 'LineColor');
    return projectLineColor(lineGraphicRow, projectPrefsRow);
  }

  /* The pen colour of a drawn line: its own colour on the map when it has
   * one, else the map's default colour of that line. */
  function penColor(mapLineRow, mapPrefs, lineGraphicRow, projectPrefsRow) {
    if (mapLineRow && !mapLineRow.DefaultColor) return fromRow(mapLineRow, 'Color');
    return mapLineColor(mapPrefs, lineGraphicRow, projectPrefsRow);
  }

  Corvetta.colors = {
    rgb: rgb,
    fromRow: fromRow,
    toCss: toCss,
    luminance: luminance,
    projectLineColor: projectLineColor,
    mapLineColor: mapLineColor,
    penColor: penColor
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.colors;
})(typeof window !== 'undefined' ? window : globalThis);
