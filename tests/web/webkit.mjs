// WebKit, the engine of Safari, through Debian's WebKitWebDriver and its MiniBrowser, under the
// tests' Xvfb. It speaks classic WebDriver only (no BiDi), so this gives the page tests the few
// calls of a puppeteer page they use, over plain HTTP: each page is a session of its own (the
// driver holds one at a time), console lines come from the test server (server.mjs
// captureConsole), and touch arrives as the mouse.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';

const kMiniBrowser = [
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
];

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

class Driver {
  constructor(base) {
    this.base = base;
  }

  async call(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      // A browser that never comes (no display) fails the test instead of holding it for good.
      signal: AbortSignal.timeout(120000),
    });
    const answer = await response.json();
    if (!response.ok) {
      throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error} ${answer.value?.message}`);
    }
    return answer.value;
  }
}

class WebKitPage {
  constructor(driver, id, server) {
    this.driver = driver;
    this.id = id;
    this.server = server;
    this.before = [];
    this.seen = server.consoleLines.length;
    this.keyboard = null;
    const pointer = (actions) => this.actions(actions);
    this.mouse = {
      move: (x, y) => pointer([{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }]),
      down: () => pointer([{ type: 'pointerDown', button: 0 }]),
      up: () => pointer([{ type: 'pointerUp', button: 0 }]),
      click: (x, y, { delay = 0 } = {}) => pointer([
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
        { type: 'pointerDown', button: 0 }, { type: 'pause', duration: delay },
        { type: 'pointerUp', button: 0 }]),
    };
  }

  // What the page wrote to its console since it opened (the server hears it).
  get problems() {
    return this.server.consoleLines.slice(this.seen);
  }

  set problems(value) {
    // Reset by openPage: from now on.
    this.seen = this.server.consoleLines.length - value.length;
  }

  on() {}

  session(path) {
    return `/session/${this.id}${path}`;
  }

  actions(list) {
    return this.driver.call('POST', this.session('/actions'), {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: list }],
    });
  }

  // The window is sized so that its page is the viewport asked for (less what the window's own
  // frame takes, measured once).
  async setViewport({ width, height }) {
    await this.driver.call('POST', this.session('/window/rect'), { width, height });
    for (let i = 0; i < 3; ++i) {
      const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === width && inner[1] === height) {
        return;
      }
      const rect = await this.driver.call('GET', this.session('/window/rect'));
      await this.driver.call('POST', this.session('/window/rect'), {
        width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
    }
  }

  // Run before the first load only, on a page of the same site: enough for storage seeded before
  // the game starts.
  async evaluateOnNewDocument(fn, ...args) {
    this.before.push([fn, args]);
  }

  async goto(url) {
    if (this.before.length) {
      await this.driver.call('POST', this.session('/url'), { url: new URL('inputs/', url).href });
      for (const [fn, args] of this.before.splice(0)) {
        await this.evaluate(fn, ...args);
      }
    }
    await this.driver.call('POST', this.session('/url'), { url });
  }

  reload() {
    return this.driver.call('POST', this.session('/refresh'), {});
  }

  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value: value === undefined ? null : value }),
              (error) => done({ error: String(error && error.stack || error) }));`;
    const answer = await this.driver.call('POST', this.session('/execute/async'), { script, args });
    if (answer.error) {
      throw new Error(`in the page: ${answer.error}`);
    }
    return answer.value;
  }

  async waitForFunction(fn, { timeout = 30000, polling = 50 } = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) {
        return value;
      }
      if (Date.now() > until) {
        throw new Error(`waiting for ${String(fn).slice(0, 120)}: no answer in ${timeout} ms`);
      }
      await sleep(polling);
    }
  }

  async screenshot() {
    return Buffer.from(await this.driver.call('GET', this.session('/screenshot')), 'base64');
  }

  // Hidden as a player's is when the window goes down, shown again when it comes back.
  async hide() {
    await this.driver.call('POST', this.session('/window/minimize'), {});
  }

  async show() {
    await this.driver.call('POST', this.session('/window/rect'), { x: 0, y: 0 });
  }

  async close() {
    await this.driver.call('DELETE', this.session('')).catch(() => {});
  }
}

// A browser of pages over one WebKitWebDriver; a context is the browser itself (each session
// starts with storage of its own).
export async function launchWebKit(server) {
  const binary = process.env.WEBKIT_MINIBROWSER || kMiniBrowser.find((path) => existsSync(path));
  if (!binary) {
    throw new Error('no MiniBrowser found: install the webkit2gtk-driver package');
  }
  const port = await freePort();
  const process_ = spawn('WebKitWebDriver', [`--port=${port}`, '--replace-on-new-session'],
                         { stdio: ['ignore', 'ignore', 'inherit'] });
  const driver = new Driver(`http://127.0.0.1:${port}`);
  for (let i = 0; ; ++i) {
    try {
      await driver.call('GET', '/status');
      break;
    } catch (error) {
      if (i > 100) throw error;
      await sleep(100);
    }
  }
  const browser = {
    async newPage() {
      const session = await driver.call('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
          binary, args: ['--automation'] } } },
      });
      return new WebKitPage(driver, session.sessionId, server);
    },
    async createBrowserContext() {
      const pages = [];
      return {
        newPage: async () => {
          const page = await browser.newPage();
          pages.push(page);
          return page;
        },
        close: async () => {
          for (const page of pages) await page.close();
        },
      };
    },
    async close() {
      process_.kill();
    },
  };
  return browser;
}
