/* Corvetta viewer: the page. Loads the project, fills the lists, draws the
 * chosen map and keeps the highlights of the chosen line and station. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};
  var doc = root.document;
  var colors = Corvetta.colors;

  var state = {
    project: null,
    base: '',
    mapId: null,
    scene: null,
    lineId: null,
    stationId: null,
    detailsKind: null,
    mapSize: null,
    panzoom: null,
    measure: null
  };

  var ui = {};

  function $(id) { return doc.getElementById(id); }

  function clear(node) { while (node.firstChild) node.removeChild(node.firstChild); }

  function h(tag, attrs, children) {
    var e = doc.createElement(tag);
    Object.keys(attrs || {}).forEach(function (k) {
      if (k === 'text') e.textContent = attrs[k];
      else if (k === 'className') e.className = attrs[k];
      else if (attrs[k] !== undefined && attrs[k] !== null && attrs[k] !== false) e.setAttribute(k, attrs[k]);
    });
    (children || []).forEach(function (c) { if (c) e.appendChild(c); });
    return e;
  }

  function setStatus(text, isError) {
    ui.status.textContent = text;
    ui.status.classList.toggle('error', !!isError);
    ui.status.hidden = !text;
  }

  function swatch(color) {
    var s = h('span', { className: 'swatch', 'aria-hidden': 'true' });
    s.style.backgroundColor = colors.toCss(color);
    return s;
  }

  function isPhoneLayout() {
    return root.matchMedia && root.matchMedia('(max-width: 760px)').matches;
  }

  /* ---- map drawing ---- */

  function applyView(view) {
    ui.camera.setAttribute('transform', Corvetta.panzoom.transformOf(view));
  }

  function showMap(mapId) {
    var project = state.project;
    state.mapId = mapId;
    ui.mapSelect.value = String(mapId);
    clear(ui.camera);
    state.scene = null;
    state.mapSize = null;
    var map = project.mapById(mapId);
    ui.viewport.setAttribute('aria-label', 'Map ' + (map ? map.name : '') +
      '. Arrow keys move the map, plus and minus zoom, 0 shows the whole map.');

    var scene = Corvetta.mapscene.buildMapScene(project, mapId, state.measure);
    if (scene.drawable) {
      state.scene = scene;
      state.mapSize = { width: scene.width, height: scene.height };
      var svg = Corvetta.svgdom.toDom(scene.root, doc);
      ui.camera.appendChild(mapFrame(scene.width, scene.height));
      ui.camera.appendChild(svg);
      if (scene.backgroundImage) placeBackgroundImage(svg, scene.backgroundImage);
      setStatus('');
      state.panzoom.fit();
    } else {
      showMapImage(mapId);
    }
    renderLineList();
    renderDetails(state.detailsKind);
    applyHighlights(false);
    rememberMap(mapId);
  }

  /* A thin border that keeps the map's edge visible on any background. */
  function mapFrame(width, height) {
    return Corvetta.svgdom.svgElement('rect', {
      'class': 'map-frame', x: -0.5, y: -0.5, width: width + 1, height: height + 1
    }, doc);
  }

  /* The chosen map is kept in the address (#map=<id>) so that a link or a
   * reload opens it again. */
  function rememberMap(mapId) {
    var hash = '#map=' + mapId;
    if (root.location.hash === hash) return;
    try { root.history.replaceState(null, '', hash); } catch (e) { root.location.hash = hash; }
  }

  function mapFromAddress(project) {
    var m = /(?:^#|&)map=(\d+)/.exec(root.location.hash || '');
    var id = m ? Number(m[1]) : NaN;
    return project.mapById(id) ? id : project.maps[0].id;
  }

  /* The background image is named by its full path on the computer that
   * drew the map; try it beside the tables first, then at that path. */
  function placeBackgroundImage(svg, path) {
    var loader = Corvetta.loader;
    var name = path.replace(/\\/g, '/').split('/').pop();
    var candidates = [loader.fileUrl(state.base, name), state.base + 'images/' + encodeURIComponent(name)];
    // Then the path where the map was drawn, when it names a file on this computer.
    var original = loader.folderAddress(path).replace(/\/$/, '');
    if (/^file:/i.test(original)) candidates.push(original);
    // A name such as ".." or a path on another computer is not looked for.
    candidates = candidates
      .map(function (url) { return loader.trustedAddress(url, root.location.href); })
      .filter(function (url) { return url !== null; });
    var layer = svg.querySelector('.background-image');
    tryImages(candidates, function (url, img) {
      layer.appendChild(Corvetta.svgdom.svgElement('image', {
        href: url, x: 0, y: 0, width: img.naturalWidth, height: img.naturalHeight,
        preserveAspectRatio: 'none'
      }, doc));
    });
  }

  function tryImages(urls, onFound, onNone) {
    var i = 0;
    function next() {
      if (i >= urls.length) { if (onNone) onNone(); return; }
      var url = urls[i++];
      var img = new Image();
      img.onload = function () { onFound(url, img); };
      img.onerror = next;
      img.src = url;
    }
    next();
  }

  /* A map without drawable tables shows the image the editor saved. */
  function showMapImage(mapId) {
    var url = state.base + 'images/' + encodeURIComponent('line_map_' + mapId + '.jpg');
    var requested = mapId;
    setStatus('Loading the map image…');
    tryImages([url], function (found, img) {
      if (state.mapId !== requested) return;
      state.mapSize = { width: img.naturalWidth, height: img.naturalHeight };
      ui.camera.appendChild(mapFrame(img.naturalWidth, img.naturalHeight));
      ui.camera.appendChild(Corvetta.svgdom.svgElement('image', {
        'class': 'map-image', href: found, x: 0, y: 0,
        width: img.naturalWidth, height: img.naturalHeight
      }, doc));
      setStatus('This map is shown as a picture: its stations and lines cannot be highlighted.');
      state.panzoom.fit();
    }, function () {
      if (state.mapId !== requested) return;
      setStatus('This map has not been drawn yet.', true);
    });
  }

  /* ---- selection ---- */

  function selectLine(lineId, options) {
    state.lineId = lineId;
    renderLineList();
    renderDetails('line');
    applyHighlights(false);
    if (options && options.focusDetails) ui.details.focus();
  }

  function selectStation(stationId, options) {
    state.stationId = stationId;
    renderDetails('station');
    // A station picked on the map is in view already; one picked from a list is brought there.
    applyHighlights(!(options && options.fromMap));
    if (options && options.focusDetails) ui.details.focus();
  }

  function clearSelection() {
    state.lineId = null;
    state.stationId = null;
    renderLineList();
    renderDetails(null);
    applyHighlights(false);
  }

  function applyHighlights(moveToStation) {
    var svg = ui.camera.querySelector('svg.map-drawing');
    if (!svg) return;
    var lineId = state.lineId;
    svg.classList.toggle('has-line-selection', lineId !== null && state.scene.lineIds.indexOf(lineId) >= 0);
    svg.querySelectorAll('.line, .line-label').forEach(function (e) {
      e.classList.toggle('selected', Number(e.getAttribute('data-line-id')) === lineId);
    });
    svg.querySelectorAll('.station').forEach(function (e) {
      var ids = (e.getAttribute('data-line-ids') || '').split(' ').map(Number);
      e.classList.toggle('on-selected-line', lineId !== null && ids.indexOf(lineId) >= 0);
      e.classList.toggle('selected', Number(e.getAttribute('data-station-id')) === state.stationId);
    });
    var layer = svg.querySelector('.highlights');
    clear(layer);
    var place = state.stationId !== null ? state.scene.stationPlaces.get(state.stationId) : null;
    if (place) {
      var r = Math.max(place.rx, place.ry) + 12;
      layer.appendChild(Corvetta.svgdom.svgElement('circle', {
        'class': 'station-ring', cx: place.x, cy: place.y, r: r
      }, doc));
      if (moveToStation) state.panzoom.center(place.x, place.y, isPhoneLayout() ? 1.5 : 1);
    }
  }

  /* ---- lists ---- */

  function lineButton(line, extraClass) {
    var onMap = state.scene && state.scene.lineIds.indexOf(line.id) >= 0;
    var color = onMap ? state.project.mapPenColor(state.mapId, line.id) : line.color;
    var btn = h('button', {
      type: 'button', className: 'line-button' + (extraClass ? ' ' + extraClass : ''),
      'data-line-id': line.id, 'aria-pressed': String(state.lineId === line.id)
    }, [swatch(color), h('span', { className: 'name', text: line.name })]);
    if (state.scene && !onMap) {
      btn.appendChild(h('span', { className: 'hint', text: 'not on this map' }));
      btn.classList.add('off-map');
    }
    btn.addEventListener('click', function () { selectLine(line.id, { focusDetails: false }); });
    return btn;
  }

  function renderLineList() {
    clear(ui.lineList);
    state.project.lines.forEach(function (line) {
      ui.lineList.appendChild(h('li', {}, [lineButton(line)]));
    });
    if (state.project.lines.length === 0) ui.lineList.appendChild(h('li', { className: 'empty', text: 'No lines.' }));
  }

  function stationButton(station, prefix) {
    var btn = h('button', {
      type: 'button', className: 'station-button', 'data-station-id': station.id,
      'aria-pressed': String(state.stationId === station.id)
    }, [
      prefix ? h('span', { className: 'number', text: prefix }) : null,
      h('span', { className: 'name', text: station.name })
    ]);
    if (state.scene && !state.scene.stationPlaces.has(station.id)) {
      btn.appendChild(h('span', { className: 'hint', text: 'not on this map' }));
      btn.classList.add('off-map');
    }
    btn.addEventListener('click', function () { selectStation(station.id); });
    return btn;
  }

  function renderDetails(kind) {
    state.detailsKind = kind;
    var box = ui.details;
    clear(box);
    var project = state.project;
    if (kind === 'line' && state.lineId !== null) {
      var name = project.lineName(state.lineId);
      var color = state.scene && state.scene.lineIds.indexOf(state.lineId) >= 0
        ? project.mapPenColor(state.mapId, state.lineId) : project.lineColor(state.lineId);
      var stations = project.lineStations(state.lineId);
      var list = h('ol', { className: 'station-list route' });
      list.style.setProperty('--line-color', colors.toCss(color));
      stations.forEach(function (s) {
        list.appendChild(h('li', {}, [stationButton({ id: s.id, name: s.name })]));
      });
      box.appendChild(h('div', { className: 'details-head' }, [
        swatch(color),
        h('h2', { id: 'details-title' }, [
          h('span', { className: 'kind', text: 'Line' }),
          h('span', { className: 'title', text: name })
        ]),
        closeButton()
      ]));
      box.appendChild(h('p', { className: 'count', text: stations.length + (stations.length === 1 ? ' station' : ' stations') }));
      box.appendChild(list);
      box.hidden = false;
    } else if (kind === 'station' && state.stationId !== null) {
      var lines = project.linesOfStation(state.stationId);
      var ul = h('ul', { className: 'line-list compact' });
      lines.forEach(function (l) { ul.appendChild(h('li', {}, [lineButton(l)])); });
      box.appendChild(h('div', { className: 'details-head' }, [
        h('span', { className: 'station-dot', 'aria-hidden': 'true' }),
        h('h2', { id: 'details-title' }, [
          h('span', { className: 'kind', text: 'Station' }),
          h('span', { className: 'title', text: project.stationName(state.stationId) })
        ]),
        closeButton()
      ]));
      var onMap = state.scene && state.scene.stationPlaces.has(state.stationId);
      box.appendChild(h('p', { className: 'count', text:
        (lines.length === 0 ? 'No line serves this station.' :
         lines.length === 1 ? 'Served by 1 line' : 'Served by ' + lines.length + ' lines') +
        (state.scene && !onMap ? ' · not on this map' : '') }));
      box.appendChild(ul);
      box.hidden = false;
    } else {
      box.hidden = true;
    }
  }

  function closeButton() {
    var b = h('button', { type: 'button', className: 'close', 'aria-label': 'Clear selection', title: 'Clear selection', text: '×' });
    b.addEventListener('click', clearSelection);
    return b;
  }

  var MAX_RESULTS = 50;

  function renderSearchResults() {
    var q = ui.search.value;
    clear(ui.results);
    if (q.trim() === '') { ui.results.hidden = true; return; }
    var found = state.project.searchStations(q);
    found.slice(0, MAX_RESULTS).forEach(function (s) {
      ui.results.appendChild(h('li', {}, [stationButton(s)]));
    });
    if (found.length === 0) ui.results.appendChild(h('li', { className: 'empty', text: 'No station found.' }));
    if (found.length > MAX_RESULTS) {
      ui.results.appendChild(h('li', { className: 'empty', text: (found.length - MAX_RESULTS) + ' more – type more of the name.' }));
    }
    ui.results.hidden = false;
  }

  function renderMapList() {
    clear(ui.mapSelect);
    state.project.maps.forEach(function (m) {
      ui.mapSelect.appendChild(h('option', { value: String(m.id), text: m.name }));
    });
    ui.mapSelect.disabled = state.project.maps.length === 0;
  }

  /* ---- wiring ---- */

  function wireEvents() {
    ui.mapSelect.addEventListener('change', function () {
      showMap(Number(ui.mapSelect.value));
    });
    ui.search.addEventListener('input', renderSearchResults);
    ui.search.addEventListener('keydown', function (e) {
      if (e.key === 'Enter') {
        var first = ui.results.querySelector('button');
        if (first) { e.preventDefault(); first.click(); }
      } else if (e.key === 'ArrowDown') {
        var b = ui.results.querySelector('button');
        if (b) { e.preventDefault(); b.focus(); }
      } else if (e.key === 'Escape') {
        ui.search.value = '';
        renderSearchResults();
      }
    });
    ui.results.addEventListener('keydown', function (e) {
      if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
      var buttons = Array.from(ui.results.querySelectorAll('button'));
      var i = buttons.indexOf(doc.activeElement);
      if (i < 0) return;
      e.preventDefault();
      if (e.key === 'ArrowDown' && i + 1 < buttons.length) buttons[i + 1].focus();
      else if (e.key === 'ArrowUp') (i > 0 ? buttons[i - 1] : ui.search).focus();
    });
    ui.camera.addEventListener('click', function (e) {
      if (state.panzoom.wasDrag()) return;
      var st = e.target.closest('[data-station-id]');
      var ln = st ? null : e.target.closest('[data-line-id]');
      if (!st && !ln) return;
      if (ui.app.classList.contains('panel-closed')) setPanelOpen(true);
      if (st) selectStation(Number(st.getAttribute('data-station-id')), { fromMap: true });
      else selectLine(Number(ln.getAttribute('data-line-id')));
    });
    $('zoom-in').addEventListener('click', function () { state.panzoom.zoom(1.25); });
    $('zoom-out').addEventListener('click', function () { state.panzoom.zoom(0.8); });
    $('zoom-fit').addEventListener('click', function () { state.panzoom.fit(); });
    ui.panelToggle.addEventListener('click', function () {
      var open = ui.panelToggle.getAttribute('aria-expanded') !== 'true';
      setPanelOpen(open);
    });
    var onResize = function () { if (state.mapSize) state.panzoom.resized(); };
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(onResize).observe(ui.viewport);
    else root.addEventListener('resize', onResize);
  }

  function setPanelOpen(open) {
    ui.panelToggle.setAttribute('aria-expanded', String(open));
    ui.panelToggle.textContent = open ? 'Hide lists' : 'Lines & stations';
    ui.app.classList.toggle('panel-closed', !open);
  }

  function start() {
    ui.app = $('app');
    ui.mapSelect = $('map-select');
    ui.viewport = $('viewport');
    ui.camera = $('camera');
    ui.lineList = $('line-list');
    ui.details = $('details');
    ui.search = $('station-search');
    ui.results = $('station-results');
    ui.status = $('status');
    ui.panelToggle = $('panel-toggle');
    ui.projectName = $('project-name');

    state.measure = Corvetta.text.canvasMeasurer(doc);
    state.panzoom = Corvetta.panzoom.attach(ui.viewport, applyView, function () { return state.mapSize; });
    setPanelOpen(true);

    var where = Corvetta.loader.resolveProjectFolder(root.location.search,
      typeof root.currentDir === 'string' ? root.currentDir : undefined);
    // Tables are scripts: only the site's own folders, or on this computer its
    // own folders, may be loaded. A link naming another address loads nothing.
    var checked = Corvetta.loader.checkProjectFolder(where, root.location.href);
    if (!checked.ok) {
      setStatus(checked.message, true);
      ui.app.setAttribute('data-ready', 'error');
      return;
    }
    where.base = checked.base;
    state.base = where.base;
    setStatus('Loading the project…');
    Corvetta.loader.loadProjectFiles(where.base, function (file) {
      setStatus('Loading ' + file + '…');
    }).then(function (files) {
      var project = new Corvetta.Project(files.raw, files.rawMap);
      state.project = project;
      root.Corvetta.viewerState = state;
      var title = project.name ? project.name.replace(/\.ppr$/i, '') : 'Line network';
      ui.projectName.textContent = title;
      doc.title = title + ' – Corvetta Rezo';
      renderMapList();
      renderLineList();
      wireEvents();
      if (files.loaded.length === 0) {
        setStatus('No project tables were found' + (where.base ? ' in ' + safeDecodeForDisplay(where.base) : ' beside this page') + '.', true);
      } else if (project.maps.length === 0) {
        setStatus('This project has no line maps yet.', true);
      } else {
        showMap(mapFromAddress(project));
      }
      ui.app.setAttribute('data-ready', 'true');
    }).catch(function (err) {
      setStatus('The project could not be loaded: ' + (err && err.message ? err.message : String(err)), true);
      ui.app.setAttribute('data-ready', 'error');
    });
  }

  function safeDecodeForDisplay(s) {
    try { return decodeURI(s); } catch (e) { return s; }
  }

  Corvetta.app = { start: start, state: state };

  if (doc.readyState === 'loading') doc.addEventListener('DOMContentLoaded', start);
  else start();
})(window);
