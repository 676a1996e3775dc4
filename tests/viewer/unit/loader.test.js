'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const loader = require('../../../viewer/loader.js');

test('the project folder comes from the query, else currentDir, else beside the page', () => {
  const r = loader.resolveProjectFolder;
  assert.deepEqual(r('?publicsql_path=file:///home/u/My%20Town/', 'file:///other/'),
    { base: 'file:///home/u/My%20Town/', source: 'query', given: 'file:///home/u/My Town/' });
  assert.deepEqual(r('', 'file:///C:/Towns/Alpha/'),
    { base: 'file:///C:/Towns/Alpha/', source: 'currentDir', given: 'file:///C:/Towns/Alpha/' });
  assert.deepEqual(r('?x=1', undefined), { base: '', source: 'local', given: '' });
  assert.deepEqual(r('?publicsql_path=', ''), { base: '', source: 'local', given: '' });
});

test('folder addresses are made safe to append file names to', () => {
  const f = loader.folderAddress;
  assert.equal(f('file:///home/u/My Town'), 'file:///home/u/My%20Town/');
  assert.equal(f('file:///home/u/My%20Town/'), 'file:///home/u/My%20Town/');
  assert.equal(f('C:\\Towns\\Alpha'), 'file:///C:/Towns/Alpha/');
  assert.equal(f('/srv/town#2'), 'file:///srv/town%232/');
  assert.equal(f('file:///a/b+c/'), 'file:///a/b+c/');
  assert.equal(f('file:///a/100%/'), 'file:///a/100%25/');
});

test('a plus in the query stays a plus; encoded characters are decoded', () => {
  assert.equal(loader.queryParam('?publicsql_path=file:///a/b+c/&x=1', 'publicsql_path'), 'file:///a/b+c/');
  assert.equal(loader.queryParam('?a=1&publicsql_path=file%3A%2F%2F%2Fx%2F', 'publicsql_path'), 'file:///x/');
  assert.equal(loader.queryParam('?a=1', 'publicsql_path'), null);
});

test('file names are appended encoded', () => {
  assert.equal(loader.fileUrl('file:///x/', 'lms_3.ptf'), 'file:///x/lms_3.ptf');
  assert.equal(loader.fileUrl('', 'stations.ptf'), 'stations.ptf');
});

test('only the site\'s own folders, or folders on this computer for a page opened from a file, are trusted', () => {
  const web = 'https://site.test/web/index.htm?publicsql_path=x';
  const local = 'file:///home/u/site/index.htm';
  const f = (a) => loader.folderAddress(a);
  const cases = [
    // [address as given, page, expected address or null]
    ['data/', web, 'https://site.test/web/data/'],
    ['a/b/../c/', web, 'https://site.test/web/a/c/'],
    ['../', web, null],
    ['a/../../', web, null],
    ['%2e%2e/', web, null],
    ['..\\', web, null],
    ['https://elsewhere.test/', web, null],
    ['https://site.test/web/', web, null], // absolute even on the same site: not a path inside it
    ['//elsewhere.test/', web, null],
    ['\\\\elsewhere.test\\share', web, null],
    ['data:text/javascript,alert(1)//', web, null],
    ['javascript:alert(1)//', web, null],
    ['file:///srv/town/', web, null],
    ['/srv/town/', web, null],
    ['file:///srv/town/', local, 'file:///srv/town/'],
    ['/srv/My Town/', local, 'file:///srv/My%20Town/'],
    ['C:\\Towns\\Alpha', local, 'file:///C:/Towns/Alpha/'],
    ['file://localhost/srv/town/', local, 'file:///srv/town/'],
    ['file://elsewhere.test/share/', local, null],
    ['//elsewhere.test/share/', local, null],
    ['https://elsewhere.test/', local, null],
    ['data:text/javascript,alert(1)//', local, null],
    ['../', local, null],
    ['sub/', local, 'file:///home/u/site/sub/']
  ];
  for (const [given, page, expected] of cases) {
    assert.equal(loader.trustedAddress(f(given), page), expected, given + ' on ' + page);
  }
});

test('a refused project folder gives a message naming it and no address to load', () => {
  const web = 'https://site.test/web/index.htm';
  const where = loader.resolveProjectFolder('?publicsql_path=https://elsewhere.test/', undefined);
  const refused = loader.checkProjectFolder(where, web);
  assert.equal(refused.ok, false);
  assert.equal(refused.base, undefined);
  assert.equal(refused.message, 'The project folder "https://elsewhere.test/" was refused: only a folder inside ' +
    'this website can be opened. Nothing was loaded.');
  assert.match(loader.checkProjectFolder(loader.resolveProjectFolder('', 'https://x.test/'), 'file:///s/index.htm')
    .message, /inside this website or a folder on this computer/);
  assert.deepEqual(loader.checkProjectFolder(loader.resolveProjectFolder('', undefined), web), { ok: true, base: '' });
});
