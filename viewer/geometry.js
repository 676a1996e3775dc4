/* Corvetta viewer: drawing rules of a line map that do not depend on any
 * browser: directions, station grouping, and where texts go.
 * All coordinates are map pixels, origin top left, y downwards; angles of
 * texts are degrees counter-clockwise. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};

  var WE = 0, NS = 1, NWSE = 2, SWNE = 3;
  var CLASS_PREFIX = ['StationWE', 'StationNS', 'StationNWSE', 'StationSWNE'];
  var ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2;

  function div(a, b) { return Math.trunc(a / b); }

  var SQRT2 = Math.sqrt(2);
  function R(v) { return Math.floor(v / SQRT2 + 0.5); }
  function Q(v) { return Math.floor(v * (1 - 1 / SQRT2) + 0.5); }
  function T(v) { return Math.floor(v * (1 - 1 / SQRT2) / 2 + 0.5); }

  function directionOf(x1, y1, x2, y2) {
    if (x1 === x2) return y2 < y1 ? 0 : y2 > y1 ? 180 : -1;
    if (x2 > x1) return y2 < y1 ? 45 : y2 > y1 ? 135 : 90;
    return y2 < y1 ? 315 : y2 > y1 ? 225 : 270;
  }

  /* Orientation class of a direction; an unknown direction counts as WE. */
  function orientationOf(degree) {
    switch (((degree % 360) + 360) % 360) {
      case 0: case 180: return degree < 0 ? WE : NS;
      case 135: case 315: return NWSE;
      case 45: case 225: return SWNE;
      default: return WE;
    }
  }

  function isDiagonal(degree) {
    var c = orientationOf(degree);
    return c === NWSE || c === SWNE;
  }

  /* Default text placement of a class from the map preference record. */
  function classDefaults(prefs, cls) {
    var p = CLASS_PREFIX[cls];
    return {
      Position: prefs[p + 'Position'],
      OffsetX: prefs[p + 'OffsetX'],
      OffsetY: prefs[p + 'OffsetY'],
      TextDirection: prefs[p + 'TextDirection'],
      Rotation: prefs[p + 'Rotation']
    };
  }

  /* Text placement of station `stationId` of line `lineId` sitting on a
   * section of the given degree. The first individual row found wins: by
   * station, by section, by orientation class; else the map's defaults.
   *   findIndividual(lineId, idType, idValue) -> row or undefined */
  function resolveStationTextPrefs(prefs, findIndividual, lineId, stationId, sectionId, degree) {
    var cls = orientationOf(degree);
    var row = findIndividual(lineId, 0, stationId) ||
              findIndividual(lineId, 1, sectionId) ||
              findIndividual(lineId, 2, cls);
    var source = row || classDefaults(prefs, cls);
    return {
      LineDegree: degree,
      Position: source.Position,
      OffsetX: source.OffsetX,
      OffsetY: source.OffsetY,
      TextDirection: source.TextDirection,
      Rotation: source.Rotation
    };
  }

  /* Station symbol size s and outline width p at zoom 1. */
  function symbolSize(prefs) {
    var w = prefs.LineDrawWidth;
    return { s: Math.max(w, 6), p: div(w, 20) + 1 };
  }

  /* Box of a circle (or symbol) of size s around a point or a bounding box. */
  function symbolBox(minX, minY, maxX, maxY, s) {
    return {
      x1: minX - div(s, 2), y1: minY - div(s, 2),
      x2: maxX + div(s + 1, 2), y2: maxY + div(s + 1, 2)
    };
  }

  /* Groups the station rows of a map (visited by station, then line) and
   * classifies each group as 'single', 'point', 'parallel' or 'spread'.
   *   degreeOf(lineId, sectionId) -> degree of that section (-1 unknown) */
  function classifyStations(rows, prefs, degreeOf) {
    var sorted = rows.slice().sort(function (a, b) {
      return a.StationID - b.StationID || a.LineID - b.LineID;
    });
    var groups = [];
    var i = 0;
    while (i < sorted.length) {
      var j = i;
      while (j < sorted.length && sorted[j].StationID === sorted[i].StationID) j++;
      groups.push(classifyGroup(sorted.slice(i, j), prefs, degreeOf));
      i = j;
    }
    return groups;
  }

  function classifyGroup(rows, prefs, degreeOf) {
    var first = rows[0];
    var g = {
      stationId: first.StationID,
      rows: rows,
      minX: first.XPos, minY: first.YPos, maxX: first.XPos, maxY: first.YPos,
      degree: degreeOf(first.LineID, first.LineSectionID),
      kind: 'single'
    };
    var parallel = !!prefs.MultiStationRoundParallel;
    var prevDegree = g.degree;
    for (var k = 1; k < rows.length; k++) {
      var row = rows[k];
      g.minX = Math.min(g.minX, row.XPos); g.maxX = Math.max(g.maxX, row.XPos);
      g.minY = Math.min(g.minY, row.YPos); g.maxY = Math.max(g.maxY, row.YPos);
      var d = degreeOf(row.LineID, row.LineSectionID);
      if (parallel) {
        var sameAxis = ((d % 180) + 180) % 180 === ((prevDegree % 180) + 180) % 180;
        var aligned = isDiagonal(prevDegree) || g.minY === g.maxY || g.minX === g.maxX;
        parallel = sameAxis && d >= 0 && aligned;
        if (parallel && isDiagonal(prevDegree)) parallel = g.maxX - g.minX === g.maxY - g.minY;
      }
      prevDegree = d;
    }
    if (rows.length > 1) g.degree = prevDegree;
    if (rows.length === 1) g.kind = 'single';
    else if (g.minX === g.maxX && g.minY === g.maxY) g.kind = 'point';
    else if (parallel) g.kind = 'parallel';
    else g.kind = 'spread';
    return g;
  }

  /* End points of the rounded bar of a parallel transfer station. */
  function parallelBarEnds(g) {
    if (g.degree === 135 || g.degree === 315) {
      return [{ x: g.minX, y: g.maxY }, { x: g.maxX, y: g.minY }];
    }
    return [{ x: g.minX, y: g.minY }, { x: g.maxX, y: g.maxY }];
  }

  /* Anchor and reference row of the name of a parallel transfer station:
   * on the outer side that the class's default position asks for. */
  function parallelTextAnchor(g, prefs) {
    var cls = orientationOf(g.degree);
    var outer = classDefaults(prefs, cls).Position !== 0;
    var anchor, pick;
    switch (cls) {
      case NS:
        anchor = outer ? { x: g.maxX, y: g.minY } : { x: g.minX, y: g.minY };
        pick = function (r) { return r.XPos === (outer ? g.maxX : g.minX); };
        break;
      case SWNE:
        anchor = outer ? { x: g.maxX, y: g.maxY } : { x: g.minX, y: g.minY };
        pick = function (r) { return r.YPos === (outer ? g.maxY : g.minY); };
        break;
      case NWSE:
        anchor = outer ? { x: g.minX, y: g.maxY } : { x: g.maxX, y: g.minY };
        pick = function (r) { return r.YPos === (outer ? g.maxY : g.minY); };
        break;
      default:
        anchor = outer ? { x: g.minX, y: g.maxY } : { x: g.minX, y: g.minY };
        pick = function (r) { return r.YPos === (outer ? g.maxY : g.minY); };
    }
    var row = g.rows.filter(pick)[0] || g.rows[0];
    return { x: anchor.x, y: anchor.y, row: row };
  }

  /* Top-left corner of a line label of size w × h next to a line end at
   * (x, y), beyond the end, away from the section's direction; null for a
   * section without one of the eight directions (it has no far side). */
  function lineLabelOrigin(degree, atStart, x, y, w, h, t) {
    var d = Math.floor(t / 1.414 + 0.5);
    switch (degree) {
      case 0: case 360:
        return atStart ? { x: x - div(w, 2), y: y + t } : { x: x - div(w, 2), y: y - h - t };
      case 45:
        return atStart ? { x: x - w - d, y: y + d } : { x: x + d, y: y - h - d };
      case 90:
        return atStart ? { x: x - w - t, y: y - div(h, 2) } : { x: x + t, y: y - div(h, 2) };
      case 135:
        return atStart ? { x: x - w - d, y: y - h - d } : { x: x + d, y: y + d };
      case 180:
        return atStart ? { x: x - div(w, 2), y: y - h - t } : { x: x - div(w, 2), y: y + t };
      case 225:
        return atStart ? { x: x + d, y: y - h - d } : { x: x - w - d, y: y + d };
      case 270:
        return atStart ? { x: x + t, y: y - div(h, 2) } : { x: x - w - t, y: y - div(h, 2) };
      case 315:
        return atStart ? { x: x + d, y: y + d } : { x: x - w - d, y: y - h - d };
      default:
        return null;
    }
  }

  /* Reference point (top-left of the unturned text cell) and rotation of
   * the name of a station at (X, Y) with resolved placement `tp`, a text
   * of size W × H and half line width L. */
  function stationTextOrigin(tp, X, Y, W, H, L) {
    var w2 = div(W, 2), h2 = div(H, 2);
    var Ox = tp.OffsetX, Oy = tp.OffsetY, rot = tp.Rotation;
    var pos = tp.Position;
    var x, y;
    switch (orientationOf(tp.LineDegree)) {
      case NS:
        if (pos === 0) {
          x = X - W - L + Ox; y = Y - h2 + Oy;
          if (rot === -45) { x += Q(W); y += h2 - R(W) - R(3 * H / 4); }
          else if (rot === 45) { x += Q(W) - R(H); y += R(W) + R(H / 4); }
        } else {
          x = X + L + Ox; y = Y - h2 + Oy;
          if (rot === -45) { x += R(H); y += h2 - R(H / 4); }
          else if (rot === 45) { y += h2 - R(3 * H / 4); }
        }
        break;
      case SWNE:
        x = pos === 0 ? X - h2 - W - L + Ox : X + h2 + L + Ox;
        y = Y - h2 + Oy;
        break;
      case NWSE:
        x = pos === 0 ? X + h2 + L + Ox : X - h2 - W - L + Ox;
        y = Y - h2 + Oy;
        break;
      default: {
        var align = tp.TextDirection;
        x = align === ALIGN_CENTER ? X - w2 + Ox : align === ALIGN_RIGHT ? X - W + Ox : X + Ox;
        var above = pos === 0 || pos === 2;
        y = above ? Y - H - L + Oy : Y + L + Oy;
        if (pos === 2 || pos === 3) {
          rot = 0;
        } else if (pos === 0 && align === ALIGN_LEFT) {
          if (rot === 45) { x -= R(H / 4); y += Q(H); }
          else if (rot === 90) { x -= h2; y += H; }
        } else if (pos === 0 && align === ALIGN_RIGHT) {
          if (rot === -45) { x += R(H / 4) + Q(W); y += Q(H) - R(W); }
          else if (rot === -90) { x += W + h2; y += H - W; }
        } else if (pos === 1 && align === ALIGN_LEFT) {
          if (rot === -45) { x += R(3 * H / 4); }
          else if (rot === -90) { x += h2; }
        } else if (pos === 1 && align === ALIGN_RIGHT) {
          if (rot === 45) { x += Q(W) - R(3 * H / 4); y += R(W); }
          else if (rot === 90) { x += W - h2; y += W; }
        }
      }
    }
    return { x: x, y: y, rotation: rot };
  }

  /* Reference point and rotation of the name of a spread or point transfer
   * station: `place` holds Position (0–11; any other code stands right top),
   * OffsetX, OffsetY, TextDirection and Rotation; `box` is the symbol box
   * {x1, y1, x2, y2}. */
  function multiStationTextOrigin(place, box, W, H) {
    var bx1 = box.x1, by1 = box.y1, bx2 = box.x2, by2 = box.y2;
    var cx = bx1 + div(bx2 - bx1, 2);
    var cy = by2 - div(by2 - by1, 2);
    var Ox = place.OffsetX, Oy = place.OffsetY, rot = place.Rotation;
    var align = place.TextDirection;
    var x, y;
    function alignedX() {
      return align === ALIGN_CENTER ? cx - div(W, 2) + Ox : align === ALIGN_RIGHT ? cx - W + Ox : cx + Ox;
    }
    switch (place.Position) {
      default:
      case 0:
        x = bx2 + 1 + Ox; y = by1 + Oy;
        if (rot === -45) x += R(H);
        break;
      case 1:
        x = bx2 + 1 + Ox; y = cy - div(H, 2) + Oy;
        if (rot === -45) { x += R(H); y += T(H); } else if (rot === 45) y += T(H);
        break;
      case 2:
        x = bx2 + 1 + Ox; y = by2 - H + Oy;
        if (rot === -45) { x += R(H); y += Q(H); } else if (rot === 45) y += Q(H);
        break;
      case 3:
        x = bx1 - 1 - W + Ox; y = by1 + Oy;
        if (rot === -45) { x += Q(W); y -= R(W); }
        else if (rot === 45) { x += Q(W) - R(H); y += R(W); }
        break;
      case 4:
        x = bx1 - 1 - W + Ox; y = cy - div(H, 2) + Oy;
        if (rot === -45) { x += Q(W); y += T(H) - R(W); }
        else if (rot === 45) { x += Q(W) - R(H); y += T(H) + R(W); }
        break;
      case 5:
        x = bx1 - 1 - W + Ox; y = by2 - H + Oy;
        if (rot === -45) { x += Q(W); y += Q(H) - R(W); }
        else if (rot === 45) { x += Q(W) - R(H); y += Q(H) + R(W); }
        break;
      case 6:
        x = bx1 + Ox; y = by1 - 1 - H + Oy;
        if (rot === 45) y += Q(H);
        else if (rot === 90) y = by1 - 1 + Oy;
        break;
      case 7:
        x = alignedX(); y = by1 - 1 - H + Oy;
        if (align === ALIGN_LEFT && rot === 45) y += Q(H);
        else if (align === ALIGN_CENTER && rot === 90) { x = cx - div(H, 2) + Ox; y += H; }
        else if (align === ALIGN_RIGHT && rot === -45) { x += Q(W); y += Q(H) - R(W); }
        break;
      case 8:
        x = bx2 - W + Ox; y = by1 - 1 - H + Oy;
        if (rot === -90) { x = bx2 + Ox; y += H - W; }
        else if (rot === -45) { x += Q(W); y += Q(H) - R(W); }
        break;
      case 9:
        x = bx1 + Ox; y = by2 + 1 + Oy;
        if (rot === -90) x += H;
        else if (rot === -45) x += R(H);
        break;
      case 10:
        x = alignedX(); y = by2 + 1 + Oy;
        if (align === ALIGN_LEFT && rot === -45) x += R(H);
        else if (align === ALIGN_CENTER && rot === 90) { x = cx - div(H, 2) + Ox; y += W; }
        else if (align === ALIGN_RIGHT && rot === 45) { x -= R(W) + R(H); y += R(W); }
        break;
      case 11:
        x = bx2 - W + Ox; y = by2 + 1 + Oy;
        if (rot === 45) { x += Q(W) - R(H); y += R(W); }
        else if (rot === 90) { x = bx2 - H + Ox; y += W; }
        break;
    }
    return { x: x, y: y, rotation: rot };
  }

  Corvetta.geometry = {
    WE: WE, NS: NS, NWSE: NWSE, SWNE: SWNE,
    div: div, R: R, Q: Q, T: T,
    directionOf: directionOf,
    orientationOf: orientationOf,
    classDefaults: classDefaults,
    resolveStationTextPrefs: resolveStationTextPrefs,
    symbolSize: symbolSize,
    symbolBox: symbolBox,
    classifyStations: classifyStations,
    parallelBarEnds: parallelBarEnds,
    parallelTextAnchor: parallelTextAnchor,
    lineLabelOrigin: lineLabelOrigin,
    stationTextOrigin: stationTextOrigin,
    multiStationTextOrigin: multiStationTextOrigin
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.geometry;
})(typeof window !== 'undefined' ? window : globalThis);
