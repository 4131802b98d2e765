// The page around the game: the canvas at the largest whole scale that fits, the pointer as the
// stylus, full screen, sound through Web Audio, the pause while the page is hidden, the words to
// the player, the offline worker, and what tests read (tattooOutput, tattooDone,
// tattooFrameHash(), tattooState(), tattooLevelTime(), tattooFirstFrameMs, tattooMessage,
// tattooNotices, tattooFed). The game polls all of this from its own loop
// (platform/web/library_tattoo.js); nothing here calls into the game from an event.
'use strict';
(function() {
const W = 240;
const H = 320;
const BUTTON_ROOM = 52;  // CSS pixels kept free for the full-screen control when needed
const SOUND_LEAD = 0.08; // seconds of sound mixed ahead
const FETCH_LIMIT_MS = 10000; // a scenario or recording that takes longer is given up
const KEPT_LINES = 50000;     // lines of a scenario's output kept and logged; the rest counted

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
const button = document.getElementById('fullscreen');
const view = canvas.getContext('2d', {alpha : false});
const source = document.createElement('canvas');
source.width = W;
source.height = H;
const sourceView = source.getContext('2d');
const image = sourceView.createImageData(W, H);
let visible = {x : 0, y : 0, w : W, h : H};
let haveFrame = false;
let scale = 1;
const input = [];  // kInputWords ints an event, taken by the game
let stroke = null; // { id, x, y } of the pointer that is the stylus

window.tattooOutput = [];
window.tattooDone = false;
window.tattooExitStatus = undefined;
window.tattooReady = false;
window.tattooFirstFrameMs = undefined;
window.tattooFrameHash = () =>
    typeof Module !== 'undefined' && Module.calledRun && Module._tattoo_web_frame_hash
        ? Module.UTF8ToString(Module._tattoo_web_frame_hash())
        : '';
window.tattooLevelTime = () =>
    typeof Module !== 'undefined' && Module.calledRun && Module._tattoo_web_level_time
        ? Module._tattoo_web_level_time()
        : -1;
// Frames the game drew and sound samples fed since the page opened.
window.tattooFed = {
    frames : 0,
    samples : 0
};
window.tattooState = () =>
    typeof Module !== 'undefined' && Module.calledRun && Module._tattoo_web_state
        ? Module._tattoo_web_state()
        : -1;

// ---- Words to the player: one message when the game cannot go on (nothing else is left on the
// page to press), and short notices, each said once, for what it plays without.
window.tattooMessage = null;
window.tattooNotices = [];
let stopped = false;
function stop(text) {
    if (window.tattooMessage === null) {
        window.tattooMessage = text;
        const message = document.getElementById('message');
        message.textContent = text;
        message.hidden = false;
    }
    stopped = true;
    button.hidden = true;
    document.getElementById('again').hidden = true;
    canvas.hidden = true;
}
const noticesSaid = new Set();
function notice(topic, text) {
    if (noticesSaid.has(topic)) {
        return;
    }
    noticesSaid.add(topic);
    window.tattooNotices.push(text);
    const line = document.createElement('p');
    line.textContent = text;
    document.getElementById('notices').appendChild(line);
    const away = () => line.remove();
    line.addEventListener('pointerdown', away);
    setTimeout(away, 8000);
}
// For storage.pre.js, which runs inside the game's script.
window.tattooNotice = notice;

// Where the picture is on the page, in CSS pixels.
window.tattooPicture = () => {
    const r = canvas.getBoundingClientRect();
    const across = r.width / canvas.width;
    const down = r.height / canvas.height;
    return {
        left : r.left + picture.x * across,
        top : r.top + picture.y * down,
        width : W * scale * across,
        height : H * scale * down,
    };
};

// ---- Layout: whole scales in device pixels, centred, black around.
// The canvas's box lies on whole CSS pixels around the picture and its backing store has one
// pixel for each device pixel of that box (a box of fractional CSS pixels, as 1280 device rows
// are at 3 device pixels a CSS pixel, is resampled and loses rows); the picture is drawn at its
// device position inside it.
let picture = {x : 0, y : 0};
let deviceBox = null; // the box's size in device pixels, as the browser reports it

function fullScreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
}

// The fewest CSS pixels that make a whole number of device pixels at this ratio (1 at whole
// ratios, 2 at 1.5 or 3.5, 4 at 2.75, 8 at 2.625); ratios with no such step up to 64 get 1.
function wholeDeviceStep(dpr) {
    for (let step = 1; step <= 64; ++step) {
        if (Math.abs(dpr * step - Math.round(dpr * step)) < 1e-6) {
            return step;
        }
    }
    return 1;
}

function layout() {
    const dpr = window.devicePixelRatio || 1;
    const vw = document.documentElement.clientWidth || window.innerWidth;
    const vh = document.documentElement.clientHeight || window.innerHeight;
    const fit = (w, h) => Math.max(1, Math.min(Math.floor(w * dpr / W), Math.floor(h * dpr / H)));
    let top = 0;
    let areaHeight = vh;
    let s = fit(vw, vh);
    if (!button.hidden) {
        // The control sits in the top right corner; the picture never goes under it.
        const marginX = (vw - W * s / dpr) / 2;
        const marginY = (vh - H * s / dpr) / 2;
        // (In a window too small for the picture below it, the picture wins.)
        if (marginX < BUTTON_ROOM && marginY < BUTTON_ROOM &&
            (vh - BUTTON_ROOM) * dpr >= H * fit(vw, vh - BUTTON_ROOM)) {
            top = BUTTON_ROOM;
            areaHeight = vh - BUTTON_ROOM;
            s = fit(vw, areaHeight);
        }
    }
    // The picture in device pixels of the page (the page's own device width, as the browser
    // rounds it, shares the margins out), then the box around it on CSS pixels that are whole
    // device pixels too: at 2.625 only every 8th CSS pixel is, and a box edge between device
    // pixels is resampled into a faint row.
    const step = wholeDeviceStep(dpr);
    const x = Math.max(0, Math.floor((Math.round(vw * dpr) - W * s) / 2));
    const y = Math.max(0, Math.floor(top * dpr + (areaHeight * dpr - H * s) / 2));
    const down = (v) => Math.floor(v / dpr / step) * step;
    const up = (v, most) => {
        const edge = Math.ceil(v / dpr / step) * step;
        return edge <= most ? edge : Math.ceil(v / dpr);
    };
    const boxLeft = down(x);
    const boxTop = down(y);
    const boxWidth = up(x + W * s, vw) - boxLeft;
    const boxHeight = up(y + H * s, vh) - boxTop;
    const moved = canvas.style.left !== boxLeft + 'px' || canvas.style.top !== boxTop + 'px' ||
                  canvas.style.width !== boxWidth + 'px' ||
                  canvas.style.height !== boxHeight + 'px';
    if (moved) {
        canvas.style.left = boxLeft + 'px';
        canvas.style.top = boxTop + 'px';
        canvas.style.width = boxWidth + 'px';
        canvas.style.height = boxHeight + 'px';
        deviceBox = null; // until the browser says what the new box is
    }
    // (A reported size more than a pixel off the ratio's is not believed: Chromium's device
    // emulation reports CSS pixels there.)
    const believed = (reported, css) =>
        Math.abs(reported - css * dpr) <= 1 ? reported : Math.round(css * dpr);
    const width = deviceBox ? believed(deviceBox.width, boxWidth) : Math.round(boxWidth * dpr);
    const height = deviceBox ? believed(deviceBox.height, boxHeight) : Math.round(boxHeight * dpr);
    const spot = {
        x : Math.max(0, Math.min(x - Math.round(boxLeft * dpr), width - W * s)),
        y : Math.max(0, Math.min(y - Math.round(boxTop * dpr), height - H * s)),
    };
    if (canvas.width !== width || canvas.height !== height || scale !== s || picture.x !== spot.x ||
        picture.y !== spot.y) {
        canvas.width = width; // (clears the backing store to black)
        canvas.height = height;
        scale = s;
        picture = spot;
        draw();
        input.push(5, 0, 0, W * scale, H * scale, 0);
    }
}

// Where the browser can say how many device pixels the box has, that number is the size.
if (typeof ResizeObserver === 'function') {
    const sizes = new ResizeObserver((entries) => {
        const entry = entries[entries.length - 1];
        const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        if (box) {
            deviceBox = {width : box.inlineSize, height : box.blockSize};
            layout();
        }
    });
    try {
        sizes.observe(canvas, {box : 'device-pixel-content-box'});
    } catch (e) { /* not known to this browser: the size is worked out from the ratio */
    }
}

function draw() {
    view.imageSmoothingEnabled = false;
    const whole =
        haveFrame && visible.x === 0 && visible.y === 0 && visible.w === W && visible.h === H;
    if (!whole) {
        // The closing fade shows a shrinking part of the picture, black around it.
        view.fillStyle = '#000';
        view.fillRect(picture.x, picture.y, W * scale, H * scale);
    }
    if (haveFrame && visible.w > 0 && visible.h > 0) {
        view.drawImage(source, visible.x, visible.y, visible.w, visible.h,
                       picture.x + visible.x * scale, picture.y + visible.y * scale,
                       visible.w * scale, visible.h * scale);
    }
}

// ---- The stylus: one pointer at a time, mouse or finger, in device pixels of the picture.
function at(event) {
    const rect = canvas.getBoundingClientRect();
    return {
        x : Math.floor((event.clientX - rect.left) * canvas.width / rect.width) - picture.x,
        y : Math.floor((event.clientY - rect.top) * canvas.height / rect.height) - picture.y,
    };
}

// The game maps a point on a surface of exactly the picture's size, as a window's.
function pen(kind, point) { input.push(kind, point.x, point.y, W * scale, H * scale, 0); }

function release() {
    if (stroke !== null) {
        const last = stroke;
        stroke = null;
        pen(3, last);
    }
}

// Browsers let sound start only from a tap or a key; any tap on the page will do, at whichever
// of its events this browser accepts (iOS has been known to take only the end of a touch).
for (const type of ['pointerdown', 'pointerup', 'touchend', 'click']) {
    document.addEventListener(type, () => startSound(), {passive : true});
}
canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary || event.button !== 0 || stroke !== null) {
        return;
    }
    const point = at(event);
    stroke = {id : event.pointerId, x : point.x, y : point.y};
    // As on the desktop, a stroke keeps its pointer when it runs off the picture.
    try {
        canvas.setPointerCapture(event.pointerId);
    } catch (e) { /* the pointer is already gone; its cancel follows */
    }
    pen(1, point);
    event.preventDefault();
});
canvas.addEventListener('pointermove', (event) => {
    if (stroke === null) {
        if (event.pointerType === 'mouse') {
            pen(2, at(event));
        }
        return;
    }
    if (event.pointerId !== stroke.id) {
        return;
    }
    const events = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    for (const each of events.length ? events : [ event ]) {
        const point = at(each);
        stroke.x = point.x;
        stroke.y = point.y;
        pen(2, point);
    }
});
canvas.addEventListener('pointerup', (event) => {
    if (stroke !== null && event.pointerId === stroke.id) {
        const point = at(event);
        stroke = null;
        pen(3, point);
    }
});
const lost = (event) => {
    if (stroke !== null && event.pointerId === stroke.id) {
        release();
    }
};
canvas.addEventListener('pointercancel', lost);
canvas.addEventListener('lostpointercapture', lost);
document.documentElement.addEventListener('pointerleave', release);
window.addEventListener('blur', release);

