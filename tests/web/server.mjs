// A plain static file server, as any project page would be: no special headers. Serves the page's
// folder at / and the test scripts at /inputs/; /silent/ never answers (a host that hangs).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
  '.ico': 'image/x-icon', '.json': 'application/json', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
};

export async function serve(pageFolder, inputFolder) {
  const hanging = new Set();
  const server = createServer(async (request, response) => {
    if (new URL(request.url, 'http://x').pathname.startsWith('/silent/')) {
      hanging.add(response);
      return;
    }
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = path.startsWith('/inputs/')
      ? join(inputFolder, path.slice('/inputs/'.length))
      : join(pageFolder, path === '/' ? 'index.html' : path);
    try {
      const body = await readFile(file);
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
    close: () => {
      for (const response of hanging) response.destroy();
      server.closeAllConnections?.();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
