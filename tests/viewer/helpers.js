'use strict';
/* Shared helpers of the viewer tests: temporary websites and a browser. */
const fs = require('fs');
const os = require('os');
const path = require('path');
const vm = require('vm');
const { spawnSync } = require('child_process');
const { pathToFileURL } = require('url');

const VIEWER_DIR = path.resolve(__dirname, '..', '..', 'viewer');
const FIXTURE_DIR = path.join(__dirname, 'fixture-site');
const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';
const SAMPLE_DIR = path.resolve(__dirname, '..', '..', 'data', 'samples', 'SampleTown');

/* The desktop program given by CORVETTA_BIN, or why there is none: tests
 * that need it skip themselves with that reason. */
function corvettaProgram() {
  const bin = process.env.CORVETTA_BIN;
  if (!bin) return { bin: null, missing: 'CORVETTA_BIN is not set (scripts/test.sh sets it to the built program)' };
  try {
    fs.accessSync(bin, fs.constants.X_OK);
  } catch (e) {
    return { bin: null, missing: 'CORVETTA_BIN ' + bin + ' is not an executable program' };
  }
  return { bin: path.resolve(bin), missing: '' };
}

/* Runs the desktop program without a screen; throws with its output when it fails. */
function runCorvetta(bin, args) {
  const env = Object.assign({}, process.env, { QT_QPA_PLATFORM: 'offscreen' });
  const r = spawnSync(bin, args, { env, encoding: 'utf8', timeout: 120000 });
  if (r.error || r.status !== 0) {
    throw new Error('corvetta ' + args.join(' ') + ' failed (' + (r.error || 'exit ' + r.status) + '):\n' +
                    r.stdout + r.stderr);
  }
  return r;
}

/* A table file as rows of { column: value }, read without the viewer's own
 * reader: the array ends with the column count, names come first. */
function tableRows(file) {
  const arr = runTableFile(file);
  const n = arr[arr.length - 1];
  const names = arr.slice(0, n);
  const rows = [];
  for (let base = n; base + n < arr.length; base += n) {
    rows.push(Object.fromEntries(names.map((name, i) => [name, arr[base + i]])));
  }
  return rows;
}

/* The files a published website gets from the viewer folder. */
function viewerFiles() {
  return fs.readdirSync(VIEWER_DIR).filter((f) => /\.(htm|js|css|ico)$/i.test(f));
}

function copyFiles(fromDir, files, toDir) {
  fs.mkdirSync(toDir, { recursive: true });
  for (const f of files) fs.copyFileSync(path.join(fromDir, f), path.join(toDir, f));
}

function fixtureFiles() {
  return fs.readdirSync(FIXTURE_DIR).filter((f) => f.endsWith('.ptf'));
}

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix || 'corvetta-viewer-'));
}

/* A website folder: the viewer files beside the fixture tables. */
function makeWebsite(dir) {
  dir = dir || tempDir();
  copyFiles(VIEWER_DIR, viewerFiles(), dir);
  copyFiles(FIXTURE_DIR, fixtureFiles(), dir);
  return dir;
}

function makeViewerOnly(dir) {
  dir = dir || tempDir();
  copyFiles(VIEWER_DIR, viewerFiles(), dir);
  return dir;
}

function makeProjectFolder(dir) {
  dir = dir || tempDir();
  copyFiles(FIXTURE_DIR, fixtureFiles(), dir);
  return dir;
}

/* Folder address with a trailing slash, as the desktop program writes it. */
function folderUrl(dir) {
  return pathToFileURL(dir).href.replace(/\/?$/, '/');
}

function pageUrl(dir, query) {
  return pathToFileURL(path.join(dir, 'index.htm')).href + (query || '');
}

/* Reads a table file the way a browser does: runs it as a script. */
function runTableFile(file) {
  const context = { porTables: [] };
  vm.runInNewContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
  return context.porTables[0];
}

/* Raw tables of a project folder in the shape Project expects. */
function readProjectFolder(dir) {
  const raw = {};
  const rawMap = {};
  for (const f of fs.readdirSync(dir)) {
    if (!f.endsWith('.ptf')) continue;
    const arr = runTableFile(path.join(dir, f));
    const m = /^(lms|lmisp|lmimsp)_(\d+)\.ptf$/.exec(f);
    if (m) {
      rawMap[m[2]] = rawMap[m[2]] || {};
      rawMap[m[2]][f] = arr;
    } else {
      raw[f] = arr;
    }
  }
  return { raw, rawMap };
}

async function launchBrowser() {
  const { chromium } = require('playwright-core');
  const userDataDir = tempDir('corvetta-chromium-');
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM,
    headless: true,
    offline: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'
    ]
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    }
  };
}

/* Opens a page and waits until the viewer has loaded its project. Dialogs
 * and page errors are collected so that tests can assert there were none. */
async function openViewer(context, url, viewport) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const dialogs = [];
  const errors = [];
  page.on('dialog', async (d) => { dialogs.push(d.message()); await d.dismiss(); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForSelector('#app[data-ready="true"], #app[data-ready="error"]');
  return { page, dialogs, errors };
}

module.exports = {
  VIEWER_DIR, FIXTURE_DIR, SAMPLE_DIR, corvettaProgram, runCorvetta, tableRows, viewerFiles, fixtureFiles, tempDir, makeWebsite, makeViewerOnly,
  makeProjectFolder, folderUrl, pageUrl, runTableFile, readProjectFolder, launchBrowser, openViewer
};
