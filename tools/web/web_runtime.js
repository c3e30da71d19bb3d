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