// ---- The pause: while the page is hidden or frozen the game waits in its sleep (no tick, no
// frame, no sound) and its clock leaves that time out, so a level's time goes on where it was.
const pause = {
    hidden : !!document.hidden,
    frozen : false,
    since : 0,
    away : 0,
    waiting : []
};
pause.since = performance.now();
function paused() { return pause.hidden || pause.frozen; }
function setPaused(hidden, frozen) {
    const was = paused();
    pause.hidden = hidden;
    pause.frozen = frozen;
    if (paused() === was) {
        return;
    }
    if (paused()) {
        pause.since = performance.now();
        release();
        if (sound.context !== null && sound.context.state === 'running') {
            sound.context.suspend();
            sound.suspended = true;
        }
        return;
    }
    pause.away += performance.now() - pause.since;
    if (sound.suspended && sound.context !== null) {
        sound.suspended = false;
        sound.context.resume();
    }
    for (const wake of pause.waiting.splice(0)) {
        wake();
    }
}
document.addEventListener('visibilitychange', () => setPaused(!!document.hidden, pause.frozen));
document.addEventListener('freeze', () => setPaused(pause.hidden, true));
document.addEventListener('resume', () => setPaused(!!document.hidden, false));
window.addEventListener('pagehide', () => setPaused(true, pause.frozen));
window.addEventListener('pageshow', () => setPaused(!!document.hidden, pause.frozen));
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
// No pinch, double-tap zoom or scrolling, whatever the browser makes of touch-action.
for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (event) => {
        // Buttons keep their taps (a prevented touch would never become a click).
        if (!(event.target.closest && event.target.closest('button'))) {
            event.preventDefault();
        }
    }, {passive : false});
}

