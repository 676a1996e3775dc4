/* Corvetta viewer: finding the project folder and loading its table files.
 *
 * The viewer must work from file: addresses, where no request can read a
 * file, so every table file is run as a script and appends its array to
 * `porTables`. A script does not say which file it came from, so files
 * are loaded one at a time, in a known order. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};
  if (typeof require === 'function' && typeof module !== 'undefined') {
    if (!Corvetta.schema) require('./schema.js');
  }
  var schema = Corvetta.schema;

  var SCRIPT_TIMEOUT_MS = 15000;

  /* Value of a query parameter, decoded like a path: '+' stays '+'. */
  function queryParam(search, name) {
    var s = String(search || '').replace(/^\?/, '');
    if (!s) return null;
    var parts = s.split('&');
    for (var i = 0; i < parts.length; i++) {
      var eq = parts[i].indexOf('=');
      var key = eq < 0 ? parts[i] : parts[i].slice(0, eq);
      if (safeDecode(key) !== name) continue;
      return eq < 0 ? '' : safeDecode(parts[i].slice(eq + 1));
    }
    return null;
  }

  function safeDecode(s) {
    try { return decodeURIComponent(s); } catch (e) { return s; }
  }

  /* Turns a folder given as a path or an address into a folder address
   * ending in '/', ready for file names to be appended. */
  function folderAddress(folder) {
    var f = String(folder).trim().replace(/\\/g, '/');
    if (f === '') return '';
    if (/^[A-Za-z]:\//.test(f)) f = 'file:///' + f;
    else if (/^\/\//.test(f)) f = 'file:' + f;
    else if (/^\//.test(f)) f = 'file://' + f;
    if (!/\/$/.test(f)) f += '/';
    // Decode first so that an address that is already encoded is not encoded twice.
    var encoded = encodeURI(safeDecode(f)).replace(/#/g, '%23').replace(/\?/g, '%3F');
    return encoded;
  }

  /* Where the tables are: the folder named by ?publicsql_path=, else the
   * `currentDir` of CurrentData.js, else the folder of the page itself.
   * `given` is the folder as it was written, for messages. */
  function resolveProjectFolder(search, currentDir) {
    var q = queryParam(search, 'publicsql_path');
    if (q !== null && q.trim() !== '') return { base: folderAddress(q), source: 'query', given: q };
    if (typeof currentDir === 'string' && currentDir.trim() !== '') {
      return { base: folderAddress(currentDir), source: 'currentDir', given: currentDir };
    }
    return { base: '', source: 'local', given: '' };
  }

  /* The address `address` (a folder or file address as folderAddress makes
   * it) resolved against the page at `pageHref`, if the page may load
   * scripts or images from it; null otherwise. Allowed are a relative path
   * that stays inside the page's own folder and, for a page opened from a
   * file: address, a file: address on this computer (no host: a host would
   * be a network share). Everything else (http:, data:, javascript:,
   * //host/, a path leaving the site) is refused. The browser's own address
   * parser decides, so encoded dots and backslashes are judged as the
   * browser will load them. */
  function trustedAddress(address, pageHref) {
    var page, site, resolved;
    try {
      page = new URL(String(pageHref));
      site = new URL('./', page);
      resolved = new URL(String(address), site);
    } catch (e) {
      return null;
    }
    if (resolved.username || resolved.password) return null;
    if (/^[A-Za-z][A-Za-z0-9+.-]*:/.test(String(address).trim())) {
      var local = page.protocol === 'file:' && resolved.protocol === 'file:' && resolved.host === '';
      return local ? resolved.href : null;
    }
    var inside = resolved.protocol === site.protocol && resolved.host === site.host &&
      resolved.href.slice(0, site.href.length) === site.href;
    return inside ? resolved.href : null;
  }

  /* The project folder of resolveProjectFolder checked against the page:
   * { ok: true, base } with the absolute folder address to load from, or
   * { ok: false, message } saying why nothing is loaded. */
  function checkProjectFolder(where, pageHref) {
    if (where.source === 'local') return { ok: true, base: where.base };
    var base = trustedAddress(where.base, pageHref);
    if (base !== null) return { ok: true, base: base };
    var shown = String(where.given);
    if (shown.length > 200) shown = shown.slice(0, 200) + '…';
    var fromFile = /^file:/i.test(String(pageHref));
    return {
      ok: false,
      message: 'The project folder "' + shown + '" was refused: only a folder inside this website' +
        (fromFile ? ' or a folder on this computer' : '') + ' can be opened. Nothing was loaded.'
    };
  }

  function fileUrl(base, fileName) {
    return base + encodeURIComponent(fileName);
  }

  /* Runs one table file as a script; resolves with its array, or null when
   * the file is missing or appended nothing. */
  function loadTableScript(url, doc) {
    doc = doc || root.document;
    return new Promise(function (resolve) {
      var tables = root.porTables;
      var before = tables.length;
      var script = doc.createElement('script');
      var done = false;
      var timer = setTimeout(function () { finish(false); }, SCRIPT_TIMEOUT_MS);
      function finish(ok) {
        if (done) return;
        done = true;
        clearTimeout(timer);
        script.onload = script.onerror = null;
        if (script.parentNode) script.parentNode.removeChild(script);
        var arr = ok && root.porTables.length > before ? root.porTables[before] : null;
        resolve(arr || null);
      }
      script.onload = function () { finish(true); };
      script.onerror = function () { finish(false); };
      script.charset = 'utf-8';
      script.src = url;
      (doc.head || doc.documentElement).appendChild(script);
    });
  }

  /* Loads every table the viewer needs from the folder `base`.
   * Resolves with { raw, rawMap, loaded, missing }. onProgress(file) is
   * called before each file. */
  function loadProjectFiles(base, onProgress) {
    if (!Array.isArray(root.porTables)) root.porTables = [];
    var raw = {}, rawMap = {}, loaded = [], missing = [];
    var chain = Promise.resolve();

    function load(file, store) {
      chain = chain.then(function () {
        if (onProgress) onProgress(file);
        return loadTableScript(fileUrl(base, file)).then(function (arr) {
          store(arr);
          (arr ? loaded : missing).push(file);
        });
      });
      return chain;
    }

    schema.projectTables.forEach(function (spec) {
      load(spec.file, function (arr) { raw[spec.file] = arr; });
    });

    return chain.then(function () {
      var mapsArr = raw['line_maps.ptf'];
      var ptf = Corvetta.ptf;
      var spec = schema.projectTables.filter(function (s) { return s.key === 'lineMaps'; })[0];
      var ids = ptf.readTable(mapsArr, spec.fields).rows.map(function (r) { return r.ID; });
      ids.forEach(function (id) {
        rawMap[id] = {};
        schema.mapTables.forEach(function (mt) {
          var file = schema.mapTableFile(mt, id);
          load(file, function (arr) { rawMap[id][file] = arr; });
        });
      });
      return chain;
    }).then(function () {
      return { raw: raw, rawMap: rawMap, loaded: loaded, missing: missing };
    });
  }

  Corvetta.loader = {
    queryParam: queryParam,
    folderAddress: folderAddress,
    resolveProjectFolder: resolveProjectFolder,
    trustedAddress: trustedAddress,
    checkProjectFolder: checkProjectFolder,
    fileUrl: fileUrl,
    loadTableScript: loadTableScript,
    loadProjectFiles: loadProjectFiles
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.loader;
})(typeof window !== 'undefined' ? window : globalThis);
