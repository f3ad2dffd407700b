// The page's loader: fetches the game's three files with a real progress bar, starts the game on
// the canvas and offers window.ricochet, the one interface tests, benchmarks and bug reports use:
//   ricochet.ready          a Promise, resolved once the first game frame was drawn (rejected, with
//                           the reason, when the game cannot start)
//   ricochet.firstFrameMs   performance.now() at that first frame (ms from navigation start)
//   ricochet.summary()      the run so far as the headless game's JSON summary (null before start)
//   ricochet.framesRun()    game frames run so far (stops growing at frames=N or while paused)
//   ricochet.frameTimes()   ms between consecutive animation frames that ran a game frame
// The page takes every touch for the game: no scrolling, zooming, selecting or long-press menu.
// Where the start-up time goes is on the page's performance timeline: the marks
// "ricochet-downloaded", "ricochet-compiled", "ricochet-main" and "ricochet-first-frame".
(function () {
  'use strict';

  var FILES = ['ricochet.js', 'ricochet.wasm', 'ricochet.data'];
  // Of the bar: downloading up to here, compiling up to COMPILED, the first frame fills it.
  var DOWNLOADED = 0.9;
  var COMPILED = 0.97;

  var loading = document.getElementById('loading');
  var bar = document.getElementById('load-progress');
  var status = document.getElementById('load-status');
  var canvas = document.getElementById('canvas');

  var framesRun = 0;
  var frameTimes = [];
  var lastFrameAt = null;
  var resolveReady;
  var rejectReady;
  var ricochet = {
    ready: new Promise(function (resolve, reject) {
      resolveReady = resolve;
      rejectReady = reject;
    }),
    firstFrameMs: null,
    summary: function () {
      var module = window.Module;
      if (!module || !module.calledRun) return null;
      return JSON.parse(module.UTF8ToString(module._ricochet_summary()));
    },
    framesRun: function () {
      return framesRun;
    },
    frameTimes: function () {
      return frameTimes.slice();
    }
  };
  window.ricochet = ricochet;
  ricochet.ready.catch(function () {}); // a failed start is reported below, awaited or not

  // Every touch is the game's: the browser's own gestures (scroll, pinch zoom, double-tap zoom,
  // the long-press menu, text selection, dragging) never start.
  function prevent(event) {
    if (event.cancelable) event.preventDefault();
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    document.addEventListener(type, prevent, { passive: false });
  });
  ['contextmenu', 'selectstart', 'dragstart', 'dblclick', 'gesturestart', 'gesturechange'].forEach(function (type) {
    document.addEventListener(type, prevent, { passive: false });
  });
  document.addEventListener('wheel', function (event) {
    if (event.ctrlKey) prevent(event); // a trackpad's pinch
  }, { passive: false });

  function setProgress(value, text) {
    if (value === null) {
      bar.removeAttribute('value'); // sizes unknown: the bar only says that something moves
    } else {
      bar.value = Math.max(Number(bar.getAttribute('value')) || 0, value);
    }
    if (text !== undefined) status.textContent = text;
  }

  function fail(error) {
    var message = error && error.message ? error.message : String(error);
    console.error('ricochet: ' + message);
    status.textContent = 'The game could not start: ' + message;
    status.classList.add('failed');
    loading.classList.remove('done');
    rejectReady(new Error(message));
  }

  // Bytes in and bytes expected per file; a file whose size the server does not tell (or tells
  // compressed) leaves the bar without a value until all are in.
  var received = FILES.map(function () { return 0; });
  var expected = FILES.map(function () { return 0; });

  function showDownload() {
    var sum = 0;
    var total = 0;
    for (var i = 0; i < FILES.length; ++i) {
      if (!expected[i]) return setProgress(null, 'Downloading');
      sum += Math.min(received[i], expected[i]);
      total += expected[i];
    }
    var mb = function (bytes) { return (bytes / 1048576).toFixed(1); };
    setProgress(DOWNLOADED * sum / total, 'Downloading ' + mb(sum) + ' / ' + mb(total) + ' MB');
  }

  function download(index) {
    var name = FILES[index];
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      var length = Number(response.headers.get('Content-Length')) || 0;
      expected[index] = response.headers.get('Content-Encoding') ? 0 : length;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          received[index] = expected[index] = buffer.byteLength;
          showDownload();
          return buffer;
        });
      }
      var reader = response.body.getReader();
      var chunks = [];
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var whole = new Uint8Array(received[index]);
            var at = 0;
            chunks.forEach(function (chunk) {
              whole.set(chunk, at);
              at += chunk.length;
            });
            expected[index] = received[index];
            showDownload();
            return whole.buffer;
          }
          chunks.push(step.value);
          received[index] += step.value.length;
          showDownload();
          return next();
        });
      }
      return next();
    });
  }

  function frameDrawn(frame) {
    var now = performance.now();
    if (lastFrameAt !== null) frameTimes.push(now - lastFrameAt);
    lastFrameAt = now;
    framesRun = frame;
    if (ricochet.firstFrameMs === null) {
      ricochet.firstFrameMs = now;
      performance.mark('ricochet-first-frame');
      setProgress(1, '');
      loading.classList.add('done');
      resolveReady();
    }
  }

  function start(files) {
    performance.mark('ricochet-downloaded');
    setProgress(DOWNLOADED, 'Starting');
    window.Module = {
      canvas: canvas,
      arguments: [],
      // The files are in hand already: nothing is fetched twice.
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(files[1], imports).then(function (result) {
          performance.mark('ricochet-compiled');
          setProgress(COMPILED);
          receive(result.instance, result.module);
        }, fail);
        return {};
      },
      getPreloadedPackage: function () {
        return files[2];
      },
      locateFile: function (path) {
        return path; // beside the page (the script itself runs from a blob)
      },
      onRuntimeInitialized: function () {
        performance.mark('ricochet-main');
      },
      print: function (text) {
        console.log(text);
      },
      printErr: function (text) {
        console.warn(text);
      },
      onAbort: function (what) {
        fail(new Error('the game stopped (' + what + ')'));
      },
      ricochetFrameDrawn: frameDrawn,
      ricochetStartFailed: function (why) {
        fail(new Error(why));
      }
    };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([files[0]], { type: 'text/javascript' }));
    script.onerror = function () {
      fail(new Error('ricochet.js did not run'));
    };
    document.body.appendChild(script);
  }

  if (typeof WebAssembly !== 'object') {
    fail(new Error('this browser has no WebAssembly'));
    return;
  }
  Promise.all(FILES.map(function (name, index) { return download(index); })).then(start, fail);
})();