// ---- Keys: the game hears them (as the handheld's key codes) and ignores them; F11 and
// Alt+Enter toggle full screen as on the desktop.
function virtualKey(event) {
    const code = event.keyCode | 0;
    const known = (code >= 65 && code <= 90) || (code >= 48 && code <= 57) ||
                  (code >= 112 && code <= 123) ||
                  [ 8, 9, 13, 27, 32, 37, 38, 39, 40 ].includes(code);
    return known ? code : 0;
}
window.addEventListener('keydown', (event) => {
    startSound();
    const toggle = event.key === 'F11' || (event.altKey && event.key === 'Enter');
    if (toggle) {
        event.preventDefault();
        if (!event.repeat) {
            toggleFullScreen();
        }
    }
    input.push(4, 0, 0, W * scale, H * scale, virtualKey(event));
});

// ---- Full screen.
const canFullScreen = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
function toggleFullScreen() {
    if (!canFullScreen) {
        return;
    }
    if (fullScreenElement()) {
        (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
        const root = document.documentElement;
        const request = root.requestFullscreen || root.webkitRequestFullscreen;
        const done = request.call(root);
        if (done && done.catch) {
            done.catch(() => {});
        }
    }
}
function showButton() {
    button.hidden = stopped || !canFullScreen || !!fullScreenElement();
    layout();
}
button.addEventListener('click', toggleFullScreen);
document.addEventListener('fullscreenchange', showButton);
document.addEventListener('webkitfullscreenchange', showButton);
window.addEventListener('resize', layout);
window.addEventListener('orientationchange', layout);
if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', layout);
}
// A move to a screen of another density changes devicePixelRatio without a resize.
(function watchDensity() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    const again = () => {
        layout();
        watchDensity();
    };
    if (query.addEventListener) {
        query.addEventListener('change', again, {once : true});
    }
})();
showButton();

