// Runs before the game starts: the save folder in the browser's persistent storage, the game's
// command line, and the hook that keeps the save after each write.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // play keeps its save in $XDG_DATA_HOME/holdout/save.json.
  ENV.XDG_DATA_HOME = '/save';
  ENV.HOLDOUT_CONTENT_DIR = '/content';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('holdout-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('holdout: the stored save could not be read: ' + err);
    removeRunDependency('holdout-save');
  });
});

// The store writes its file atomically (a temporary file renamed over it); this copies the folder
// into IndexedDB. A write that comes while a copy is under way is copied again after it, so that
// the last state is always the one kept.
(function () {
  var busy = false, again = false;
  Module.holdoutPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('holdout: the save could not be stored: ' + err);
      Module.holdoutPersisted = (Module.holdoutPersisted || 0) + 1;
      if (again) { again = false; Module.holdoutPersist(); }
    });
  };
})();
