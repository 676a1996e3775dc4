/* Corvetta viewer: fonts and text sizes of map texts.
 * Font sizes in the tables are points at 96 pixels per inch; the text cell
 * height uses the ascent and descent of Arial, whose metrics the common
 * substitutes (Liberation Sans, Helvetica) share. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};

  var ASCENT = 0.905, DESCENT = 0.212;
  var FALLBACK_FAMILIES = ['Arial', 'Liberation Sans', 'Helvetica', 'sans-serif'];

  function cleanFamily(name) {
    return String(name || '').replace(/["'\\;{}<>]/g, '').trim();
  }

  function familyList(name) {
    var families = [];
    var clean = cleanFamily(name);
    if (clean) families.push(clean);
    FALLBACK_FAMILIES.forEach(function (f) { if (families.indexOf(f) < 0) families.push(f); });
    return families.map(function (f) { return f === 'sans-serif' ? f : '"' + f + '"'; }).join(', ');
  }

  /* A font from the table fields prefix + Name/Size/StyleBold/... and an
   * optional colour (integer). */
  function fontFromPrefs(prefs, prefix, color) {
    var pt = prefs[prefix + 'Size'];
    if (!(pt > 0)) pt = 8;
    var px = Math.round(pt * 96 / 72);
    var ascent = Math.round(px * ASCENT), descent = Math.round(px * DESCENT);
    var decorations = [];
    if (prefs[prefix + 'StyleUnderline']) decorations.push('underline');
    if (prefs[prefix + 'StyleStrikeOut']) decorations.push('line-through');
    return {
      family: familyList(prefs[prefix + 'Name']),
      px: px,
      bold: !!prefs[prefix + 'StyleBold'],
      italic: !!prefs[prefix + 'StyleItalic'],
      decoration: decorations.join(' '),
      ascent: ascent,
      height: ascent + descent,
      color: color === undefined ? 0 : color
    };
  }

  function cssFont(font) {
    return (font.italic ? 'italic ' : '') + (font.bold ? 'bold ' : '') + font.px + 'px ' + font.family;
  }

  /* Rough text width for environments without a text engine (tests). */
  function approximateWidth(text, font) {
    return Math.round(String(text).length * font.px * (font.bold ? 0.6 : 0.55));
  }

  /* Text width measured by the browser's text engine, cached per font. */
  function canvasMeasurer(doc) {
    var ctx = (doc || root.document).createElement('canvas').getContext('2d');
    var cache = new Map();
    return function measure(text, font) {
      var css = cssFont(font);
      var key = css + '\u0000' + text;
      if (cache.has(key)) return cache.get(key);
      ctx.font = css;
      var w = Math.round(ctx.measureText(String(text)).width);
      cache.set(key, w);
      return w;
    };
  }

  Corvetta.text = {
    fontFromPrefs: fontFromPrefs,
    cssFont: cssFont,
    familyList: familyList,
    approximateWidth: approximateWidth,
    canvasMeasurer: canvasMeasurer
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.text;
})(typeof window !== 'undefined' ? window : globalThis);