// ---- Sound: the game mixes ahead, the page plays what it is given. An AudioWorklet where
// the browser has one (secure pages), else a ScriptProcessor.
const PLAYER = `class TattooPlayer {
    constructor(step) { this.queue = []; this.chunk = null; this.at = 0; this.step = step; }
    add(chunk) { this.queue.push(chunk); }
    fill(out) {
      for (let i = 0; i < out.length; i++) {
        while (this.chunk === null || this.at >= this.chunk.length) {
          if (this.chunk !== null) { this.at -= this.chunk.length; }
          this.chunk = this.queue.length ? this.queue.shift() : null;
          if (this.chunk === null) { this.at = 0; break; }
        }
        out[i] = this.chunk === null ? 0 : this.chunk[this.at | 0];
        if (this.chunk !== null) { this.at += this.step; }
      }
    }
  }`;
const WORKLET = PLAYER + `
  registerProcessor('tattoo-sound', class extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.player = new TattooPlayer(options.processorOptions.step);
      this.port.onmessage = (event) => this.player.add(event.data);
    }
    process(inputs, outputs) { this.player.fill(outputs[0][0]); return true; }
  });`;
const sound = {
    rate : 0,
    open : false,
    context : null,
    post : null,
    ready : false,
    start : 0,
    written : 0,
    suspended : false, // by the pause, to be resumed when shown
};

