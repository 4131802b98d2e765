// Starts the installed Chromium or Firefox (Debian's firefox-esr, over WebDriver BiDi), headless,
// with a fresh profile; nothing is downloaded.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.CHROME_PATH) {
    return process.env.CHROME_PATH;
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH
    }
  }
  throw new Error('no Chromium found: install the chromium package or set CHROME_PATH');
}

function findFirefox() {
  if (process.env.FIREFOX_PATH) {
    return process.env.FIREFOX_PATH;
  }
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH
    }
  }
  throw new Error('no Firefox found: install the firefox-esr package or set FIREFOX_PATH');
}

// The profile lives only as long as the browser, so no run sees another's storage.
export async function launch(engine = 'chromium') {
  if (engine === 'firefox') {
    const profile = mkdtempSync(join(tmpdir(), 'tattoo-firefox-'));
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: findFirefox(),
      headless: true,
      userDataDir: profile,
      defaultViewport: null,
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      rmSync(profile, { recursive: true, force: true });
    };
    return browser;
  }
  const profile = mkdtempSync(join(tmpdir(), 'tattoo-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start its sandbox as root; as any other user it keeps it.
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    defaultViewport: null,
  });
  browser.profile = profile;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
