'use strict';
/* Which folder the viewer loads its tables from: the query parameter
 * publicsql_path and currentDir may only name a folder of the website itself
 * (or, on a page opened from a file: address, a folder on this computer).
 * Every request is watched: the website is served at https://site.test/web/,
 * any other address answers with a script that would leave a mark, and every
 * script the page parses is listed. */
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('../helpers.js');

const SITE = 'https://site.test/web/';
const MARK = 'window.__foreign=true//';

const TYPES = { '.htm': 'text/html', '.js': 'text/javascript', '.ptf': 'text/javascript', '.css': 'text/css',
  '.ico': 'image/x-icon', '.jpg': 'image/jpeg' };

let browser;
let website; // the folder served at SITE
const foreign = []; // addresses asked for outside the website
const cleanup = [];

test.before(async () => {
  browser = await h.launchBrowser();
  website = h.makeViewerOnly();
  h.makeProjectFolder(path.join(website, 'data'));
  cleanup.push(website);
  await browser.context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:')) return route.continue(); // the pages opened from a folder
    if (url.startsWith(SITE)) {
      const file = path.join(website, decodeURIComponent(new URL(url).pathname.slice('/web/'.length)));
      if (file.startsWith(website + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) {
        return route.fulfill({ status: 200, contentType: TYPES[path.extname(file)] || 'application/octet-stream',
          body: fs.readFileSync(file) });
      }
      return route.fulfill({ status: 404, body: '' });
    }
    foreign.push(url);
    return route.fulfill({ status: 200, contentType: 'text/javascript', body: MARK });
  });
});

test.after(async () => {
  if (browser) await browser.close();
  for (const dir of cleanup) fs.rmSync(dir, { recursive: true, force: true });
});

/* Opens the viewer at `url` and lists every script the page parsed. */
async function open(url) {
  const page = await browser.context.newPage();
  const scripts = [];
  const cdp = await browser.context.newCDPSession(page);
  cdp.on('Debugger.scriptParsed', (e) => { if (e.url) scripts.push(e.url); });
  await cdp.send('Debugger.enable');
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  foreign.length = 0;
  await page.goto(url);
  await page.waitForSelector('#app[data-ready="true"], #app[data-ready="error"]');
  await page.waitForTimeout(100); // a script loaded after the verdict would show here
  const marked = await page.evaluate(() => window.__foreign === true);
  return { page, scripts, errors, marked, ready: await page.getAttribute('#app', 'data-ready') };
}

async function assertRefused(session, siteFolder) {
  const { page, scripts, errors, marked, ready } = session;
  assert.equal(ready, 'error');
  assert.match(await page.textContent('#status'), /was refused: only a folder inside this website/);
  assert.equal(await page.isVisible('#status'), true);
  assert.deepEqual(foreign, [], 'no request left the website');
  assert.equal(marked, false, 'no foreign script ran');
  assert.deepEqual(scripts.filter((u) => !u.startsWith(siteFolder)), [], 'only the viewer\'s own scripts ran');
  assert.deepEqual(scripts.filter((u) => /\.ptf$/.test(u)), [], 'no table was loaded');
  assert.equal(await page.locator('#camera *').count(), 0);
  assert.deepEqual(errors, []);
  await page.close();
}

// The value of ?publicsql_path= as it stands in the address.
const HOSTILE_QUERIES = [
  ['absolute https', 'https://elsewhere.test/'],
  ['absolute http', 'http://elsewhere.test/tables/'],
  ['upper-case scheme', 'HTTPS://ELSEWHERE.TEST/'],
  ['blank before the scheme', '%20https://elsewhere.test/'],
  ['encoded absolute address', 'https%3A%2F%2Felsewhere.test%2F'],
  ['protocol-relative', '//elsewhere.test/'],
  ['protocol-relative with backslashes', '%5C%5Celsewhere.test%5Cshare%5C'],
  ['slash and backslash', '/%5Celsewhere.test/'],
  ['data: script', encodeURIComponent('data:text/javascript,' + MARK)],
  ['javascript:', encodeURIComponent('javascript:' + MARK)],
  ['file: folder from a web page', 'file:///etc/'],
  ['.. leaving the site', '../'],
  ['.. after a folder', 'data/../../'],
  ['encoded ..', '%2e%2e%2f'],
  ['twice encoded ..', '%252e%252e%252f'],
  ['backslash ..', '..%5C']
];

for (const [name, value] of HOSTILE_QUERIES) {
  test('?publicsql_path= is refused on a website: ' + name, async () => {
    await assertRefused(await open(SITE + 'index.htm?publicsql_path=' + value), SITE);
  });
}

test('a folder inside the website loads, and nothing else is asked for', async () => {
  for (const value of ['data/', 'data', './data/', 'data%2F']) {
    const { page, scripts, marked, ready } = await open(SITE + 'index.htm?publicsql_path=' + value);
    assert.equal(ready, 'true', value);
    assert.equal(await page.locator('#camera .line-path').count(), 3, value);
    assert.ok(scripts.includes(SITE + 'data/stations.ptf'), value);
    assert.deepEqual(foreign, [], value);
    assert.equal(marked, false);
    await page.close();
  }
});

test('currentDir naming another website is refused like the query', async () => {
  const site = h.makeViewerOnly();
  cleanup.push(site);
  fs.writeFileSync(path.join(site, 'CurrentData.js'), '\ufeffvar currentDir = \'https://elsewhere.test/\';\r\n');
  await assertRefused(await open(h.pageUrl(site)), h.folderUrl(site));

  fs.copyFileSync(path.join(site, 'CurrentData.js'), path.join(website, 'CurrentData.js'));
  try {
    await assertRefused(await open(SITE + 'index.htm'), SITE);
  } finally {
    fs.rmSync(path.join(website, 'CurrentData.js'));
  }
});

test('a page opened from a file takes folders on this computer, nothing from elsewhere', async () => {
  const site = h.makeViewerOnly();
  cleanup.push(site);
  for (const value of ['https://elsewhere.test/', '//elsewhere.test/share/', '%5C%5Celsewhere.test%5Cshare%5C',
    encodeURIComponent('data:text/javascript,' + MARK), 'file://elsewhere.test/share/', '../']) {
    await assertRefused(await open(h.pageUrl(site, '?publicsql_path=' + value)), h.folderUrl(site));
  }
});