// Said once when a tap did not get the sound going (a browser that blocks it, no sound device).
function checkSoundStarted() {
    setTimeout(() => {
        if (sound.context !== null && sound.context.state !== 'running' && !paused()) {
            notice('sound', 'Sound is off: this browser did not let it start.');
        }
    }, 3000);
}

function startSound() {
    if (!sound.open) {
        return;
    }
    if (sound.context !== null) {
        if (sound.context.state === 'suspended' && !paused()) {
            sound.context.resume();
        }
        return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    try {
        sound.context = new Context({sampleRate : sound.rate});
    } catch (e) {
        try {
            sound.context = new Context();
        } catch (e2) {
            sound.open = false; // no sound after all: the game plays silent
            notice('sound', 'No sound: this browser cannot play it; the game plays silent.');
            return;
        }
    }
    checkSoundStarted();
    const context = sound.context;
    const step = sound.rate / context.sampleRate;
    const ready = () => {
        sound.start = context.currentTime;
        sound.written = 0;
        sound.ready = true;
    };
    const scriptProcessor = () => {
        const player = new (new Function(PLAYER + '; return TattooPlayer;')())(step);
        const node = context.createScriptProcessor(2048, 0, 1);
        node.onaudioprocess = (event) => player.fill(event.outputBuffer.getChannelData(0));
        node.connect(context.destination);
        sound.post = (chunk) => player.add(chunk);
        ready();
    };
    if (context.audioWorklet && window.AudioWorkletNode) {
        const url = URL.createObjectURL(new Blob([ WORKLET ], {type : 'text/javascript'}));
        context.audioWorklet.addModule(url)
            .then(() => {
                const node = new AudioWorkletNode(context, 'tattoo-sound', {
                    numberOfInputs : 0,
                    outputChannelCount : [ 1 ],
                    processorOptions : {step},
                });
                node.connect(context.destination);
                sound.post = (chunk) => node.port.postMessage(chunk, [ chunk.buffer ]);
                ready();
            })
            .catch(scriptProcessor);
    } else {
        scriptProcessor();
    }
    context.resume();
}

// ---- What the game calls (through platform/web/library_tattoo.js).
window.TattooPage = {
    paused,
    whenShown(wake) {
        if (paused()) {
            pause.waiting.push(wake);
        } else {
            wake();
        }
    },
    clock() { return (paused() ? pause.since : performance.now()) - pause.away; },
    present(rgba, x, y, w, h) {
        image.data.set(rgba);
        sourceView.putImageData(image, 0, 0);
        haveFrame = true;
        visible = {x, y, w, h};
        draw();
    },
    takeInput(out) {
        const count = Math.min(out.length - out.length % 6, input.length);
        for (let i = 0; i < count; i++) {
            out[i] = input[i];
        }
        input.splice(0, count);
        return count;
    },
    audioOpen(rate) {
        sound.rate = rate;
        sound.open = !!(window.AudioContext || window.webkitAudioContext);
        if (!sound.open) {
            notice('sound', 'No sound: this browser has no Web Audio; the game plays silent.');
        }
        return sound.open;
    },
    audioWanted() {
        const context = sound.context;
        if (!sound.ready || context === null || context.state !== 'running') {
            return -1;
        }
        const played = (context.currentTime - sound.start) * sound.rate;
        if (sound.written < played) {
            sound.written = played; // the player ran dry: that stretch was silence
        }
        const wanted = Math.floor(played + SOUND_LEAD * sound.rate - sound.written);
        return Math.max(0, Math.min(wanted, sound.rate >> 2));
    },
    audioPush(samples) {
        const chunk = new Float32Array(samples.length);
        for (let i = 0; i < samples.length; i++) {
            chunk[i] = samples[i] / 32768;
        }
        sound.written += samples.length;
        window.tattooFed.samples += samples.length;
        sound.post(chunk);
    },
    audioClose() {
        if (sound.context !== null) {
            sound.context.close();
        }
        sound.context = null;
        sound.ready = false;
        sound.open = false;
    },
    // Every frame the game finished, changed or not (the canvas is drawn only when it changed).
    noteFrame(state) {
        window.tattooFed.frames++;
        if (state === 0 && window.tattooFirstFrameMs === undefined) {
            window.tattooFirstFrameMs = performance.now();
        }
    },
    loopStarted() { window.tattooReady = true; },
    bench(frames, ms) { window.tattooBench = {frames, ms}; },
    ended() {
        if (stopped) {
            return;
        }
        const again = document.getElementById('again');
        again.hidden = false;
        again.addEventListener('click', () => location.reload());
    },
    finished(status) { finish(status); },
};

// ---- The module: a scenario or recording named by the page's address is fetched first and
// handed over as tattoo-headless's arguments.
const mode = params.has('scenario') ? 'scenario' : params.has('replay') ? 'replay' : null;
let dropped = 0;
let lastError = '';
const print = (line) => {
    // A scenario can print without end; what is past the limit is counted, not kept.
    if (window.tattooOutput.length >= KEPT_LINES) {
        dropped++;
        return;
    }
    console.log(line);
    window.tattooOutput.push(line);
};
function finish(status) {
    if (dropped > 0) {
        const line = `tattoo: ${dropped} more lines not shown (the page keeps ${KEPT_LINES})`;
        console.warn(line);
        notice('output', line);
    }
    // A scenario or replay that failed says why where the player looks, not only in the console.
    if (mode !== null && status !== 0 && window.tattooMessage === null) {
        stop(`The ${mode} ended with status ${status}` + (lastError ? `: ${lastError}` : '.'));
    }
    window.tattooExitStatus = status;
    window.tattooDone = true;
}
window.Module = window.Module || {};
Object.assign(window.Module, {
    canvas,
    print,
    printErr : (line) => {
        lastError = line;
        console.error(line);
    },
    arguments : [],
    // The game stopped where it cannot go on (memory it could not have, a broken download):
    // the page says so instead of leaving a still picture.
    onAbort : (what) => {
        const text = String(what || '');
        stop(/OOM|enlarge memory|out of memory/i.test(text)
                 ? 'The game ran out of memory and stopped.'
                 : `The game stopped on an error (${
                       text.slice(0, 200) || 'unknown'}). Reload to play again.`);
        if (!window.tattooDone) {
            finish(1);
        }
    },
});

function start(args, name, text) {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        stop('Tattoo needs WebAssembly, which this browser lacks or has switched off.');
        finish(2);
        return;
    }
    if (name !== null) {
        window.Module.preRun = [].concat(window.Module.preRun || [], () => {
            window.Module.FS.mkdir('/input');
            window.Module.FS.writeFile('/input/' + name, text);
        });
    }
    window.Module.arguments = args;
    const script = document.createElement('script');
    script.src = 'tattoo.js';
    script.onerror = () => {
        stop('The game could not be loaded (tattoo.js). Check the connection and reload.');
        finish(2);
    };
    document.body.appendChild(script);
}

