/* Corvetta viewer: builds the drawing of one line map as a plain tree of
 * SVG element descriptions { tag, attrs, children, text }. Turning the
 * tree into DOM nodes is svgdom.js's job; keeping this part free of the
 * browser lets the drawing rules be tested on their own. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};
  if (typeof require === 'function' && typeof module !== 'undefined') {
    if (!Corvetta.colors) require('./colors.js');
    if (!Corvetta.geometry) require('./geometry.js');
    if (!Corvetta.text) require('./textmetrics.js');
  }
  var colors = Corvetta.colors, geo = Corvetta.geometry, textm = Corvetta.text;

  var IMAGE_EXTENSIONS = ['.bmp', '.jpg', '.jpeg', '.gif'];

  function el(tag, attrs, children, text) {
    var node = { tag: tag, attrs: attrs || {}, children: children || [] };
    if (text !== undefined) node.text = text;
    return node;
  }

  function css(color) { return colors.toCss(color); }

  function fontAttrs(font) {
    var a = {
      'font-family': font.family,
      'font-size': font.px,
      fill: css(font.color)
    };
    if (font.bold) a['font-weight'] = 'bold';
    if (font.italic) a['font-style'] = 'italic';
    if (font.decoration) a['text-decoration'] = font.decoration;
    return a;
  }

  /* A text whose unturned cell has its top-left corner at (x, y), turned
   * counter-clockwise by `rotation` degrees about that corner. */
  function textNode(content, x, y, rotation, font, cls) {
    var attrs = fontAttrs(font);
    attrs['class'] = cls;
    attrs.x = x;
    attrs.y = y + font.ascent;
    if (rotation) attrs.transform = 'rotate(' + (-rotation) + ' ' + x + ' ' + y + ')';
    return el('text', attrs, [], content);
  }

  function backgroundImageName(prefs) {
    if (!prefs.BackgroundImageOn) return '';
    var name = String(prefs.BackgroundImage || '').trim();
    if (!name) return '';
    var lower = name.toLowerCase();
    var dot = lower.lastIndexOf('.');
    var ext = dot >= 0 ? lower.slice(dot) : '';
    return IMAGE_EXTENSIONS.indexOf(ext) >= 0 ? name : '';
  }

  function sectionsPath(sections) {
    var d = [];
    var lastX = null, lastY = null;
    sections.forEach(function (s) {
      if (s.StartX !== lastX || s.StartY !== lastY) d.push('M' + s.StartX + ' ' + s.StartY);
      d.push('L' + s.EndX + ' ' + s.EndY);
      lastX = s.EndX; lastY = s.EndY;
    });
    return d.join(' ');
  }

  /* Why a map cannot be drawn from its tables, or '' when it can. */
  function undrawableReason(project, mapId) {
    if (!project.mapPrefs(mapId)) return 'no-prefs';
    var hasSections = project.mapLines(mapId).some(function (l) {
      return project.sections(mapId, l.LineID).length > 0;
    });
    return hasSections ? '' : 'no-sections';
  }

  /* measure(text, font) -> width in pixels */
  function buildMapScene(project, mapId, measure) {
    measure = measure || textm.approximateWidth;
    var reason = undrawableReason(project, mapId);
    if (reason) return { drawable: false, reason: reason };

    var prefs = project.mapPrefs(mapId);
    var width = prefs.Width > 0 ? prefs.Width : 800;
    var height = prefs.Height > 0 ? prefs.Height : 600;
    var mapLines = project.mapLines(mapId).filter(function (l) {
      return project.sections(mapId, l.LineID).length > 0;
    });

    function lineDefaultColor(lineId) { return project.mapLineColor(mapId, lineId); }

    // Lines.
    var lineNodes = mapLines.map(function (ml) {
      var lineId = ml.LineID;
      var pen = colors.penColor(ml, prefs, project.lineGraphic.get(lineId), project.prefsRow);
      var widthPx = ml.DefaultWidth ? prefs.LineDrawWidth : ml.DrawWidth;
      return el('g', { 'class': 'line', 'data-line-id': lineId }, [
        el('path', {
          'class': 'line-path', 'data-line-id': lineId,
          d: sectionsPath(project.sections(mapId, lineId)),
          fill: 'none', stroke: css(pen), 'stroke-width': Math.max(widthPx, 1),
          'stroke-linecap': 'round', 'stroke-linejoin': 'round'
        }, [], undefined)
      ]);
    });

    // Line labels.
    var labelFont = textm.fontFromPrefs(prefs, 'LineTextFont');
    var labelNodes = [];
    mapLines.forEach(function (ml) {
      var lineId = ml.LineID;
      var visible = project.lineTextVisible(mapId, lineId);
      var showStart = visible ? visible.Start : prefs.LineTextPosStart;
      var showEnd = visible ? visible.End : prefs.LineTextPosEnd;
      if (!showStart && !showEnd) return;
      var tc = project.lineTextColor(mapId, lineId);
      var own = lineDefaultColor(lineId);
      var textColor, boxColor;
      if (tc) {
        textColor = tc.DefaultColor ? own : colors.fromRow(tc, 'Color');
        boxColor = tc.DefaultBackgroundColor ? own : colors.fromRow(tc, 'BackgroundColor');
      } else {
        textColor = prefs.LineTextDefaultColor ? own : colors.fromRow(prefs, 'LineTextColor');
        boxColor = prefs.LineTextDefaultBackgroundColor ? own : colors.fromRow(prefs, 'LineTextBackgroundColor');
      }
      var font = Object.assign({}, labelFont, { color: textColor });
      var content = ' ' + project.lineName(lineId) + ' ';
      var w = measure(content, font), h = font.height;
      var sections = project.sections(mapId, lineId);
      var ends = [];
      if (showStart) ends.push({ atStart: true, s: sections[0], pos: 1 });
      if (showEnd) ends.push({ atStart: false, s: sections[sections.length - 1], pos: 2 });
      ends.forEach(function (e) {
        var x = e.atStart ? e.s.StartX : e.s.EndX;
        var y = e.atStart ? e.s.StartY : e.s.EndY;
        var off = project.lineTextOffset(mapId, lineId, e.pos);
        if (off) { x += off.X; y += off.Y; }
        var o = geo.lineLabelOrigin(e.s.Degree, e.atStart, x, y, w, h, prefs.LineTextDistance);
        if (!o) return;
        var t = textNode(content, o.x, o.y, 0, font, 'line-label-text');
        t.attrs.style = 'white-space:pre';
        labelNodes.push(el('g', { 'class': 'line-label', 'data-line-id': lineId, 'data-end': e.atStart ? 'start' : 'end' }, [
          el('rect', { x: o.x, y: o.y, width: w, height: h, fill: css(boxColor) }),
          t
        ]));
      });
    });

    // Stations.
    var data = project.mapData(mapId);
    var individual = new Map();
    data.stationPrefs.forEach(function (r) {
      var k = r.LineID + ':' + r.IDType + ':' + r.IDValue;
      if (!individual.has(k)) individual.set(k, r);
    });
    function findIndividual(lineId, type, value) { return individual.get(lineId + ':' + type + ':' + value); }
    var multiPrefs = new Map();
    data.multiStationPrefs.forEach(function (r) { if (!multiPrefs.has(r.StationID)) multiPrefs.set(r.StationID, r); });
    function degreeOf(lineId, sectionId) { return project.sectionDegree(mapId, lineId, sectionId); }

    var size = geo.symbolSize(prefs);
    var s = size.s, p = size.p;
    var L = geo.div(prefs.LineDrawWidth, 2);
    var stationFont = textm.fontFromPrefs(prefs, 'StationFont', colors.fromRow(prefs, 'StationFontColor'));
    var multiFont = textm.fontFromPrefs(prefs, 'MultiStationFont', colors.fromRow(prefs, 'MultiStationFontColor'));
    var symbolStroke = { stroke: '#000000', 'stroke-width': p, fill: '#ffffff' };

    // Outlines lie inside the symbol box, on its outermost pixels, as the desktop
    // draws them; a stroke centred on the box edge would spill half a pixel out.
    function circleNode(box) {
      return el('ellipse', Object.assign({
        'class': 'station-symbol',
        cx: (box.x1 + box.x2) / 2, cy: (box.y1 + box.y2) / 2,
        rx: (box.x2 - box.x1 - p) / 2, ry: (box.y2 - box.y1 - p) / 2
      }, symbolStroke));
    }

    function rectNode(box) {
      return el('rect', Object.assign({
        'class': 'station-symbol', x: box.x1 + p / 2, y: box.y1 + p / 2,
        width: box.x2 - box.x1 - p, height: box.y2 - box.y1 - p
      }, symbolStroke));
    }

    function stationName(row, X, Y, name) {
      var tp = geo.resolveStationTextPrefs(prefs, findIndividual, row.LineID, row.StationID,
                                           row.LineSectionID, degreeOf(row.LineID, row.LineSectionID));
      var W = measure(name, stationFont), H = stationFont.height;
      var o = geo.stationTextOrigin(tp, X, Y, W, H, L);
      return textNode(name, o.x, o.y, o.rotation, stationFont, 'station-name');
    }

    var groups = geo.classifyStations(data.stations, prefs, degreeOf);
    var stationNodes = [];
    var stationPlaces = new Map();
    groups.forEach(function (g) {
      var name = project.stationName(g.stationId);
      var box = geo.symbolBox(g.minX, g.minY, g.maxX, g.maxY, s);
      var kind = g.kind;
      var children;
      if (kind === 'single' || (kind === 'point' && prefs.MultiStationRoundSelfPos && prefs.MultiStationTextInheritSelfPos)) {
        var row = g.rows[g.rows.length - 1];
        children = [circleNode(box), stationName(row, row.XPos, row.YPos, name)];
      } else if (kind === 'parallel') {
        var ends = geo.parallelBarEnds(g);
        var d = 'M' + ends[0].x + ' ' + ends[0].y + ' L' + ends[1].x + ' ' + ends[1].y;
        var anchor = geo.parallelTextAnchor(g, prefs);
        // The bar is s wide with its outline inside, as wide as a station circle, so that
        // its edges fall on whole pixels where the desktop draws them.
        children = [
          el('g', { 'class': 'station-symbol' }, [
            el('path', { d: d, stroke: '#000000', 'stroke-width': s, 'stroke-linecap': 'round', fill: 'none' }),
            el('path', { d: d, stroke: '#ffffff', 'stroke-width': Math.max(s - 2 * p, 1), 'stroke-linecap': 'round', fill: 'none' })
          ]),
          stationName(anchor.row, anchor.x, anchor.y, name)
        ];
      } else {
        var round = kind === 'point' && prefs.MultiStationRoundSelfPos;
        var symbol = round ? circleNode(box) : rectNode(box);
        var font = round ? stationFont : multiFont;
        var own = multiPrefs.get(g.stationId);
        var place = own ? {
          Position: own.Position, OffsetX: own.OffsetX, OffsetY: own.OffsetY,
          TextDirection: own.TextDirection, Rotation: own.Rotation
        } : {
          Position: prefs.MultiStationPosition, OffsetX: prefs.MultiStationOffsetX,
          OffsetY: prefs.MultiStationOffsetY, TextDirection: prefs.MultiStationAlign,
          Rotation: prefs.MultiStationRotation
        };
        var W = measure(name, font), H = font.height;
        var o = geo.multiStationTextOrigin(place, box, W, H);
        children = [symbol, textNode(name, o.x, o.y, o.rotation, font, 'station-name')];
      }
      var lineIds = g.rows.map(function (r) { return r.LineID; });
      stationNodes.push(el('g', {
        'class': 'station', 'data-station-id': g.stationId, 'data-kind': kind,
        'data-line-ids': lineIds.join(' ')
      }, children));
      stationPlaces.set(g.stationId, {
        x: (box.x1 + box.x2) / 2, y: (box.y1 + box.y2) / 2,
        rx: (box.x2 - box.x1) / 2, ry: (box.y2 - box.y1) / 2, lineIds: lineIds
      });
    });

    var svg = el('svg', {
      'class': 'map-drawing', viewBox: '0 0 ' + width + ' ' + height,
      width: width, height: height
    }, [
      el('defs', {}, [el('clipPath', { id: 'map-clip-' + mapId }, [el('rect', { x: 0, y: 0, width: width, height: height })])]),
      el('g', { 'clip-path': 'url(#map-clip-' + mapId + ')' }, [
        el('rect', { 'class': 'map-background', x: 0, y: 0, width: width, height: height,
                     fill: css(colors.fromRow(prefs, 'BackgroundColor')) }),
        el('g', { 'class': 'background-image' }),
        // Line positions name pixels; the desktop strokes through their centres.
        el('g', { 'class': 'lines', transform: 'translate(0.5 0.5)' }, lineNodes),
        el('g', { 'class': 'line-labels' }, labelNodes),
        // Highlights lie under the stations so that they never hide a name.
        el('g', { 'class': 'highlights' }),
        el('g', { 'class': 'stations' }, stationNodes)
      ])
    ]);

    return {
      drawable: true,
      width: width,
      height: height,
      root: svg,
      backgroundImage: backgroundImageName(prefs),
      lineIds: mapLines.map(function (l) { return l.LineID; }),
      stationPlaces: stationPlaces,
      groups: groups
    };
  }

  /* Depth-first search through a scene tree. */
  function findAll(node, predicate, out) {
    out = out || [];
    if (predicate(node)) out.push(node);
    (node.children || []).forEach(function (c) { findAll(c, predicate, out); });
    return out;
  }

  Corvetta.mapscene = {
    buildMapScene: buildMapScene,
    undrawableReason: undrawableReason,
    backgroundImageName: backgroundImageName,
    sectionsPath: sectionsPath,
    findAll: findAll
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.mapscene;
})(typeof window !== 'undefined' ? window : globalThis);
