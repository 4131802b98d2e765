// The web page in headless Chromium: it loads cleanly, plays the same frames as tattoo-headless
// for the same script, takes a finger or a mouse as the stylus, and keeps the score table.
//   node page-test.mjs --page DIR --headless TOOL --inputs DIR --out DIR [--engine ENGINE]
// ENGINE is chromium (the default, every test), firefox or webkit, which run the tests marked for
// every engine: the menu, the scenarios, a level with the mouse, sound, the table across a
// reload, the pause, offline play and the manifest.
import { execFileSync } from 'node:child_process';
import {
  appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch } from './browser.mjs';
import { launchWebKit } from './webkit.mjs';
import { decodePng } from './png.mjs';
import { serve } from './server.mjs';

const options = { engine: 'chromium' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
for (const name of ['page', 'headless', 'inputs', 'out']) {
  if (!options[name]) {
    console.error(`usage: node page-test.mjs --page DIR --headless TOOL --inputs DIR --out DIR`);
    process.exit(2);
  }
}
mkdirSync(options.out, { recursive: true });
const engine = options.engine;
const everyEngine = ['chromium', 'firefox', 'webkit'];

const kStateMenu = 0;
const kStateTattooing = 1;
const kStateLevelResult = 2;
const kStateGameOver = 3;
const kScoreKey = 'tattoo/tattooscores.dat';
// Button centres in game pixels on a 320-row screen (position plus half the picture).
const kButtons = {
  mmStartGame: [105, 70],
  mmExitGame: [125, 250],
  tattooReady: [205, 35],
  abortGame: [205, 95],
  ok: [70, 275],
};
const kWait = { timeout: 20000, polling: 50 };

function check(condition, message) {
  if (!condition) {
    throw new Error(message);
  }
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// What tattoo-headless prints for a scenario or a recording, line by line, and its exit status.
function headlessRun(input) {
  const work = mkdtempSync(join(tmpdir(), 'tattoo-web-ref-'));
  try {
    const args = input.endsWith('.rec')
      ? ['replay', join(options.inputs, input), '--frames', join(work, 'frames')]
      : ['scenario', join(options.inputs, input), '--frames', join(work, 'frames'),
         '--data', join(work, 'data')];
    let status = 0;
    let stdout;
    try {
      stdout = execFileSync(options.headless, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
    } catch (error) {
      status = error.status;
      stdout = error.stdout;
    }
    return { lines: stdout.split('\n').filter((line) => line !== ''), status };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// A page with every console error or warning, failed load and uncaught exception written down.
// Firefox ESR before 153 has no WebDriver BiDi command to override the screen's orientation,
// which puppeteer sends beside the viewport's; the viewport is set all the same, and what the
// tests need of it is checked here instead.
async function setViewport(page, viewport) {
  try {
    await page.setViewport(viewport);
  } catch (error) {
    if (!/unknown command emulation\.setScreenOrientationOverride/.test(error.message)) {
      throw error;
    }
    const wanted = [viewport.width, viewport.height, viewport.deviceScaleFactor ?? 1];
    const now = () => [innerWidth, innerHeight, devicePixelRatio].join();
    const set = await page.waitForFunction((w) => [innerWidth, innerHeight, devicePixelRatio].join() === w,
                                           { timeout: 2000, polling: 20 }, wanted.join())
      .then(() => true, () => false);
    if (!set) {
      throw new Error(`the viewport is ${await page.evaluate(now)}, not ${wanted.join()}`);
    }
  }
}

async function openPage(browser, url, viewport, before) {
  const page = await browser.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') {
      page.problems.push(`console.${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => page.problems.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) =>
    page.problems.push(`failed to load ${request.url()}: ${request.failure()?.errorText}`));
  await setViewport(page, viewport);
  if (before) {
    await before(page);
  }
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

async function playScript(browser, server, input) {
  const mode = input.endsWith('.rec') ? 'replay' : 'scenario';
  const page = await openPage(browser, `${server.url}?${mode}=inputs/${input}`,
                              { width: 800, height: 900 });
  await page.waitForFunction(() => window.tattooDone === true, { ...kWait, timeout: 60000 });
  const result = await page.evaluate(() => ({
    lines: window.tattooOutput.slice(),
    status: window.tattooExitStatus,
  }));
  result.problems = page.problems;
  await page.close();
  return result;
}

async function waitForState(page, state) {
  await page.waitForFunction((s) => window.tattooState() === s, kWait, state);
}

// Where the picture is on the page, in CSS pixels (the page says; the screenshots check it).
async function pictureOf(page) {
  return page.evaluate(() => window.tattooPicture());
}

// Where the centre of game pixel (x, y) is on the page, in CSS pixels.
async function toPage(page, x, y) {
  const rect = await pictureOf(page);
  return [rect.left + ((x + 0.5) * rect.width) / 240, rect.top + ((y + 0.5) * rect.height) / 320];
}

async function tap(page, input, x, y) {
  const [px, py] = await toPage(page, x, y);
  if (input === 'touch') {
    await page.touchscreen.tap(px, py);
  } else {
    await page.mouse.click(px, py, { delay: 50 });
  }
}

async function stroke(page, input, from, to, steps) {
  const points = [];
  for (let i = 0; i <= steps; ++i) {
    points.push(await toPage(page, from[0] + ((to[0] - from[0]) * i) / steps,
                             from[1] + ((to[1] - from[1]) * i) / steps));
  }
  if (input === 'touch') {
    await page.touchscreen.touchStart(...points[0]);
    for (const point of points.slice(1)) {
      await sleep(30);
      await page.touchscreen.touchMove(...point);
    }
    await sleep(30);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(...points[0]);
    await page.mouse.down();
    for (const point of points.slice(1)) {
      await sleep(30);
      await page.mouse.move(...point);
    }
    await sleep(30);
    await page.mouse.up();
  }
}

// The page as the player sees it, kept for looking at, and readable pixel by pixel in game
// coordinates (the centre of each scaled pixel).
async function screenshot(page, name) {
  const png = await page.screenshot({ type: 'png' });
  writeFileSync(join(options.out, `${name}.png`), png);
  const image = decodePng(png);
  const scale = await page.evaluate(() => window.devicePixelRatio);
  const corners = await pictureOf(page);
  image.game = (x, y) =>
    image.at(Math.floor((corners.left + ((x + 0.5) * corners.width) / 240) * scale),
             Math.floor((corners.top + ((y + 0.5) * corners.height) / 320) * scale));
  return image;
}

// Every game pixel is a sharp s x s square of device pixels, as the player sees it: in a
// screenshot of the page the picture is exactly 240*s x 320*s device pixels where the page says
// it is, its rows and columns change only every s device pixels, and what is just around it is
// the black margin (a picture drawn a pixel short or shifted breaks one of these).
async function checkSharp(page, name) {
  const geometry = await page.evaluate(() => ({
    dpr: window.devicePixelRatio,
    scrollable: document.documentElement.scrollHeight > window.innerHeight ||
                document.documentElement.scrollWidth > window.innerWidth,
  }));
  check(!geometry.scrollable, 'the page scrolls');
  const rect = await pictureOf(page);
  const image = await screenshot(page, `${name}-sharp`);
  const device = (v) => Math.round(v * geometry.dpr);
  const [left, top] = [device(rect.left), device(rect.top)];
  const [width, height] = [device(rect.left + rect.width) - left, device(rect.top + rect.height) - top];
  const scale = width / 240;
  check(Number.isInteger(scale) && scale >= 1 && height === 320 * scale,
        `the picture is ${width}x${height} device pixels, not a whole scale of 240x320`);
  const key = (x, y) => image.at(x, y).join(',');
  const sameRows = (y0, y1) => {
    for (let x = left; x < left + width; ++x) {
      if (key(x, y0) !== key(x, y1)) return false;
    }
    return true;
  };
  const sameColumns = (x0, x1) => {
    for (let y = top; y < top + height; ++y) {
      if (key(x0, y) !== key(x1, y)) return false;
    }
    return true;
  };
  // Device rows (columns) where the picture changes off the grid of game pixels.
  const offRows = [];
  for (let y = 1; y < height; ++y) {
    if (y % scale !== 0 && !sameRows(top + y - 1, top + y)) offRows.push(top + y);
  }
  const offColumns = [];
  for (let x = 1; x < width; ++x) {
    if (x % scale !== 0 && !sameColumns(left + x - 1, left + x)) offColumns.push(left + x);
  }
  check(offRows.length === 0 && offColumns.length === 0,
        `game pixels are not ${scale}x${scale} device pixels at dpr ${geometry.dpr}: the picture ` +
        `(${left},${top} ${width}x${height}) changes at device rows [${offRows.slice(0, 8)}] and ` +
        `columns [${offColumns.slice(0, 8)}], between its own pixels`);
  const button = await page.evaluate(() => {
    const b = document.getElementById('fullscreen');
    const r = b.getBoundingClientRect();
    return b.hidden ? null : { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  });
  const underButton = (x, y) => button !== null && x >= device(button.left) - 1 &&
    x <= device(button.right) && y >= device(button.top) - 1 && y <= device(button.bottom);
  const around = [];
  for (let x = left - 1; x <= left + width; ++x) around.push([x, top - 1], [x, top + height]);
  for (let y = top; y < top + height; ++y) around.push([left - 1, y], [left + width, y]);
  const lit = around.filter(([x, y]) => x >= 0 && y >= 0 && x < image.width && y < image.height &&
                                        !underButton(x, y) && key(x, y) !== '0,0,0');
  check(lit.length === 0, `the picture spills past ${left},${top} ${width}x${height}: ` +
        lit.slice(0, 8).map(([x, y]) => `(${x},${y}) ${image.at(x, y)}`).join(', '));
  return scale;
}

function brightness([r, g, b]) {
  return r + g + b;
}

// Plays a level as a player would: start, ink a stroke, tick, "ok". Leaves the page on the
// level's result.
async function playLevel(page, input, name) {
  await page.waitForFunction(() => window.tattooReady === true, kWait);
  await waitForState(page, kStateMenu);
  await sleep(800); // the menu buttons slide in
  await screenshot(page, `${name}-menu`);
  await tap(page, input, ...kButtons.mmStartGame);
  await waitForState(page, kStateTattooing);
  // The first tap started the sound: the page feeds it samples.
  await page.waitForFunction(() => window.tattooFed.samples > 0, kWait);

  await sleep(800);
  const from = [95, 190];
  const to = [145, 250];
  const samples = [];
  for (let i = 1; i < 10; ++i) {
    samples.push([Math.round(from[0] + ((to[0] - from[0]) * i) / 10),
                  Math.round(from[1] + ((to[1] - from[1]) * i) / 10)]);
  }
  const before = await screenshot(page, `${name}-level-before`);
  await stroke(page, input, from, to, 25);
  await sleep(300);
  const after = await screenshot(page, `${name}-level`);
  // Fresh ink keeps 40% of the skin's brightness.
  const inked = samples.filter(([x, y]) =>
    brightness(after.game(x, y)) < 0.6 * brightness(before.game(x, y)));
  check(inked.length >= samples.length - 1,
        `the stroke inked ${inked.length} of ${samples.length} points along it: ` +
        samples.map(([x, y]) => `(${x},${y}) ${before.game(x, y)} -> ${after.game(x, y)}`).join(', '));

  await finishTattoo(page, input);
}

// Starts a game from the menu and finishes its level at once, without ink: worth 0 points.
async function finishLevelAtOnce(page, input) {
  await waitForState(page, kStateMenu);
  await sleep(800);
  await tap(page, input, ...kButtons.mmStartGame);
  await waitForState(page, kStateTattooing);
  await finishTattoo(page, input);
}

// Tick, then "ok" in the dialog; the level's result follows.
async function finishTattoo(page, input) {
  await sleep(800); // the level's buttons slide in
  await tap(page, input, ...kButtons.tattooReady);
  await sleep(700); // the dialog opens
  await tap(page, input, ...kButtons.ok);
  await waitForState(page, kStateLevelResult);
}

// From a level's result to the end of the game: every later level is finished at once, worth 0.
async function playToGameOver(page, input) {
  for (;;) {
    await sleep(5200); // the result must be in before a tap leaves it
    await tap(page, input, 120, 160);
    await page.waitForFunction(() => window.tattooState() !== 2, kWait);
    if ((await page.evaluate(() => window.tattooState())) === kStateGameOver) {
      return;
    }
    await waitForState(page, kStateTattooing);
    await finishTattoo(page, input);
  }
}

// Stored values put in place before the page's first load only (a reload keeps what the game
// wrote). Firefox's blank page has no sessionStorage: there nothing is seeded.
async function seedStorage(page, entries) {
  await page.evaluateOnNewDocument((pairs) => {
    try {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        for (const [key, value] of pairs) localStorage.setItem(key, value);
      }
    } catch {
      // a page without storage
    }
  }, entries);
}

// Whether an element is there for the player to see.
async function shown(page, id) {
  return page.evaluate((name) => {
    const element = document.getElementById(name);
    if (!element || element.hidden) return false;
    const box = element.getBoundingClientRect();
    return getComputedStyle(element).display !== 'none' && box.width > 0 && box.height > 0;
  }, id);
}

// A promise that rejects when `ms` pass first.
function within(ms, promise, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

function tableHex(table) {
  const bytes = Buffer.alloc(4 * table.length);
  table.forEach((value, i) => bytes.writeInt32LE(value, 4 * i));
  return bytes.toString('hex');
}

function tableOf(hex) {
  const bytes = Buffer.from(hex, 'hex');
  const table = [];
  for (let i = 0; i + 4 <= bytes.length; i += 4) {
    table.push(bytes.readInt32LE(i));
  }
  return table;
}

const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kDesktop = { width: 1280, height: 800, deviceScaleFactor: 1 };
// A phone where the engine can emulate one (WebDriver BiDi has no touch or mobile viewport).
const kHandset = engine === 'chromium' ? kPhone : { width: 390, height: 844, deviceScaleFactor: 3 };

const scripts = readdirSync(options.inputs)
  .filter((name) => name.endsWith('.scn') || name.endsWith('.rec'))
  .sort();

const tests = [
  ['the page loads and shows the menu with no console error', async (browser, server) => {
    const page = await openPage(browser, server.url, kDesktop);
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    await waitForState(page, kStateMenu);
    await sleep(1500);
    const first = await page.evaluate(() => window.tattooFirstFrameMs);
    check(typeof first === 'number' && first > 0, `no first menu frame time (${first})`);
    check(/^[0-9a-f]{16}$/.test(await page.evaluate(() => window.tattooFrameHash())),
          'no frame hash');
    check(page.problems.length === 0, page.problems.join('\n'));
    await page.close();
  }, everyEngine],

  ['under a scripted clock the first menu frame is the headless one', async (browser, server) => {
    const reference = headlessRun('first-menu-frame.scn');
    const played = await playScript(browser, server, 'first-menu-frame.scn');
    const frame = (lines) => lines.find((line) => line.startsWith('frame first-menu.png '));
    check(frame(reference.lines), `tattoo-headless printed no frame line:\n${reference.lines.join('\n')}`);
    check(frame(played.lines) === frame(reference.lines),
          `page: ${frame(played.lines)}\nheadless: ${frame(reference.lines)}`);
    check(played.problems.length === 0, played.problems.join('\n'));
  }, everyEngine],

  ...scripts.map((input) => [`${input}: the same lines and hashes as tattoo-headless`,
    async (browser, server) => {
      const reference = headlessRun(input);
      // A recording changed on purpose must be found out; everything else plays as written.
      const expected = input.endsWith('-changed.rec') ? 1 : 0;
      check(reference.status === expected,
            `tattoo-headless ended with ${reference.status}:\n${reference.lines.join('\n')}`);
      const played = await playScript(browser, server, input);
      check(JSON.stringify(played.lines) === JSON.stringify(reference.lines),
            `page:\n${played.lines.join('\n')}\nheadless:\n${reference.lines.join('\n')}`);
      check(played.status === reference.status,
            `exit status ${played.status}, tattoo-headless ${reference.status}`);
      check(played.problems.length === 0, played.problems.join('\n'));
    }, everyEngine]),

  ['a phone: a finger starts, inks and finishes a level; the table survives a reload',
    async (browser, server) => {
      // Ten entries of -1, so that any total lands first and the rest is known.
      const seeded = tableHex(Array(10).fill(-1));
      // (WebDriver BiDi has no touch screen to emulate: Firefox plays it with the mouse.)
      const [device, input] = engine === 'chromium' ? [kPhone, 'touch'] : [kDesktop, 'mouse'];
      const page = await openPage(browser, server.url, device,
                                  (p) => seedStorage(p, [[kScoreKey, seeded]]));
      await playLevel(page, input, `${engine}-phone`);
      await checkSharp(page, `${engine}-phone`);
      await playToGameOver(page, input);
      const saved = await page.evaluate((key) => localStorage.getItem(key), kScoreKey);
      const table = tableOf(saved);
      check(saved.length === 80 && table[0] >= 0 && table.slice(1).every((v) => v === -1),
            `stored table after the game: ${table}`);
      check(await page.evaluate(() => window.tattooDataFile('tattooscores.dat')) === saved,
            'the stored table is not the one the game wrote');
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.tattooReady === true, kWait);
      check(await page.evaluate(() => window.tattooDataFile('tattooscores.dat')) === saved,
            'after a reload the game reads another table');
      check(page.problems.length === 0, page.problems.join('\n'));
      await page.close();
    }, everyEngine],

  ['a tab closed as the game ends leaves the old table or the new one, whole',
    async (browser, server) => {
      const context = await browser.createBrowserContext();
      const seeded = tableHex([5, 4, 3, 2, 1, -1, -2, -3, -4, -5]);
      const page = await openPage(context, server.url, kDesktop, async (p) => {
        await p.evaluateOnNewDocument((key, value) => {
          if (!sessionStorage.getItem('seeded')) {
            sessionStorage.setItem('seeded', '1');
            localStorage.setItem(key, value);
          }
        }, kScoreKey, seeded);
      });
      await page.waitForFunction(() => window.tattooReady === true, kWait);
      await finishLevelAtOnce(page, 'mouse');
      // The tap that ends the game, and the tab closed without waiting for anything.
      await sleep(5200);
      await tap(page, 'mouse', 120, 160);
      await page.close();
      const again = await openPage(context, server.url, kDesktop);
      await again.waitForFunction(() => window.tattooReady === true, kWait);
      const stored = await again.evaluate((key) => localStorage.getItem(key), kScoreKey);
      const inserted = tableHex([5, 4, 3, 2, 1, 0, -1, -2, -3, -4]);
      check(stored === seeded || stored === inserted, `stored after the close: ${stored}`);
      check(await again.evaluate(() => window.tattooDataFile('tattooscores.dat')) === stored,
            'the game does not read the stored table');
      console.log(`  (the table kept: ${stored === inserted ? 'the new one' : 'the old one'})`);
      await context.close();
    }],

  ["another tab's save reaches this tab's data folder, and so does a deletion",
    async (browser, server) => {
      const context = await browser.createBrowserContext();
      const here = await openPage(context, server.url, kDesktop);
      const there = await openPage(context, server.url, kDesktop);
      for (const page of [here, there]) {
        await page.waitForFunction(() => window.tattooReady === true, kWait);
      }
      const table = tableHex([70, 60, 50, 40, 30, 20, 10, 0, -10, -20]);
      await there.evaluate((key, value) => localStorage.setItem(key, value), kScoreKey, table);
      await here.waitForFunction((hex) => window.tattooDataFile('tattooscores.dat') === hex,
                                 kWait, table);
      await there.evaluate((key) => localStorage.removeItem(key), kScoreKey);
      await here.waitForFunction(() => window.tattooDataFile('tattooscores.dat') === null, kWait);
      check(here.problems.length === 0, here.problems.join('\n'));
      await context.close();
    }],

  ['a desktop: the mouse plays a level; screenshots', async (browser, server) => {
    const page = await openPage(browser, server.url, kDesktop);
    await playLevel(page, 'mouse', `${engine}-desktop`);
    await checkSharp(page, `${engine}-desktop`);
    check(page.problems.length === 0, page.problems.join('\n'));
    await page.close();
  }, everyEngine],

  // A damaged value is not a file the game may not read: it is replaced at the next save, with
  // one word to the player.
  ['damaged stored tables are played over with the built-in one and replaced at the next save',
    async (browser, server) => {
      const table = tableHex([171, 205, 239, 6, 5, 4, 3, 2, 1, -1]);
      const damaged = ['not a table', table.toUpperCase(), table.slice(1),
                       Buffer.from('0123456789').toString('base64')];
      await Promise.all(damaged.map(async (value) => {
        const context = await browser.createBrowserContext();
        const page = await openPage(context, server.url, kDesktop,
                                    (p) => seedStorage(p, [[kScoreKey, value]]));
        await page.waitForFunction(() => window.tattooReady === true, kWait);
        check(await page.evaluate(() => window.tattooDataFile('tattooscores.dat')) === null,
              `"${value}": the game was handed something as its table`);
        await finishLevelAtOnce(page, 'mouse');
        await playToGameOver(page, 'mouse');
        const stored = await page.evaluate((key) => localStorage.getItem(key), kScoreKey);
        check(stored === await page.evaluate(() => window.tattooDataFile('tattooscores.dat')) &&
              /^[0-9a-f]{80}$/.test(stored), `"${value}": stored after the game: ${stored}`);
        const notices = await page.evaluate(() => window.tattooNotices);
        check(notices.length === 1 && /saved scores could not be read/.test(notices[0]),
              `"${value}": notices ${JSON.stringify(notices)}`);
        check(page.problems.length === 0, page.problems.join('\n'));
        await context.close();
      }));
    }],

  ['stray keys beside the table do not stop it being read', async (browser, server) => {
    const table = tableHex([70, 60, 50, 40, 30, 20, 10, 0, -10, -20]);
    const context = await browser.createBrowserContext();
    const page = await openPage(context, server.url, kDesktop, (p) => seedStorage(p, [
      ['tattoo/', '00'], ['tattoo/..', '00'], ['tattoo/.', '00'], ['tattoo/a b', '00'],
      [kScoreKey, table]]));
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    check(await page.evaluate(() => window.tattooDataFile('tattooscores.dat')) === table,
          'the table was not read past the stray keys');
    check(page.problems.length === 0, page.problems.join('\n'));
    await context.close();
  }],

  // Storage the page cannot use: the game plays, and the player is told once that the totals
  // will not be kept.
  ...[
    ['switched off (the localStorage getter throws)', () => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      });
    }],
    ['full before a table was ever stored', () => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (String(key).startsWith('tattoo/')) {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        }
        return setItem.call(this, key, value);
      };
    }],
  ].map(([how, block]) => [`storage ${how}: the game plays and says once that scores are not kept`,
    async (browser, server) => {
      const context = await browser.createBrowserContext();
      const page = await openPage(context, server.url, kDesktop,
                                  (p) => p.evaluateOnNewDocument(block));
      await page.waitForFunction(() => window.tattooReady === true, kWait);
      await screenshot(page, `storage-${how.split(' ')[0]}-start`);
      await finishLevelAtOnce(page, 'mouse');
      await playToGameOver(page, 'mouse');
      await screenshot(page, `storage-${how.split(' ')[0]}-end`);
      const notices = await page.evaluate(() => window.tattooNotices);
      check(notices.length === 1 && /Scores will not be kept/.test(notices[0]),
            `notices: ${JSON.stringify(notices)}`);
      check(page.problems.every((line) => /scores could not be saved/.test(line)),
            page.problems.join('\n'));
      await context.close();
    }]),

  // What the page is asked to fetch: its own site's files only, within a time limit, and every
  // failure said on the page.
  ...[
    ['a data: address', () => 'data:text/plain,tick%200.1%201', /only files of this site/],
    ['another site', (server) => server.url.replace('127.0.0.1', 'localhost') + 'inputs/level.scn',
     /only files of this site/],
    ['a missing file', () => 'inputs/missing.scn', /answered 404/],
    ['a host that never answers', () => 'silent/level.scn', /no answer in 10 s/],
    ['a file that is no scenario', () => 'manifest.webmanifest', /ended with status [1-9]/],
  ].map(([what, address, said]) => [`?scenario= naming ${what}: the page says why`,
    async (browser, server) => {
      const page = await openPage(browser, `${server.url}?scenario=${encodeURIComponent(address(server))}`,
                                  { width: 800, height: 600 });
      await page.waitForFunction(() => window.tattooDone === true, kWait);
      const result = await page.evaluate(() => ({
        message: window.tattooMessage, output: window.tattooOutput.slice(),
        status: window.tattooExitStatus,
      }));
      check(said.test(result.message || ''), `the page says: ${result.message}`);
      check(await shown(page, 'message'), 'the message is not on the page');
      check(!(await shown(page, 'fullscreen')), 'a full-screen control beside the message');
      check(result.status !== 0, `exit status ${result.status}`);
      if (said.source.startsWith('only')) {
        check(result.output.length === 0, `it ran: ${result.output.join('\n')}`);
      }
      await screenshot(page, `fetch-${what.replace(/\W+/g, '-')}`);
      await page.close();
    }]),

  // A scenario or benchmark of any length leaves the tab alive (it yields to the browser) and
  // the benchmark's frames are bounded.
  ['a scenario without end and a benchmark of 2^31 frames leave the page answering',
    async (browser, server) => {
      writeFileSync(join(options.inputs, 'endless.txt'), 'wait 86400 0.0864\n'.repeat(2000));
      const endless = await openPage(browser, `${server.url}?scenario=inputs/endless.txt`,
                                     { width: 800, height: 600 });
      await endless.waitForFunction(() => window.Module && window.Module.calledRun === true, kWait);
      for (let i = 0; i < 3; ++i) {
        await sleep(1000);
        await within(10000, endless.evaluate(() => window.tattooDone), 'the scenario\'s page');
      }
      await endless.close();
      const bench = await openPage(browser, `${server.url}?bench=plasma&frames=2147483647`,
                                   { width: 800, height: 600 });
      await bench.waitForFunction(() => window.Module && window.Module.calledRun === true, kWait);
      await sleep(1000);
      await within(10000, bench.evaluate(() => 1), 'the benchmark\'s page');
      await bench.waitForFunction(() => window.tattooDone === true, { ...kWait, timeout: 120000 });
      check(await bench.evaluate(() => window.tattooBench.frames) === 250, 'no benchmark result');
      await bench.close();
    }],

  // A scenario that prints without end: the page keeps the first 50,000 lines, counts the rest
  // and says so, the same lines as tattoo-headless's.
  ['a scenario of 60,000 lines: the first 50,000 kept, the rest counted and said',
    async (browser, server) => {
      const name = 'many-lines.txt';
      writeFileSync(join(options.inputs, name), ['log-sounds', 'start', 'wait 0.6',
        'press mmStartGame', 'wait 0.8', 'down 120 200', 'tick 1 60000', ''].join('\n'));
      const reference = headlessRun(name);
      check(reference.lines.length > 50000, `tattoo-headless printed ${reference.lines.length}`);
      // (No console listener here: every line through the driver would double the time.)
      const page = await browser.newPage();
      await page.goto(`${server.url}?scenario=inputs/${name}`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.tattooDone === true, { ...kWait, timeout: 120000 });
      const result = await page.evaluate(() => ({
        count: window.tattooOutput.length, first: window.tattooOutput.slice(0, 50),
        last: window.tattooOutput[window.tattooOutput.length - 1],
        status: window.tattooExitStatus, notices: window.tattooNotices,
      }));
      check(result.count === 50000 && result.status === 0, `kept ${result.count}, ${result.status}`);
      check(JSON.stringify(result.first) === JSON.stringify(reference.lines.slice(0, 50)) &&
            result.last === reference.lines[49999], 'the kept lines are not tattoo-headless\'s');
      const dropped = reference.lines.length - 50000;
      check(result.notices.length === 1 && result.notices[0].includes(`${dropped} more lines`),
            `notices: ${JSON.stringify(result.notices)}`);
      await page.close();
    }],

  // Away from the page (another tab in front: the page is hidden) the game stands still: no
  // frame drawn, no sound fed, and the level's time goes on where it was.
  ['hidden, the game pauses: no frame, no sound, and the level time does not jump',
    async (browser, server) => {
      const context = await browser.createBrowserContext();
      const page = await openPage(context, server.url, kDesktop);
      await page.waitForFunction(() => window.tattooReady === true, kWait);
      await waitForState(page, kStateMenu);
      await sleep(800);
      await tap(page, 'mouse', ...kButtons.mmStartGame);
      await waitForState(page, kStateTattooing);
      // The tap started the sound: the page is feeding it.
      await page.waitForFunction(() => window.tattooFed.samples > 0, kWait);
      await page.waitForFunction(() => window.tattooLevelTime() > 1, kWait);
      // Another tab in front; WebKit's driver has one page a session: its window goes down.
      const other = engine === 'webkit' ? null : await context.newPage();
      await (other ? other.bringToFront() : page.hide());
      await page.waitForFunction(() => document.hidden, kWait);
      const before = await page.evaluate(() => ({ time: window.tattooLevelTime(),
                                                   ...window.tattooFed }));
      await sleep(4000);
      const during = await page.evaluate(() => ({ time: window.tattooLevelTime(),
                                                   ...window.tattooFed }));
      await (other ? page.bringToFront() : page.show());
      await page.waitForFunction(() => !document.hidden, kWait);
      await page.waitForFunction((t) => window.tattooLevelTime() > t, kWait, during.time);
      const after = await page.evaluate(() => window.tattooLevelTime());
      check(during.frames === before.frames && during.samples === before.samples,
            `hidden, the page drew ${during.frames - before.frames} frames and fed ` +
            `${during.samples - before.samples} samples`);
      check(during.time === before.time, `hidden, the level time ran ${during.time - before.time} s`);
      // Shown again the level goes on from where it was: less than the 4 s away was given to it.
      check(after - before.time < 2, `the level time jumped from ${before.time} to ${after} s`);
      check(await page.evaluate(() => window.tattooState()) === kStateTattooing, 'left the level');
      check(page.problems.length === 0, page.problems.join('\n'));
      await context.close();
    }, everyEngine],

  // At the pixel ratios phones report, fractional ones among them, the picture lies on whole
  // device pixels: sharp, nothing lit around it, and margins equal to a device pixel.
  ...[[412, 915, 2.625], [360, 780, 3.5], [393, 851, 2.75], [800, 1280, 1.5]].map(
    ([width, height, dpr]) => [`the menu at ${width} x ${height}, ${dpr} device pixels a pixel`,
      async (browser, server) => {
        const page = await openPage(browser, server.url, {
          width, height, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
        await page.waitForFunction(() => window.tattooReady === true, kWait);
        await waitForState(page, kStateMenu);
        await sleep(800);
        await checkSharp(page, `ratio-${dpr}`);
        const rect = await pictureOf(page);
        const image = await screenshot(page, `ratio-${dpr}-margins`);
        const [left, right] = [Math.round(rect.left * dpr),
                               image.width - Math.round((rect.left + rect.width) * dpr)];
        check(Math.abs(left - right) <= 1,
              `margins of ${left} and ${right} device pixels (of ${image.width})`);
        await page.close();
      }]),

  // A session written down in the page (?record=1), hidden for a while in the middle of a
  // level, replays in tattoo-headless frame for frame: the pause lies below the clock the game
  // reads, so the recording holds only the time the game saw.
  ['a session recorded in the page replays exactly across a pause', async (browser, server) => {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, `${server.url}?record=1`, kDesktop);
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    await waitForState(page, kStateMenu);
    await sleep(800);
    await tap(page, 'mouse', ...kButtons.mmStartGame);
    await waitForState(page, kStateTattooing);
    await sleep(800);
    await stroke(page, 'mouse', [95, 190], [120, 220], 10);
    const other = engine === 'webkit' ? null : await context.newPage();
    await (other ? other.bringToFront() : page.hide());
    await page.waitForFunction(() => document.hidden, kWait);
    await sleep(3000);
    await (other ? page.bringToFront() : page.show());
    await page.waitForFunction(() => !document.hidden, kWait);
    await stroke(page, 'mouse', [120, 220], [145, 250], 10);
    await sleep(300);
    await tap(page, 'mouse', ...kButtons.abortGame);
    await sleep(700);
    await tap(page, 'mouse', ...kButtons.ok);
    await waitForState(page, kStateMenu);
    await sleep(1500);
    await tap(page, 'mouse', ...kButtons.mmExitGame);
    await page.waitForFunction(() => /\nfinal /.test(window.tattooRecording() || ''), kWait);
    const work = mkdtempSync(join(tmpdir(), 'tattoo-web-recorded-'));
    try {
      const file = join(work, 'page-session.rec');
      writeFileSync(file, await page.evaluate(() => window.tattooRecording()));
      let status = 0;
      let output;
      try {
        output = execFileSync(options.headless, ['replay', file], { encoding: 'utf8' });
      } catch (error) {
        status = error.status;
        output = `${error.stdout}${error.stderr}`;
      }
      check(status === 0 && /^replay matches the recording \([1-9][0-9]* frames checked/m.test(output),
            `tattoo-headless replay: status ${status}\n${output}`);
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
    check(page.problems.every((line) => /session recorded in/.test(line)),
          page.problems.join('\n'));
    await context.close();
  }, everyEngine],

  // What the page says when the browser lacks something, and that no dead control is left.
  ['without WebAssembly the page says so, with no dead control', async (browser, server) => {
    const page = await openPage(browser, server.url, kPhone,
                                (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; }));
    await page.waitForFunction(() => window.tattooDone === true, kWait);
    check(/needs WebAssembly/.test(await page.evaluate(() => window.tattooMessage)),
          'no word about WebAssembly');
    check(await shown(page, 'message'), 'the message is not on the page');
    check(!(await shown(page, 'fullscreen')) && !(await shown(page, 'screen')),
          'a control or the empty picture is left on the page');
    await screenshot(page, 'no-webassembly');
    check(page.problems.length === 0, page.problems.join('\n'));
    await page.close();
  }],

  ['without Web Audio the game plays silent and says so once', async (browser, server) => {
    const page = await openPage(browser, server.url, kPhone, (p) => p.evaluateOnNewDocument(() => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    }));
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    await waitForState(page, kStateMenu);
    await sleep(800);
    await tap(page, 'touch', ...kButtons.mmStartGame);
    await waitForState(page, kStateTattooing);
    const notices = await page.evaluate(() => window.tattooNotices);
    check(notices.length === 1 && /No sound/.test(notices[0]), `notices: ${JSON.stringify(notices)}`);
    check(await page.evaluate(() => document.querySelectorAll('#notices p').length) === 1,
          'the notice is not on the page');
    await screenshot(page, 'no-web-audio');
    check(page.problems.every((line) => /no Web Audio/.test(line)), page.problems.join('\n'));
    await page.close();
  }],

  // Sound starts at whichever event of a tap the browser accepts: here the page never hears a
  // pointerdown (as a browser that unlocks audio only at the end of a touch or a click).
  ['sound starts from a tap without its pointerdown', async (browser, server) => {
    const page = await openPage(browser, server.url, kPhone, (p) => p.evaluateOnNewDocument(() => {
      window.addEventListener('pointerdown', (event) => event.stopImmediatePropagation(), true);
    }));
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    await waitForState(page, kStateMenu);
    await sleep(300);
    await tap(page, 'touch', 120, 300);
    await page.waitForFunction(() => window.tattooFed.samples > 0, kWait);
    check(page.problems.length === 0, page.problems.join('\n'));
    await page.close();
  }],

  // A tap that leaves the sound suspended (a browser that refuses it, no sound device): the page
  // says so once, and the game plays on.
  ['sound that stays off after a tap is said once', async (browser, server) => {
    const page = await openPage(browser, server.url, kPhone, (p) => p.evaluateOnNewDocument(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(options) {
          super(options);
          super.suspend();
        }
        resume() { return Promise.resolve(); }
      };
    }));
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    await waitForState(page, kStateMenu);
    await sleep(300);
    await tap(page, 'touch', 120, 300);
    await tap(page, 'touch', 120, 300);
    await page.waitForFunction(() => window.tattooNotices.length > 0, kWait);
    const notices = await page.evaluate(() => window.tattooNotices);
    check(notices.length === 1 && /Sound is off/.test(notices[0]), JSON.stringify(notices));
    await screenshot(page, 'sound-off');
    check(await page.evaluate(() => window.tattooFed.samples) === 0, 'sound was fed');
    check(page.problems.length === 0, page.problems.join('\n'));
    await page.close();
  }],

  // Installable: the manifest, its icons and the home-screen tags of iOS.
  ['the page installs: manifest, icons and the apple tags', async (browser, server) => {
    const page = await openPage(browser, server.url, kHandset);
    const found = await page.evaluate(async () => {
      const link = (rel) => document.querySelector(`link[rel="${rel}"]`)?.href ?? null;
      const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.content ?? null;
      const size = (src) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
        image.onerror = () => resolve('broken');
        image.src = src;
      });
      const manifestUrl = link('manifest');
      const manifest = manifestUrl ? await (await fetch(manifestUrl)).json() : null;
      const icons = [];
      for (const icon of manifest?.icons ?? []) {
        icons.push({ ...icon, actual: await size(new URL(icon.src, manifestUrl).href) });
      }
      const apple = link('apple-touch-icon');
      return { manifest, icons, apple: apple && await size(apple),
               capable: meta('apple-mobile-web-app-capable'),
               bar: meta('apple-mobile-web-app-status-bar-style') };
    });
    const m = found.manifest;
    check(m && m.name === 'Tattoo' && m.short_name === 'Tattoo' &&
          ['fullscreen', 'standalone'].includes(m.display) && m.orientation === 'portrait' &&
          m.theme_color === '#000000' && m.background_color === '#000000',
          `manifest: ${JSON.stringify(m)}`);
    for (const [sizes, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
      check(found.icons.some((icon) => icon.sizes === sizes && icon.purpose === purpose &&
                                       icon.actual === sizes),
            `no ${purpose} icon of ${sizes}: ${JSON.stringify(found.icons)}`);
    }
    check(found.apple === '180x180', `apple-touch-icon: ${found.apple}`);
    check(found.capable === 'yes' && found.bar === 'black', `apple tags: ${JSON.stringify(found)}`);
    check(page.problems.length === 0, page.problems.join('\n'));
    await page.close();
  }, everyEngine],

  // Offline after the first visit: the page's own server gone, a reload plays from the worker's
  // cache.
  ['after one visit the page plays offline', async (browser) => {
    const own = await serve(options.page, options.inputs);
    const context = await browser.createBrowserContext();
    const page = await openPage(context, own.url, kHandset);
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, kWait);
    await own.close();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.tattooReady === true, kWait);
    await waitForState(page, kStateMenu);
    await sleep(800);
    await screenshot(page, `${engine}-offline-menu`);
    check(/^[0-9a-f]{16}$/.test(await page.evaluate(() => window.tattooFrameHash())),
          'no frame offline');
    check(page.problems.length === 0, page.problems.join('\n'));
    await context.close();
  }, everyEngine],

  // A new build published: the page that is open plays on with the old one whole, the next start
  // takes the new one whole, and only its cache is left.
  ['a new version is taken whole at the next start, and the old cache goes', async (browser) => {
    const folder = mkdtempSync(join(tmpdir(), 'tattoo-web-version-'));
    cpSync(options.page, folder, { recursive: true });
    const own = await serve(folder, options.inputs);
    const context = await browser.createBrowserContext();
    try {
      const page = await openPage(context, own.url, kDesktop);
      await page.waitForFunction(() => window.tattooReady === true, kWait);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, kWait);
      const worker = readFileSync(join(folder, 'service-worker.js'), 'utf8');
      const version = /const VERSION = '([0-9a-f]+)'/.exec(worker)[1];
      check(JSON.stringify(await page.evaluate(() => caches.keys())) ===
            JSON.stringify([`tattoo-${version}`]), 'the first visit is not cached under its hash');
      // Published: a changed script, and the worker a build writes for it.
      appendFileSync(join(folder, 'tattoo-page.js'), '\nwindow.tattooPublished = 2;\n');
      writeFileSync(join(folder, 'service-worker.js'),
                    worker.replace(`'${version}'`, `'${version}2'`));
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.tattooReady === true, kWait);
      check(await page.evaluate(() => window.tattooPublished) !== 2,
            'the open version changed under the page');
      await page.waitForFunction(
        async () => (await navigator.serviceWorker.getRegistration()).waiting !== null, kWait);
      // While another page of the game is open, both keep the old version whole (WebKit's
      // driver holds one page at a time).
      if (engine !== 'webkit') {
        const second = await context.newPage();
        await second.goto(own.url, { waitUntil: 'load' });
        await page.reload({ waitUntil: 'load' });
        for (const each of [page, second]) {
          await each.waitForFunction(() => window.tattooReady === true, kWait);
          check(await each.evaluate(() => window.tattooPublished) !== 2,
                'a new version was taken while another page played the old one');
        }
        await second.close();
      }
      // The next start alone: the new version (the page reloads itself once to take it).
      await page.reload({ waitUntil: 'load' });
      for (let i = 0; ; ++i) {
        const now = await page.evaluate(() => window.tattooPublished === 2 &&
                                              window.tattooReady === true).catch(() => false);
        if (now) break;
        if (i >= 400) check(false, `the new version was not taken: ${await page.evaluate(async () =>
          JSON.stringify({ published: window.tattooPublished, ready: window.tattooReady,
                           loaded: !!document.querySelector('script[src="tattoo.js"]'),
                           message: window.tattooMessage,
                           active: (await navigator.serviceWorker.getRegistration()).active?.state,
                           waiting: !!(await navigator.serviceWorker.getRegistration()).waiting,
                           caches: await caches.keys() }))}`);
        await sleep(50);
      }
      check(await page.evaluate(() => navigator.serviceWorker.controller !== null),
            'the new version is not played from the worker');
      // The old cache goes as the new worker takes over.
      await page.waitForFunction(async (name) => JSON.stringify(await caches.keys()) ===
                                   JSON.stringify([name]), kWait, `tattoo-${version}2`)
        .catch(async () => check(false, 'caches after the update: ' +
                                 JSON.stringify(await page.evaluate(() => caches.keys()))));
      // The page's own reload to take the new version cuts off what the old start still loaded
      // (its icons): aborted, not failed.
      const problems = page.problems.filter(
        (line) => !/^failed to load .*: (NS_BINDING_ABORTED|net::ERR_ABORTED)$/.test(line));
      check(problems.length === 0, problems.join('\n'));
    } finally {
      await context.close();
      await own.close();
      rmSync(folder, { recursive: true, force: true });
    }
  }, everyEngine],
];

const only = process.env.TATTOO_WEB_TEST_ONLY;
const server = await serve(options.page, options.inputs, { captureConsole: engine === 'webkit' });
const browser = engine === 'webkit' ? await launchWebKit(server) : await launch(engine);
let passed = 0;
let failed = 0;
try {
  for (const [name, run, engines = ['chromium']] of tests) {
    if ((only && !name.includes(only)) || !engines.includes(engine)) {
      continue;
    }
    const started = Date.now();
    try {
      await run(browser, server);
      ++passed;
      console.log(`ok: ${engine}: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failed;
      console.log(`FAILED: ${engine}: ${name}\n  ${String(error.stack || error).split('\n').join('\n  ')}`);
    }
  }
} finally {
  await server.close();
  await browser.close();
}
console.log(`screenshots in ${options.out}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
