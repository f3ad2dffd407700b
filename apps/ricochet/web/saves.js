// Runs inside ricochet.js before main: the saves folder (SDL's pref path root in a browser,
// /libsdl) is the browser's IndexedDB through IDBFS, read in before the game starts. Each save the
// game makes is written back by the game itself (FS.syncfs(false, ...)).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var SAVES = '/libsdl';
  FS.mkdir(SAVES);
  FS.mount(IDBFS, {}, SAVES);
  addRunDependency('ricochet-saves');
  FS.syncfs(true, function(error) {
    // A browser without storage (a private window may refuse it) plays on with saves for the visit.
    if (error) console.warn('ricochet: the saved game could not be read: ' + error);
    removeRunDependency('ricochet-saves');
  });
});
