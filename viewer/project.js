/* Corvetta viewer: the project as the viewer sees it, built from the
 * porTables arrays of its table files. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};
  if (typeof require === 'function' && typeof module !== 'undefined') {
    if (!Corvetta.ptf) require('./ptf.js');
    if (!Corvetta.schema) require('./schema.js');
    if (!Corvetta.colors) require('./colors.js');
  }
  var ptf = Corvetta.ptf, schema = Corvetta.schema, colors = Corvetta.colors;

  var nameCollator = typeof Intl !== 'undefined'
    ? new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' })
    : { compare: function (a, b) { return a < b ? -1 : a > b ? 1 : 0; } };

  function compareNames(a, b) { return nameCollator.compare(a, b); }

  function key2(a, b) { return a + ':' + b; }
  function key3(a, b, c) { return a + ':' + b + ':' + c; }

  /* Old map preference files stored some offsets with the opposite sign. */
  function convertLegacyOffsets(row) {
    if (row.StationWEPosition === 1) row.StationWEOffsetY = -row.StationWEOffsetY;
    if (row.StationNSPosition === 1) row.StationNSOffsetX = -row.StationNSOffsetX;
    if (row.StationNWSEPosition === 1) row.StationNWSEOffsetX = -row.StationNWSEOffsetX;
    if (row.StationSWNEPosition === 0) row.StationSWNEOffsetX = -row.StationSWNEOffsetX;
  }

  /* raw:    { 'stations.ptf': array or null, ... } for the project tables
   * rawMap: { <mapId>: { 'lms_<id>.ptf': array or null, ... } } */
  function Project(raw, rawMap) {
    var self = this;
    raw = raw || {};
    rawMap = rawMap || {};
    var t = {};
    schema.projectTables.forEach(function (spec) {
      t[spec.key] = ptf.readTable(raw[spec.file], spec.fields,
                                  { defaults: spec.defaults, renames: spec.renames });
    });
    this.tables = t;
    if (t.lineMapPrefs.renamed) t.lineMapPrefs.rows.forEach(convertLegacyOffsets);

    this.prefsRow = t.prefs.rows[0] || null;
    this.name = this.prefsRow ? this.prefsRow.ProjectName : '';

    this.stationNames = new Map();
    t.stations.rows.forEach(function (r) { self.stationNames.set(r.ID, r.Station); });
    this.stations = t.stations.rows
      .filter(function (r) { return r.Station !== ''; })
      .map(function (r) { return { id: r.ID, name: r.Station }; })
      .sort(function (a, b) { return compareNames(a.name, b.name) || a.id - b.id; });

    this.lineGraphic = new Map();
    t.lineGraphic.rows.forEach(function (r) { self.lineGraphic.set(r.LineID, r); });

    this.lineNames = new Map();
    t.lines.rows.forEach(function (r) { self.lineNames.set(r.ID, r.Line); });
    this.lines = t.lines.rows
      .filter(function (r) { return r.Line !== ''; })
      .map(function (r) {
        return { id: r.ID, name: r.Line, color: colors.projectLineColor(self.lineGraphic.get(r.ID), self.prefsRow) };
      })
      .sort(function (a, b) { return compareNames(a.name, b.name) || a.id - b.id; });

    this.lineStationRows = ptf.sortedBy(t.lineStations.rows, ['LineID', 'LineStationNumber']);

    this.maps = ptf.sortedBy(t.lineMaps.rows, ['ID']).map(function (r) {
      return { id: r.ID, name: r.Name };
    });

    this.mapPrefsById = new Map();
    t.lineMapPrefs.rows.forEach(function (r) {
      if (!self.mapPrefsById.has(r.LineMapID)) self.mapPrefsById.set(r.LineMapID, r);
    });

    function indexByMapLine(rows) {
      var m = new Map();
      rows.forEach(function (r) {
        var k = key2(r.LineMapID, r.LineID);
        if (!m.has(k)) m.set(k, r);
      });
      return m;
    }
    this.textVisible = indexByMapLine(t.textVisible.rows);
    this.textColor = indexByMapLine(t.textColor.rows);
    this.textOffset = new Map();
    t.textOffset.rows.forEach(function (r) {
      var k = key3(r.LineMapID, r.LineID, r.Position);
      if (!self.textOffset.has(k)) self.textOffset.set(k, r);
    });

    this.sectionsByMapLine = new Map();
    ptf.sortedBy(t.sections.rows, ['LineMapID', 'LineID', 'SectionID']).forEach(function (r) {
      var k = key2(r.LineMapID, r.LineID);
      if (!self.sectionsByMapLine.has(k)) self.sectionsByMapLine.set(k, []);
      self.sectionsByMapLine.get(k).push(r);
    });

    this.perMap = new Map();
    this.maps.forEach(function (m) {
      var files = rawMap[m.id] || {};
      var d = {};
      schema.mapTables.forEach(function (spec) {
        d[spec.key] = ptf.readTable(files[schema.mapTableFile(spec, m.id)], spec.fields,
                                    { renames: spec.renames }).rows;
      });
      self.perMap.set(m.id, d);
    });
  }

  Project.prototype.stationName = function (id) {
    return this.stationNames.has(id) ? this.stationNames.get(id) : '';
  };

  Project.prototype.lineName = function (id) {
    return this.lineNames.has(id) ? this.lineNames.get(id) : '';
  };

  Project.prototype.mapById = function (id) {
    for (var i = 0; i < this.maps.length; i++) if (this.maps[i].id === id) return this.maps[i];
    return null;
  };

  Project.prototype.mapPrefs = function (mapId) {
    return this.mapPrefsById.get(mapId) || null;
  };

  /* Lines drawn on a map, by ascending line id. */
  Project.prototype.mapLines = function (mapId) {
    return ptf.sortedBy(this.tables.lineMapLines.rows.filter(function (r) {
      return r.LineMapID === mapId;
    }), ['LineID']);
  };

  Project.prototype.sections = function (mapId, lineId) {
    return this.sectionsByMapLine.get(key2(mapId, lineId)) || [];
  };

  Project.prototype.sectionDegree = function (mapId, lineId, sectionId) {
    var list = this.sections(mapId, lineId);
    for (var i = 0; i < list.length; i++) if (list[i].SectionID === sectionId) return list[i].Degree;
    return -1;
  };

  Project.prototype.lineTextVisible = function (mapId, lineId) {
    return this.textVisible.get(key2(mapId, lineId)) || null;
  };

  Project.prototype.lineTextColor = function (mapId, lineId) {
    return this.textColor.get(key2(mapId, lineId)) || null;
  };

  Project.prototype.lineTextOffset = function (mapId, lineId, position) {
    return this.textOffset.get(key3(mapId, lineId, position)) || null;
  };

  Project.prototype.mapData = function (mapId) {
    return this.perMap.get(mapId) || { stations: [], stationPrefs: [], multiStationPrefs: [] };
  };

  /* The project colour of a line (lists, legends). */
  Project.prototype.lineColor = function (lineId) {
    return colors.projectLineColor(this.lineGraphic.get(lineId), this.prefsRow);
  };

  /* The default colour of a line on a map. */
  Project.prototype.mapLineColor = function (mapId, lineId) {
    return colors.mapLineColor(this.mapPrefs(mapId), this.lineGraphic.get(lineId), this.prefsRow);
  };

  /* The colour a line is drawn in on a map (its own colour there, if any). */
  Project.prototype.mapPenColor = function (mapId, lineId) {
    var row = null;
    this.tables.lineMapLines.rows.forEach(function (r) {
      if (!row && r.LineMapID === mapId && r.LineID === lineId) row = r;
    });
    return colors.penColor(row, this.mapPrefs(mapId), this.lineGraphic.get(lineId), this.prefsRow);
  };

  /* Stations of a line in travelling order. */
  Project.prototype.lineStations = function (lineId) {
    var self = this;
    return this.lineStationRows
      .filter(function (r) { return r.LineID === lineId; })
      .map(function (r) { return { number: r.LineStationNumber, id: r.StationID, name: self.stationName(r.StationID) }; });
  };

  /* Lines that serve a station, sorted by name. */
  Project.prototype.linesOfStation = function (stationId) {
    var ids = new Set();
    this.lineStationRows.forEach(function (r) { if (r.StationID === stationId) ids.add(r.LineID); });
    return this.lines.filter(function (l) { return ids.has(l.id); });
  };

  /* Stations whose name contains the query, ignoring letter case and
   * accents; names that start with it come first. */
  Project.prototype.searchStations = function (query) {
    var q = foldText(query).trim();
    if (q === '') return this.stations.slice();
    var starts = [], contains = [];
    this.stations.forEach(function (s) {
      var n = foldText(s.name);
      var at = n.indexOf(q);
      if (at === 0) starts.push(s);
      else if (at > 0) contains.push(s);
    });
    return starts.concat(contains);
  };

  function foldText(s) {
    s = String(s).toLowerCase();
    return typeof s.normalize === 'function' ? s.normalize('NFD').replace(/[\u0300-\u036f]/g, '') : s;
  }

  Corvetta.Project = Project;
  Corvetta.project = { Project: Project, compareNames: compareNames, foldText: foldText };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.project;
})(typeof window !== 'undefined' ? window : globalThis);