// What a scenario or recording fetch can fail on, said on the page and in the console.
function cannotFetch(url, why) {
    console.error(`tattoo: cannot fetch ${url} (${why})`);
    stop(`Cannot load ${url}: ${why}.`);
    finish(2);
}

// Only files of this page's own site: another site's file, or a data: address, could make the
// page run whatever a link hands it.
function sameSite(value) {
    try {
        const url = new URL(value, location.href);
        return url.origin === location.origin && /^https?:$/.test(url.protocol) ? url : null;
    } catch (e) {
        return null;
    }
}

function fetchInput(url) {
    const abort = typeof AbortController === 'function' ? new AbortController() : null;
    let timedOut = false;
    const timer = setTimeout(() => {
        timedOut = true;
        if (abort) {
            abort.abort();
        }
    }, FETCH_LIMIT_MS);
    const limit = new Promise(
        (resolve, reject) => setTimeout(
            () => reject(new Error(`no answer in ${FETCH_LIMIT_MS / 1000} s`)), FETCH_LIMIT_MS));
    const body = fetch(url, abort ? {signal : abort.signal} : {}).then((response) => {
        if (!response.ok) {
            throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
        }
        return response.text();
    });
    return Promise.race([ body, limit ])
        .catch((error) => {
            throw new Error(timedOut ? `no answer in ${FETCH_LIMIT_MS / 1000} s`
                                     : error.message || String(error));
        })
        .finally(() => clearTimeout(timer));
}

