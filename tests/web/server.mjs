// A plain static file server, as any project page would be: no special headers. Serves the page's
// folder at / and the test scripts at /inputs/; /silent/ never answers (a host that hangs).
// With captureConsole (for a browser whose driver reports no console), the page is served with
// a first script that sends its console's errors and warnings and its uncaught errors back here,
// into consoleLines.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
  '.ico': 'image/x-icon', '.json': 'application/json', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
};

const kConsoleScript = `(function () {
  var send = function (line) {
    try { navigator.sendBeacon('/__console', line); } catch (e) { /* gone */ }
  };
  ['error', 'warn'].forEach(function (kind) {
    var original = console[kind].bind(console);
    console[kind] = function () {
      send('console.' + kind + ': ' + Array.prototype.map.call(arguments, String).join(' '));
      original.apply(null, arguments);
    };
  });
  window.addEventListener('error', function (event) { send('uncaught: ' + event.message); });
  window.addEventListener('unhandledrejection', function (event) {
    send('uncaught: ' + event.reason);
  });
})();`;

export async function serve(pageFolder, inputFolder, { captureConsole = false } = {}) {
  const hanging = new Set();
  const consoleLines = [];
  const server = createServer(async (request, response) => {
    const pathname = new URL(request.url, 'http://x').pathname;
    if (pathname.startsWith('/silent/')) {
      hanging.add(response);
      return;
    }
    if (captureConsole && pathname === '/__console') {
      let line = '';
      request.on('data', (chunk) => { line += chunk; });
      request.on('end', () => {
        consoleLines.push(line);
        response.writeHead(204);
        response.end();
      });
      return;
    }
    if (captureConsole && pathname === '/__console.js') {
      response.writeHead(200, { 'Content-Type': 'text/javascript' });
      response.end(kConsoleScript);
      return;
    }
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = path.startsWith('/inputs/')
      ? join(inputFolder, path.slice('/inputs/'.length))
      : join(pageFolder, path === '/' ? 'index.html' : path);
    try {
      let body = await readFile(file);
      if (captureConsole && extname(file) === '.html') {
        body = String(body).replace('<head>', '<head><script src="/__console.js"></script>');
      }
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'text/plain' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    consoleLines,
    close: () => {
      for (const response of hanging) response.destroy();
      server.closeAllConnections?.();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
