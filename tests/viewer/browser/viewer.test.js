'use strict';
/* The viewer in headless Chromium, opened over file: addresses. */
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('../helpers.js');

const HOSTILE = '<img src=x onerror=alert(1)>';

let browser;
let website;
const cleanup = [];

test.before(async () => {
  browser = await h.launchBrowser();
  website = h.makeWebsite();
  cleanup.push(website);
});

test.after(async () => {
  if (browser) await browser.close();
  for (const dir of cleanup) fs.rmSync(dir, { recursive: true, force: true });
});

async function open(url, viewport) {
  const session = await h.openViewer(browser.context, url, viewport || { width: 1280, height: 800 });
  assert.equal(await session.page.getAttribute('#app', 'data-ready'), 'true');
  return session;
}

const count = (page, selector) => page.locator(selector).count();

async function cameraView(page) {
  const t = await page.getAttribute('#camera', 'transform');
  const m = /translate\(([-\d.e]+) ([-\d.e]+)\) scale\(([-\d.e]+)\)/.exec(t);
  return { tx: Number(m[1]), ty: Number(m[2]), scale: Number(m[3]) };
}

test('a website folder shows its maps, drawn with every line and station', async () => {
  const { page, dialogs, errors } = await open(h.pageUrl(website));
  assert.equal(await page.textContent('#project-name'), 'Fixture Town');
  assert.deepEqual(await page.locator('#map-select option').allTextContents(), ['Network', 'Centre']);
  assert.equal(await count(page, '#camera .line-path'), 3);
  assert.equal(await count(page, '#camera .station'), 9);
  assert.equal(await count(page, '#camera .station-symbol'), 9);
  assert.equal(await count(page, '#camera .station[data-kind="parallel"]'), 1);
  assert.equal(await count(page, '#camera .station[data-kind="spread"]'), 1);
  assert.equal(await page.getAttribute('#camera .line-path[data-line-id="3"]', 'stroke'), '#009600');

  await page.selectOption('#map-select', '2');
  assert.equal(await count(page, '#camera .line-path'), 2);
  assert.equal(await count(page, '#camera .station'), 5);
  assert.equal(await count(page, '#camera svg.map-drawing'), 1, 'the previous map is gone');
  assert.deepEqual(await page.locator('#line-list .line-button .name').allTextContents(), ['Bus 7', 'U1', 'U2']);
  assert.equal(await count(page, '#line-list .off-map'), 1, 'Bus 7 is not on map 2');
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a hostile station name shows as text and runs nothing', async () => {
  const { page, dialogs, errors } = await open(h.pageUrl(website));
  const names = await page.locator('#camera .station-name').allTextContents();
  assert.ok(names.includes(HOSTILE));
  assert.equal(await count(page, 'img:not(.brand img)'), 0, 'no image element was created from data');

  await page.fill('#station-search', '<img');
  await page.click('#station-results .station-button');
  assert.equal(await page.textContent('#details h2 .title'), HOSTILE);
  await page.click('#line-list .line-button[data-line-id="2"]');
  assert.ok((await page.locator('#details .station-button .name').allTextContents()).includes(HOSTILE));
  await page.waitForTimeout(200);
  assert.equal(await count(page, 'img:not(.brand img)'), 0);
  assert.equal(await page.evaluate(() => document.querySelectorAll('[onerror]').length), 0);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('searching a station highlights it and lists the lines that serve it', async () => {
  const { page } = await open(h.pageUrl(website));
  await page.fill('#station-search', 'cent');
  assert.deepEqual(await page.locator('#station-results .station-button .name').allTextContents(), ['Central']);
  await page.press('#station-search', 'Enter');
  assert.equal(await page.textContent('#details h2 .title'), 'Central');
  assert.deepEqual(await page.locator('#details .line-button .name').allTextContents(), ['Bus 7', 'U1', 'U2']);
  assert.equal(await count(page, '#camera .station.selected[data-station-id="1"]'), 1);
  assert.equal(await count(page, '#camera .station-ring'), 1);

  await page.fill('#station-search', 'nowhere');
  assert.equal(await page.textContent('#station-results'), 'No station found.');
  await page.close();
});

test('choosing a line highlights it and lists its stations in order', async () => {
  const { page } = await open(h.pageUrl(website));
  await page.click('#line-list .line-button[data-line-id="1"]');
  assert.equal(await page.getAttribute('#line-list .line-button[data-line-id="1"]', 'aria-pressed'), 'true');
  assert.match(await page.getAttribute('#camera svg.map-drawing', 'class'), /has-line-selection/);
  assert.equal(await count(page, '#camera .line.selected'), 1);
  assert.equal(await page.getAttribute('#camera .line.selected', 'data-line-id'), '1');
  const dimmed = await page.$eval('#camera .line[data-line-id="2"]', (e) => getComputedStyle(e).opacity);
  assert.ok(Number(dimmed) < 0.5);
  assert.equal(await page.textContent('#details h2 .title'), 'U1');
  assert.deepEqual(await page.locator('#details .station-button .name').allTextContents(),
    ['Harbour', 'Central', 'Market', 'Airport']);

  // A station of the list selects that station; clicking a line on the map selects it.
  await page.click('#details .station-button[data-station-id="3"]');
  assert.equal(await page.textContent('#details h2 .title'), 'Market');
  await page.click('#zoom-fit');
  const box = await page.locator('#camera .line-path[data-line-id="2"]').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.85);
  assert.equal(await page.textContent('#details h2 .title'), 'U2');
  const viewBefore = await cameraView(page);
  await page.click('#camera .station[data-station-id="7"] .station-symbol');
  assert.equal(await page.textContent('#details h2 .title'), 'Zoo');
  assert.deepEqual(await cameraView(page), viewBefore, 'a click on the map does not move it');
  await page.click('#details .close');
  assert.equal(await page.isHidden('#details'), true);
  assert.doesNotMatch(await page.getAttribute('#camera svg.map-drawing', 'class'), /has-line-selection/);
  await page.close();
});

test('the map pans and zooms with keys, wheel and dragging', async () => {
  const { page } = await open(h.pageUrl(website));
  const fitted = await cameraView(page);
  await page.focus('#viewport');
  await page.keyboard.press('+');
  const zoomed = await cameraView(page);
  assert.ok(Math.abs(zoomed.scale / fitted.scale - 1.25) < 1e-6);
  await page.keyboard.press('ArrowLeft');
  assert.equal((await cameraView(page)).tx, zoomed.tx + 60);
  await page.keyboard.press('0');
  assert.deepEqual(await cameraView(page), fitted);

  const vp = await page.locator('#viewport').boundingBox();
  await page.mouse.move(vp.x + vp.width / 2, vp.y + vp.height / 2);
  await page.mouse.wheel(0, -300);
  await page.waitForFunction((s) => {
    const m = /scale\(([-\d.e]+)\)/.exec(document.getElementById('camera').getAttribute('transform'));
    return Number(m[1]) > s;
  }, fitted.scale);
  const before = await cameraView(page);
  await page.mouse.move(vp.x + 100, vp.y + 100);
  await page.mouse.down();
  await page.mouse.move(vp.x + 180, vp.y + 140, { steps: 5 });
  await page.mouse.up();
  const after = await cameraView(page);
  assert.deepEqual([after.tx - before.tx, after.ty - before.ty], [80, 40]);

  // Two fingers moving apart zoom in about their middle.
  await page.keyboard.press('0');
  await page.evaluate(({ x, y }) => {
    const vp = document.getElementById('viewport');
    const fire = (type, id, px) => vp.dispatchEvent(new PointerEvent(type, {
      pointerId: id, pointerType: 'touch', isPrimary: id === 1, clientX: px, clientY: y, bubbles: true
    }));
    fire('pointerdown', 1, x - 50);
    fire('pointerdown', 2, x + 50);
    for (let d = 60; d <= 100; d += 10) { fire('pointermove', 1, x - d); fire('pointermove', 2, x + d); }
    fire('pointerup', 1, x - 100);
    fire('pointerup', 2, x + 100);
  }, { x: vp.x + vp.width / 2, y: vp.y + vp.height / 2 });
  const pinched = await cameraView(page);
  assert.ok(Math.abs(pinched.scale / fitted.scale - 2) < 1e-6, 'pinch doubled the scale');
  await page.close();
});

test('?publicsql_path= loads the tables from a project folder elsewhere', async () => {
  const viewer = h.makeViewerOnly();
  const parent = h.tempDir('corvetta-project-');
  const project = h.makeProjectFolder(path.join(parent, 'My Town+1'));
  cleanup.push(viewer, parent);
  const query = '?publicsql_path=' + encodeURIComponent(h.folderUrl(project));
  const { page, errors } = await open(h.pageUrl(viewer, query));
  assert.equal(await count(page, '#camera .line-path'), 3);
  assert.equal(await count(page, '#camera .station'), 9);
  assert.deepEqual(errors, []);
  await page.close();

  // The web loader page passes the folder unencoded, as a plain file address.
  const raw = await open(h.pageUrl(viewer, '?publicsql_path=' + 'file://' + project));
  assert.equal(await count(raw.page, '#camera .line-path'), 3);
  await raw.page.close();
});

test('CurrentData.js beside the page points the viewer at the current project', async () => {
  const viewer = h.makeViewerOnly();
  const project = h.makeProjectFolder();
  cleanup.push(viewer, project);
  fs.writeFileSync(path.join(viewer, 'CurrentData.js'),
    '\ufeffvar currentDir = \'' + h.folderUrl(project) + '\';\r\n');
  const { page } = await open(h.pageUrl(viewer));
  assert.equal(await page.textContent('#project-name'), 'Fixture Town');
  assert.equal(await count(page, '#camera .line-path'), 3);
  await page.close();
});

test('without tables the viewer says so', async () => {
  const viewer = h.makeViewerOnly();
  cleanup.push(viewer);
  const session = await h.openViewer(browser.context, h.pageUrl(viewer));
  assert.match(await session.page.textContent('#status'), /No project tables were found/);
  assert.deepEqual(session.errors, []);
  await session.page.close();
});

test('a map that cannot be drawn from its tables shows its saved image', async () => {
  const site = h.makeWebsite();
  cleanup.push(site);
  // A small JPEG made by the browser itself.
  const maker = await browser.context.newPage();
  await maker.setViewportSize({ width: 120, height: 80 });
  await maker.setContent('<body style="margin:0;background:#36c"></body>');
  fs.mkdirSync(path.join(site, 'images'));
  fs.writeFileSync(path.join(site, 'images', 'line_map_3.jpg'), await maker.screenshot({ type: 'jpeg' }));
  await maker.close();
  const maps = fs.readFileSync(path.join(site, 'line_maps.ptf'), 'utf8')
    .replace('2,"Centre",\r\n', '2,"Centre",\r\n3,"Sketch",\r\n4,"Blank",\r\n');
  fs.writeFileSync(path.join(site, 'line_maps.ptf'), maps);

  const { page } = await open(h.pageUrl(site));
  await page.selectOption('#map-select', '3');
  await page.waitForSelector('#camera image.map-image');
  assert.equal(await page.getAttribute('#camera image.map-image', 'width'), '120');
  assert.equal(await count(page, '#camera .line-path'), 0);
  await page.selectOption('#map-select', '4');
  await page.waitForFunction(() => /not been drawn/.test(document.getElementById('status').textContent));
  assert.equal(await count(page, '#camera image'), 0);
  await page.close();
});

test('a background image is found beside the tables; #map= opens a given map', async () => {
  const site = h.makeWebsite();
  cleanup.push(site);
  const maker = await browser.context.newPage();
  await maker.setViewportSize({ width: 200, height: 100 });
  await maker.setContent('<body style="margin:0;background:#cde"></body>');
  fs.writeFileSync(path.join(site, 'bg.jpg'), await maker.screenshot({ type: 'jpeg' }));
  await maker.close();
  const prefsFile = path.join(site, 'line_map_prefs.ptf');
  const prefs = fs.readFileSync(prefsFile, 'utf8');
  const changed = prefs.replace('\r\n2,400,300,255,250,225,false,"",', '\r\n2,400,300,255,250,225,true,"C:\\\\Maps\\\\bg.jpg",');
  assert.notEqual(changed, prefs);
  fs.writeFileSync(prefsFile, changed);

  const { page } = await open(h.pageUrl(site, '#map=2'));
  assert.equal(await page.inputValue('#map-select'), '2');
  await page.waitForSelector('#camera .background-image image');
  assert.equal(await page.getAttribute('#camera .background-image image', 'width'), '200');
  await page.selectOption('#map-select', '1');
  assert.match(page.url(), /#map=1$/);
  await page.close();
});

test('on a phone the lists fold away and the map refits to the space', async () => {
  const { page } = await open(h.pageUrl(website), { width: 390, height: 844 });
  assert.equal(await page.isVisible('#panel-toggle'), true);
  assert.equal(await page.isVisible('#panel'), true);
  const centreOffset = async () => {
    const vp = await page.locator('#viewport').boundingBox();
    const map = await page.locator('#camera .map-frame').boundingBox();
    return Math.abs((map.y + map.height / 2) - (vp.y + vp.height / 2));
  };
  await page.click('#panel-toggle');
  assert.equal(await page.getAttribute('#panel-toggle', 'aria-expanded'), 'false');
  assert.equal(await page.isVisible('#panel'), false);
  await page.waitForFunction(() => {
    const vp = document.getElementById('viewport').getBoundingClientRect();
    const map = document.querySelector('#camera .map-frame').getBoundingClientRect();
    return Math.abs(map.top + map.height / 2 - (vp.top + vp.height / 2)) < 2;
  });
  assert.ok(await centreOffset() < 2);
  await page.click('#panel-toggle');
  assert.equal(await page.isVisible('#station-search'), true);
  await page.close();
});
