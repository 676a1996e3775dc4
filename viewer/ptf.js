/* Corvetta viewer: reading table files.
 *
 * A table file, loaded as a script, appends one flat array to the global
 * `porTables`: the n column names, the values row by row, then n itself.
 * This module turns such an array into rows of typed values, matching
 * columns to fields by name so that files written by older program
 * versions (fewer columns, old column names) still read correctly.
 */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};

  /* Nearest integer, halves to the even neighbour (the rounding the
   * desktop program uses whenever a number becomes an integer). */
  function roundHalfEven(v) {
    var f = Math.floor(v);
    var diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return f % 2 === 0 ? f : f + 1;
  }

  function toInt(v) {
    if (v === null || v === undefined) return 0;
    if (typeof v === 'number') return isFinite(v) ? roundHalfEven(v) : 0;
    if (typeof v === 'boolean') return v ? 1 : 0;
    var n = parseFloat(String(v).trim());
    return isFinite(n) ? roundHalfEven(n) : 0;
  }

  function toBool(v) {
    return v === true || v === 'true';
  }

  function toText(v) {
    if (v === null || v === undefined) return '';
    return String(v);
  }

  var converters = { int: toInt, bool: toBool, text: toText };

  /* Checks the shape of a porTables entry; returns the column names or
   * null when the array is not a valid table. */
  function columnsOf(arr) {
    if (!Array.isArray(arr) || arr.length < 2) return null;
    var n = arr[arr.length - 1];
    if (typeof n === 'string') n = Number(n);
    if (typeof n !== 'number' || !Number.isInteger(n) || n < 1) return null;
    if (arr.length < n + 1 || (arr.length - 1) % n !== 0) return null;
    var names = arr.slice(0, n);
    for (var i = 0; i < n; i++) if (typeof names[i] !== 'string') return null;
    return names;
  }

  /* Builds a table from a porTables array.
   *   schema:  [[fieldName, kind], ...] with kind 'int' | 'bool' | 'text'
   *   options: { defaults: {field: value}, renames: {oldName: newName} }
   * A missing or invalid array gives an empty table (valid = false). */
  function readTable(arr, schema, options) {
    options = options || {};
    var table = { valid: false, renamed: false, columns: [], rows: [] };
    var names = arr === undefined || arr === null ? null : columnsOf(arr);
    if (!names) return table;
    var renames = options.renames || {};
    var lowerRenames = {};
    Object.keys(renames).forEach(function (k) { lowerRenames[k.toLowerCase()] = renames[k]; });
    var renamed = false;
    names = names.map(function (name) {
      var r = lowerRenames[name.toLowerCase()];
      if (r === undefined) return name;
      renamed = true;
      return r;
    });
    table.valid = true;
    table.renamed = renamed;
    table.columns = names;

    var n = names.length;
    var colOf = {};
    names.forEach(function (name, i) { if (!(name in colOf)) colOf[name] = i; });
    var defaults = options.defaults || {};
    var rowCount = (arr.length - 1) / n - 1;
    for (var r = 0; r < rowCount; r++) {
      var base = n + r * n;
      var row = {};
      for (var f = 0; f < schema.length; f++) {
        var field = schema[f][0];
        var convert = converters[schema[f][1]];
        var raw;
        if (field in colOf) raw = arr[base + colOf[field]];
        else if (field in defaults) raw = defaults[field];
        else raw = null;
        row[field] = convert(raw);
      }
      table.rows.push(row);
    }
    return table;
  }

  /* Sorts rows by the given fields, ascending, keeping the file order of
   * rows with equal keys. Returns a new array. */
  function sortedBy(rows, fields) {
    return rows
      .map(function (row, i) { return { row: row, i: i }; })
      .sort(function (a, b) {
        for (var k = 0; k < fields.length; k++) {
          var x = a.row[fields[k]], y = b.row[fields[k]];
          if (x < y) return -1;
          if (x > y) return 1;
        }
        return a.i - b.i;
      })
      .map(function (e) { return e.row; });
  }

  Corvetta.ptf = {
    roundHalfEven: roundHalfEven,
    toInt: toInt,
    toBool: toBool,
    toText: toText,
    columnsOf: columnsOf,
    readTable: readTable,
    sortedBy: sortedBy
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.ptf;
})(typeof window !== 'undefined' ? window : globalThis);
