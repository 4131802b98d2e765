// The calls the web back end makes into the page (web/tattoo-page.js keeps the page's state:
// canvas, input queue, sound). Everything starts from the C++ side, which polls; the page never
// calls into the game from its own event handlers.
mergeInto(LibraryManager.library, {
    // Returns to the game once the browser has painted (or after 100 ms in a hidden tab, where
    // nothing paints).
    tattoo_page_wait_paint : function() {
        return Asyncify.handleSleep(function(wakeUp) {
            var woken = false;
            var wake = function() {
                if (!woken) {
                    woken = true;
                    wakeUp();
                }
            };
            requestAnimationFrame(function() { setTimeout(wake, 0); });
            setTimeout(wake, 100);
        });
    },
    tattoo_page_yield :
        function() { return Asyncify.handleSleep(function(wakeUp) { setTimeout(wakeUp, 0); }); },
    tattoo_page_paused : function() { return TattooPage.paused() ? 1 : 0; },
    tattoo_page_wait_shown : function() {
        return Asyncify.handleSleep(function(wakeUp) { TattooPage.whenShown(wakeUp); });
    },
    tattoo_page_clock : function() { return TattooPage.clock(); },
    tattoo_page_present : function(rgba, x, y, width, height) {
        TattooPage.present(HEAPU8.subarray(rgba, rgba + 240 * 320 * 4), x, y, width, height);
    },
    tattoo_page_take_input : function(events, capacity) {
        return TattooPage.takeInput(HEAP32.subarray(events >> 2, (events >> 2) + capacity));
    },
    tattoo_page_audio_open : function(rate) { return TattooPage.audioOpen(rate) ? 1 : 0; },
    tattoo_page_audio_wanted : function() { return TattooPage.audioWanted(); },
    tattoo_page_audio_push : function(
        samples,
        frames) { TattooPage.audioPush(HEAP16.subarray(samples >> 1, (samples >> 1) + frames)); },
    tattoo_page_audio_close : function() { TattooPage.audioClose(); },
    tattoo_page_note_frame : function(state) { TattooPage.noteFrame(state); },
    tattoo_page_loop_started : function() { TattooPage.loopStarted(); },
    tattoo_page_bench : function(frames, ms) { TattooPage.bench(frames, ms); },
    tattoo_page_ended : function() { TattooPage.ended(); },
    tattoo_page_finished : function(status) { TattooPage.finished(status); },
});
