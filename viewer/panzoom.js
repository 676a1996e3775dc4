/* Corvetta viewer: panning and zooming the map.
 * The view maps a map point m to the screen point m·scale + (tx, ty). */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};

  var MIN_SCALE = 0.05, MAX_SCALE = 40;

  function clampScale(s) { return Math.min(MAX_SCALE, Math.max(MIN_SCALE, s)); }

  /* The view that shows the whole map, centred, with a margin. */
  function fitView(mapW, mapH, viewW, viewH, margin) {
    margin = margin === undefined ? 12 : margin;
    var availW = Math.max(viewW - 2 * margin, 1), availH = Math.max(viewH - 2 * margin, 1);
    var scale = clampScale(Math.min(availW / Math.max(mapW, 1), availH / Math.max(mapH, 1)));
    return { scale: scale, tx: (viewW - mapW * scale) / 2, ty: (viewH - mapH * scale) / 2 };
  }

  /* Zooms by `factor` keeping the map point under screen point (px, py). */
  function zoomAt(view, factor, px, py) {
    var scale = clampScale(view.scale * factor);
    var k = scale / view.scale;
    return { scale: scale, tx: px - (px - view.tx) * k, ty: py - (py - view.ty) * k };
  }

  function panBy(view, dx, dy) {
    return { scale: view.scale, tx: view.tx + dx, ty: view.ty + dy };
  }

  /* Moves the view so that map point (mx, my) is in the middle. */
  function centerOn(view, mx, my, viewW, viewH) {
    return { scale: view.scale, tx: viewW / 2 - mx * view.scale, ty: viewH / 2 - my * view.scale };
  }

  function toMap(view, sx, sy) {
    return { x: (sx - view.tx) / view.scale, y: (sy - view.ty) / view.scale };
  }

  function transformOf(view) {
    return 'translate(' + view.tx + ' ' + view.ty + ') scale(' + view.scale + ')';
  }

  /* Wires mouse, touch and keyboard to a viewport element.
   *   viewport: focusable element receiving the events
   *   apply(view): draws the view
   *   getMapSize(): {width, height} or null while nothing is shown
   * Returns a controller with fit(), resized(), zoom(factor), center(x, y),
   * view(), and wasDrag() to let click handlers ignore the end of a drag. */
  function attach(viewport, apply, getMapSize) {
    var view = { scale: 1, tx: 0, ty: 0 };
    var pointers = new Map();
    var gesture = null;
    var lastDragEnd = 0;
    var DRAG_THRESHOLD = 5;

    function size() {
      var r = viewport.getBoundingClientRect();
      return { w: r.width, h: r.height, left: r.left, top: r.top };
    }

    var fitted = false;
    var lastSize = null;

    function set(v, keepFitted) {
      view = v;
      if (!keepFitted) fitted = false;
      apply(view);
    }

    function fit() {
      var m = getMapSize();
      if (!m) return;
      var s = size();
      lastSize = s;
      set(fitView(m.width, m.height, s.w, s.h), true);
      fitted = true;
    }

    /* After the viewport changed size: a fitted map is fitted again, any
     * other view keeps the map point that was in the middle. */
    function resized() {
      var s = size();
      if (!s.w || !s.h) return;
      if (fitted || !lastSize) { fit(); return; }
      set(panBy(view, (s.w - lastSize.w) / 2, (s.h - lastSize.h) / 2));
      lastSize = s;
    }

    function zoom(factor, px, py) {
      var s = size();
      set(zoomAt(view, factor, px === undefined ? s.w / 2 : px, py === undefined ? s.h / 2 : py));
    }

    function center(mx, my, minScale) {
      var s = size();
      var v = view;
      if (minScale && v.scale < minScale) v = { scale: clampScale(minScale), tx: v.tx, ty: v.ty };
      set(centerOn(v, mx, my, s.w, s.h));
    }

    function local(e) {
      var s = size();
      return { x: e.clientX - s.left, y: e.clientY - s.top };
    }

    function startGesture() {
      var pts = Array.from(pointers.values());
      if (pts.length === 1) {
        gesture = { kind: 'pan', start: pts[0], view: view, moved: gesture && gesture.moved };
      } else if (pts.length >= 2) {
        var a = pts[0], b = pts[1];
        gesture = {
          kind: 'pinch', view: view, moved: true,
          dist: Math.max(Math.hypot(a.x - b.x, a.y - b.y), 1),
          mid: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }
        };
      } else {
        gesture = null;
      }
    }

    viewport.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      pointers.set(e.pointerId, local(e));
      startGesture();
    });

    viewport.addEventListener('pointermove', function (e) {
      if (!pointers.has(e.pointerId) || !gesture) return;
      pointers.set(e.pointerId, local(e));
      var pts = Array.from(pointers.values());
      if (gesture.kind === 'pan') {
        var dx = pts[0].x - gesture.start.x, dy = pts[0].y - gesture.start.y;
        if (!gesture.moved && Math.hypot(dx, dy) < DRAG_THRESHOLD) return;
        if (!gesture.moved) {
          gesture.moved = true;
          try { viewport.setPointerCapture(e.pointerId); } catch (err) { /* pointer already gone */ }
          viewport.classList.add('dragging');
        }
        set(panBy(gesture.view, dx, dy));
      } else if (pts.length >= 2) {
        var a = pts[0], b = pts[1];
        var dist = Math.max(Math.hypot(a.x - b.x, a.y - b.y), 1);
        var mid = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
        var v = zoomAt(gesture.view, dist / gesture.dist, gesture.mid.x, gesture.mid.y);
        set(panBy(v, mid.x - gesture.mid.x, mid.y - gesture.mid.y));
      }
    });

    function endPointer(e) {
      if (!pointers.has(e.pointerId)) return;
      pointers.delete(e.pointerId);
      if (gesture && gesture.moved) lastDragEnd = Date.now();
      viewport.classList.remove('dragging');
      if (pointers.size > 0) { startGesture(); if (gesture) gesture.moved = true; } else gesture = null;
    }
    viewport.addEventListener('pointerup', endPointer);
    viewport.addEventListener('pointercancel', endPointer);

    viewport.addEventListener('wheel', function (e) {
      e.preventDefault();
      var delta = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1);
      var p = local(e);
      zoom(Math.exp(-delta * 0.0015), p.x, p.y);
    }, { passive: false });

    viewport.addEventListener('keydown', function (e) {
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      var step = 60;
      switch (e.key) {
        case 'ArrowLeft': set(panBy(view, step, 0)); break;
        case 'ArrowRight': set(panBy(view, -step, 0)); break;
        case 'ArrowUp': set(panBy(view, 0, step)); break;
        case 'ArrowDown': set(panBy(view, 0, -step)); break;
        case '+': case '=': zoom(1.25); break;
        case '-': case '_': zoom(0.8); break;
        case '0': fit(); break;
        default: return;
      }
      e.preventDefault();
    });

    return {
      fit: fit,
      resized: resized,
      zoom: zoom,
      center: center,
      view: function () { return view; },
      setView: set,
      wasDrag: function () { return Date.now() - lastDragEnd < 250; }
    };
  }

  Corvetta.panzoom = {
    MIN_SCALE: MIN_SCALE, MAX_SCALE: MAX_SCALE,
    fitView: fitView, zoomAt: zoomAt, panBy: panBy, centerOn: centerOn,
    toMap: toMap, transformOf: transformOf, attach: attach
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.panzoom;
})(typeof window !== 'undefined' ? window : globalThis);
