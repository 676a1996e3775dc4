'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const loader = require('../../../viewer/loader.js');

test('the project folder comes from the query, else currentDir, else beside the page', () => {
  const r = loader.resolveProjectFolder;
  assert.deepEqual(r('?publicsql_path=file:///home/u/My%20Town/', 'file:///other/'),
    { base: 'file:///home/u/My%20Town/', source: 'query' });
  assert.deepEqual(r('', 'file:///C:/Towns/Alpha/'), { base: 'file:///C:/Towns/Alpha/', source: 'currentDir' });
  assert.deepEqual(r('?x=1', undefined), { base: '', source: 'local' });
  assert.deepEqual(r('?publicsql_path=', ''), { base: '', source: 'local' });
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
