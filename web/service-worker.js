// Plays the page without a network after the first visit. Every file of one published version is
// kept in one cache named by a hash of those files (the build writes VERSION and FILES), so a page
// is served whole from one version, never an old script with a new wasm. A new version is cached
// whole while the old one plays on, and takes over when a page of the game starts and is the
// only one open; the old caches go then.
'use strict';
const VERSION = '@TATTOO_WEB_VERSION@';
const FILES = '@TATTOO_WEB_FILES@'.split(' ');
const CACHE = 'tattoo-' + VERSION;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then(
        (cache) => cache.addAll(FILES.map((file) => new Request(file, {cache : 'reload'})))));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(
                      names.filter((name) => name.startsWith('tattoo-') && name !== CACHE)
                          .map((name) => caches.delete(name))))
            .then(() => self.clients.claim()));
});

// Asked by a page at its start, before it loads anything else of its own: the answer comes first,
// so the page knows whether to wait for this version or to go on with the old one.
self.addEventListener('message', (event) => {
    const reply = event.ports[0];
    if (event.data !== 'take-over' || !reply) {
        return;
    }
    // A page still playing the old version keeps it: files it has yet to load stay its own.
    event.waitUntil(
        self.clients.matchAll({type : 'window', includeUncontrolled : true}).then((pages) => {
            if (pages.length > 1) {
                reply.postMessage('staying');
                return undefined;
            }
            reply.postMessage('taking');
            // Not waited for: the activation it starts may wait for this very event to end.
            self.skipWaiting();
            return undefined;
        }));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    const scope = new URL(self.registration.scope);
    if (request.method !== 'GET' || url.origin !== scope.origin ||
        !url.pathname.startsWith(scope.pathname)) {
        return;
    }
    let file = url.pathname.slice(scope.pathname.length);
    if (request.mode === 'navigate' && file === '') {
        file = 'index.html';
    }
    // A scenario, a recording, anything not of the page: the network's.
    if (!FILES.includes(file)) {
        return;
    }
    event.respondWith(caches.open(CACHE)
                          .then((cache) => cache.match(file))
                          .then((kept) => kept || fetch(request)));
});
