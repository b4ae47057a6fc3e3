// Runs inside the program's module: keeps the current folder (/play, where
// VRTLCHAR.TXT is written) in the browser's IndexedDB.
(function () {
  const FOLDER = '/play';
  const SAVED = FOLDER + '/VRTLCHAR.TXT';
  let saving = null;   // the promise of the storage write under way
  let again = false;   // a further write is wanted after it

  function syncToStorage() {
    if (saving) {
      again = true;
      return saving;
    }
    saving = new Promise(function (resolve) {
      FS.syncfs(false, function (err) {
        if (err) console.error('VRTLCHAR.TXT could not be stored: ' + err);
        resolve();
      });
    }).then(function () {
      saving = null;
      if (again) {
        again = false;
        return syncToStorage();
      }
      if (globalThis.VortelPage) globalThis.VortelPage.stored();
    });
    return saving;
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(FOLDER);
    FS.mount(IDBFS, {}, FOLDER);
    addRunDependency('vortel-storage');
    FS.syncfs(true, function (err) {
      if (err) console.error('the stored VRTLCHAR.TXT could not be read: ' + err);
      FS.chdir(FOLDER);
      // The program closes the file once the page is wholly written.
      const close = FS.close;
      FS.close = function (stream) {
        const path = stream.path;
        const result = close.apply(this, arguments);
        if (path === SAVED) syncToStorage();
        return result;
      };
      removeRunDependency('vortel-storage');
    });
  });

  Module.savePending = function () { return saving !== null; };
  Module.settleSaves = function () { return saving || Promise.resolve(); };
  // The stored file's bytes (an empty array when there is none).
  Module.savedBytes = function () {
    try {
      return FS.readFile(SAVED);
    } catch (e) {
      return new Uint8Array(0);
    }
  };
  Module.clearSaved = function () {
    try {
      FS.unlink(SAVED);
    } catch (e) { /* nothing to clear */ }
    return syncToStorage();
  };
})();
