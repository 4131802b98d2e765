// Measures the web page in headless Chromium and prints one "name<TAB>value<TAB>unit" line each:
// time from opening the page to the first menu frame (a fresh profile's first visit, so nothing
// is cached), the plasma frame in the browser, and the CPU share of all of Chromium's processes
// while the page shows the menu.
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

// User plus system time of a process and every process below it, in clock ticks.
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
  let total = 0;
  for (const [pid, value] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) {
      if (p === rootPid) {
        total += value;
        break;
      }
    }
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

  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  await page.waitForFunction(() => window.tattooReady === true && window.tattooState() === 0, wait);
  await sleep(1500);
  const pid = browser.process().pid;
  const before = treeTicks(pid);
  const t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = treeTicks(pid);
  const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
  print('web.menu.cpu', ((100 * (after - before)) / ticksPerSecond / elapsed).toFixed(2), '%core');
} finally {
  await browser.close();
  await server.close();
}
