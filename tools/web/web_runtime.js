// Runs before the game's program (--pre-js): the persistent folder in the
// browser's storage (IndexedDB), mounted and read back before the store
// opens, and written back after every flush that commits.
Module.rkMountStorage = function (dir) {
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function (err) {
    if (err) console.error('rockyard: reading the browser storage failed: ' + (err.message || err));
    Module.ccall('rk_web_start', null, ['number'], [err ? 1 : 0]);
  });
};

(function () {
  var syncing = false;
  var again = false;
  // One write-back at a time; a request during one runs after it.
  // True while nothing is waiting to be written (a test reloads then).
  Module.rkStorageIdle = function () {
    return !syncing && !again;
  };
  Module.rkSyncStorage = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) Module.ccall('rk_web_storage_failed', null, ['string'], [String(err.message || err)]);
      if (again) {
        again = false;
        Module.rkSyncStorage();
      }
    });
  };
})();

// Out of sight, the game gets its pause (and saves) before the browser
// stops its frames.
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module._rk_web_hidden) Module._rk_web_hidden();
});

// Browsers let audio start only from a user's gesture, and count a touch's
// end (not its start, where SDL listens) as one: every end of a touch, click
// or key resumes the audio context until it runs. The mixer keeps what was
// queued while it waited (it only advances when the context asks for sound).
(function () {
  var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  function resume() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (ctx.state === 'running') {
      events.forEach(function (e) { document.removeEventListener(e, resume, true); });
      return;
    }
    ctx.resume();
  }
  events.forEach(function (e) { document.addEventListener(e, resume, true); });
})();
