// Measures the web page in headless Chromium and prints one "name<TAB>value<TAB>unit" line each:
// time from opening the page to the first menu frame (a fresh profile's first visit, so nothing
// is cached, and a reload served by the offline worker with the server gone), the plasma frame in
// the browser, the CPU share of all of Chromium's processes while the page shows the menu against
// a bare page that puts a changing 240 x 320 canvas on screen at the same rate (and against the
// same with the game loop's 10 ms timer), and, with the page hidden behind another tab, the
// frames it draws and the sound samples it feeds a second.
//   node page-bench.mjs --page DIR [--runs N] [--seconds S]
import { readFileSync, readdirSync } from 'node:fs';
import { launch } from './browser.mjs';
import { serve } from './server.mjs';

const options = { runs: '5', seconds: '5' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const runs = Number(options.runs);
const seconds = Number(options.seconds);
const wait = { timeout: 20000, polling: 20 };
const ticksPerSecond = 100; // USER_HZ on Linux

// User plus system time of a process and of every process below it, in clock ticks, by process.
function treeTicks(rootPid) {
  const parent = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Map();
  for (const [pid, value] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) {
      if (p === rootPid) {
        tree.set(pid, value);
        break;
      }
    }
  }
  return tree;
}

// The ticks spent between two readings by the processes alive at the second (a process that
// ended meanwhile, the renderer of a page closed before, takes its whole time with it).
function ticksBetween(before, after) {
  let total = 0;
  for (const [pid, value] of after) {
    total += value - (before.get(pid) ?? 0);
  }
  return total;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function print(name, value, unit) {
  console.log(`${name}\t${value}\t${unit}`);
}

const server = await serve(options.page, options.page);
const browser = await launch();
try {
  // Each visit in a context of its own: an empty cache, as a player's first visit.
  const firsts = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(server.url);
    await page.waitForFunction(() => typeof window.tattooFirstFrameMs === 'number', wait);
    firsts.push(await page.evaluate(() => window.tattooFirstFrameMs));
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  print('web.first_menu_frame.best', firsts[0].toFixed(0), 'ms');
  print('web.first_menu_frame.median', firsts[Math.floor(firsts.length / 2)].toFixed(0), 'ms');

  // The page's own benchmark entry times batches of plasma frames after a warm-up, and gives the
  // fastest, as the native benchmark's best repetition.
  const frames = 2000;
  let best = Infinity;
  for (let i = 0; i < Math.max(3, runs); ++i) {
    const page = await browser.newPage();
    await page.goto(`${server.url}?bench=plasma&frames=${frames}`);
    const done = await page
      .waitForFunction(() => window.tattooBench !== undefined, wait)
      .then(() => true, () => false);
    if (!done) {
      console.error('page-bench: the page has no ?bench=plasma entry');
      await page.close();
      break;
    }
    const bench = await page.evaluate(() => window.tattooBench);
    best = Math.min(best, bench.ms / bench.frames);
    await page.close();
  }
  if (best !== Infinity) {
    print('web.plasma_frame', (best * 1000).toFixed(1), 'us');
  }

  // First menu frame offline: one visit caches the page, then its server is gone. The reload
  // comes from the menu, as a player's would, once the first visit has loaded.
  const offlineFirsts = [];
  for (let i = 0; i < runs; ++i) {
    const own = await serve(options.page, options.page);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(own.url);
    await page.waitForFunction(() => typeof window.tattooFirstFrameMs === 'number', wait);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, wait);
    await own.close();
    await page.reload();
    await page.waitForFunction(() => typeof window.tattooFirstFrameMs === 'number', wait);
    offlineFirsts.push(await page.evaluate(() => window.tattooFirstFrameMs));
    await context.close();
  }
  offlineFirsts.sort((a, b) => a - b);
  print('web.first_menu_frame.offline', offlineFirsts[Math.floor(offlineFirsts.length / 2)].toFixed(0),
        'ms');

  const pid = browser.process().pid;
  // The CPU share of every browser process over `seconds`.
  const cpu = async () => {
    const before = treeTicks(pid);
    const t0 = process.hrtime.bigint();
    await sleep(seconds * 1000);
    const after = treeTicks(pid);
    const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
    return (100 * ticksBetween(before, after)) / ticksPerSecond / elapsed;
  };

  // The two pages it is held against: a 240 x 320 canvas changed and put on screen every 35 ms
  // at the game's scale there (2 at 1280 x 800), the least a page showing such a picture costs;
  // and the same with a timer every 10 ms that does nothing, the cadence of the game's own loop
  // (a tick, then a 10 ms sleep), which the browser wakes for whatever the tick does.
  const bareHtml = (ticking) => `<body style="margin:0;background:#000">
    <canvas id="c" width="480" height="640" style="position:absolute;left:400px;top:80px"></canvas>
    <script>
      const view = document.getElementById('c').getContext('2d', { alpha: false });
      const source = document.createElement('canvas');
      source.width = 240; source.height = 320;
      const sourceView = source.getContext('2d');
      const image = sourceView.createImageData(240, 320);
      const pixels = new Uint32Array(image.data.buffer);
      let t = 0;
      setInterval(() => {
        t++;
        for (let i = 0; i < pixels.length; i++) pixels[i] = 0xff000000 | ((i + t) * 2654435761);
        sourceView.putImageData(image, 0, 0);
        view.imageSmoothingEnabled = false;
        view.drawImage(source, 0, 0, 480, 640);
      }, 35);
      ${ticking ? 'const tick = () => setTimeout(tick, 10); tick();' : ''}
    </script></body>`;
  // Each page is measured after it has settled for a few seconds: the engine compiles the hot
  // wasm again, optimised, in the background during the first seconds (a cost of the start, not
  // of the menu). The rounds take the three in turn, so the machine's noise falls on all alike,
  // and the medians are given.
  const settle = 5000;
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const shares = { menu: [], bare: [], ticking: [] };
  for (let round = 0; round < runs; ++round) {
    const menuPage = await browser.newPage();
    await menuPage.setViewport({ width: 1280, height: 800 });
    await menuPage.goto(server.url);
    await menuPage.waitForFunction(
      () => window.tattooReady === true && window.tattooState() === 0, wait);
    await sleep(settle);
    shares.menu.push(await cpu());
    await menuPage.close();
    for (const [name, ticking] of [['bare', false], ['ticking', true]]) {
      const bare = await browser.newPage();
      await bare.setViewport({ width: 1280, height: 800 });
      await bare.setContent(bareHtml(ticking));
      await sleep(settle);
      shares[name].push(await cpu());
      await bare.close();
    }
  }
  const menu = median(shares.menu);
  print('web.menu.cpu', menu.toFixed(2), '%core');
  print('web.bare.cpu', median(shares.bare).toFixed(2), '%core');
  print('web.menu.cpu_ratio', (menu / median(shares.bare)).toFixed(2), 'x');
  print('web.bare_ticking.cpu', median(shares.ticking).toFixed(2), '%core');
  print('web.menu.cpu_ratio_ticking', (menu / median(shares.ticking)).toFixed(2), 'x');

  // Hidden behind another tab: what the page still draws and feeds, and what it costs.
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  await page.waitForFunction(() => window.tattooReady === true && window.tattooState() === 0, wait);
  // A tap in the margin starts the sound, as a player's first tap does: hidden, none is fed.
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => window.tattooFed.samples > 0, wait);
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, wait);
  const fedBefore = await page.evaluate(() => ({ ...window.tattooFed }));
  const t0 = Date.now();
  const hiddenCpu = await cpu();
  const fedAfter = await page.evaluate(() => ({ ...window.tattooFed }));
  const away = (Date.now() - t0) / 1000;
  print('web.hidden.frames_per_s', ((fedAfter.frames - fedBefore.frames) / away).toFixed(1), '/s');
  print('web.hidden.samples_per_s', ((fedAfter.samples - fedBefore.samples) / away).toFixed(0), '/s');
  print('web.hidden.cpu', hiddenCpu.toFixed(2), '%core');
  await other.close();
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
