/* Corvetta viewer: turns a scene tree of mapscene.js into SVG nodes.
 * Texts become text nodes, never markup, so names from a project can hold
 * any characters. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};
  var SVG_NS = 'http://www.w3.org/2000/svg';

  function toDom(node, doc) {
    doc = doc || root.document;
    var elem = doc.createElementNS(SVG_NS, node.tag);
    Object.keys(node.attrs).forEach(function (name) {
      var v = node.attrs[name];
      if (v !== undefined && v !== null) elem.setAttribute(name, String(v));
    });
    if (node.text !== undefined) elem.appendChild(doc.createTextNode(String(node.text)));
    node.children.forEach(function (child) { elem.appendChild(toDom(child, doc)); });
    return elem;
  }

  function svgElement(tag, attrs, doc) {
    return toDom({ tag: tag, attrs: attrs || {}, children: [] }, doc);
  }

  Corvetta.svgdom = { SVG_NS: SVG_NS, toDom: toDom, svgElement: svgElement };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.svgdom;
})(typeof window !== 'undefined' ? window : globalThis);