// Where ?record=1 writes the session down (tattoo --record's format), for the tests.
const RECORDING = '/recording/session.rec';
window.tattooRecording = () => {
    try {
        return window.Module.FS.readFile(RECORDING, {encoding : 'utf8'});
    } catch (e) {
        return null;
    }
};

function run() {
    if (params.get('record') === '1') {
        window.Module.preRun =
            [].concat(window.Module.preRun || [], () => window.Module.FS.mkdir('/recording'));
        start([ 'record', RECORDING ], null, null);
    } else if (params.get('bench') === 'plasma') {
        start([ 'bench-plasma', String(parseInt(params.get('frames'), 10) || 1000) ], null, null);
    } else if (mode === null) {
        start([], null, null);
    } else {
        const value = params.get(mode);
        const url = sameSite(value);
        if (url === null) {
            cannotFetch(value, 'only files of this site are played');
            return;
        }
        const name = (url.pathname.split('/').pop() || 'input')
                         .replace(/[^\w.-]/g, '_')
                         .replace(/^\.+/, '_');
        const extra = params.get('sounds') === '1' ? [ '--sounds' ] : [];
        fetchInput(url.href).then((text) =>
                                      start([ mode, '/input/' + name ].concat(extra), name, text),
                                  (error) => cannotFetch(value, error.message));
    }
}

// ---- Offline: a service worker keeps every file of the page (service-worker.js, written by the
// build with the files' hash in its cache's name). A version published since the last visit is
// taken before the game loads, so the page never runs an old script with a new wasm.
function withWorker(then) {
    const workers = navigator.serviceWorker;
    if (!workers || !window.isSecureContext) {
        then();
        return;
    }
    let went = false;
    const go = () => {
        if (!went) {
            went = true;
            then();
        }
    };
    workers.getRegistration()
        .then((registration) => {
            if (!(registration && registration.waiting && workers.controller)) {
                go();
                return;
            }
            // Once the new version controls the page, the page starts again under it; until the
            // worker answers nothing of the game is loaded, so nothing old is mixed with it.
            const again = () => {
                if (!went) {
                    went = true;
                    location.reload();
                }
            };
            workers.addEventListener('controllerchange', again);
            const channel = new MessageChannel();
            let answered = false;
            channel.port1.onmessage = (event) => {
                answered = true;
                if (event.data !== 'taking') {
                    go(); // another page of the game is open: both keep the old version
                } else {
                    // The old version may still be finishing a request (a page closed
                    // mid-load); a fresh start then finds the new one or asks again.
                    setTimeout(again, 5000);
                }
            };
            registration.waiting.postMessage('take-over', [ channel.port2 ]);
            // A worker that never answers took nothing over.
            setTimeout(() => {
                if (!answered) {
                    go();
                }
            }, 3000);
        })
        .catch(go);
    workers.register('service-worker.js').catch((error) => {
        console.warn(`tattoo: the page will not play offline (${error.message || error})`);
    });
}
withWorker(run);
})();
