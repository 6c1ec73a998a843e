// The page's side of the web back end (linked with --js-library): the
// canvases, their puts, the pointer, the wait, full screen, and the end of a
// program that has slept.
mergeInto(LibraryManager.library, {
  $VsiPage: {
    wakeUp: null,     // ends the wait in progress
    woken: false,     // an event came while nothing waited
    timer: 0,
    canvases: {},     // by window
    contexts: {},
    pageCanvas: null, // the page's own canvas, where the window that fills the screen draws

    canvas: function(id) { return VsiPage.canvases[id]; },

    wake: function() {
      var wakeUp = VsiPage.wakeUp;
      if (!wakeUp) {
        VsiPage.woken = true;
        return;
      }
      VsiPage.wakeUp = null;
      // The program goes on once the event handler has returned: it cannot go
      // on inside a handler it was called from.
      Promise.resolve().then(function() { wakeUp(1); });
    },

    // A change of the device's pixel ratio comes with no resize when the
    // window moves to another monitor.
    watchRatio: function() {
      if (typeof matchMedia != 'function') return;
      var query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
      query.addEventListener('change', function() {
        VsiPage.watchRatio();
        VsiPage.wake();
      }, {once: true});
    },

    start: function() {
      if (typeof document == 'undefined') return;
      // The right button is the game's: no menu of the browser's.
      addEventListener('contextmenu', function(e) { e.preventDefault(); });
      VsiPage.watchRatio();
    },
  },
  // Runs as the program's script loads.
  $VsiPage__postset: 'VsiPage.start();',

  vsi_viewport_width__deps: ['$VsiPage'],
  vsi_viewport_width: function() { return document.documentElement.clientWidth; },
  vsi_viewport_height: function() { return document.documentElement.clientHeight; },
  vsi_pixel_ratio: function() { return window.devicePixelRatio || 1; },

  vsi_canvas_create__deps: ['$VsiPage'],
  vsi_canvas_create: function(id, fillsScreen) {
    // The window that fills the screen draws on the page's canvas (Module.canvas)
    // where the page has one; any other window on one of its own.
    var page = Module['canvas'];
    var own = !(fillsScreen && page && !VsiPage.pageCanvas);
    var canvas = own ? document.createElement('canvas') : page;
    if (!own) VsiPage.pageCanvas = page;
    canvas.setAttribute('data-vsi-window', id);
    // No scrolling or zooming by touch, no selection, and each of its pixels a
    // device pixel where the sizes agree.
    canvas.style.cssText = 'position:fixed;display:none;touch-action:none;user-select:none;' +
                           '-webkit-user-select:none;outline:none;image-rendering:pixelated;';
    if (own) document.body.appendChild(canvas);
    VsiPage.canvases[id] = canvas;
    VsiPage.contexts[id] = canvas.getContext('2d', {alpha: false});
  },

  vsi_canvas_remove__deps: ['$VsiPage'],
  vsi_canvas_remove: function(id) {
    var canvas = VsiPage.canvas(id);
    if (!canvas) return;
    canvas.removeAttribute('data-vsi-window');
    // The page's canvas stays the page's.
    if (canvas == VsiPage.pageCanvas) {
      canvas.style.display = 'none';
      VsiPage.pageCanvas = null;
    } else {
      canvas.remove();
    }
    delete VsiPage.canvases[id];
    delete VsiPage.contexts[id];
  },

  vsi_canvas_place__deps: ['$VsiPage'],
  vsi_canvas_place: function(id, left, top, width, height, deviceWidth, deviceHeight) {
    var canvas = VsiPage.canvas(id);
    if (!canvas) return;
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    // Setting a canvas's size clears it, even to the same size.
    if (canvas.width != deviceWidth) canvas.width = deviceWidth;
    if (canvas.height != deviceHeight) canvas.height = deviceHeight;
  },

  vsi_canvas_stack__deps: ['$VsiPage'],
  vsi_canvas_stack: function(id, level, visible) {
    var canvas = VsiPage.canvas(id);
    if (!canvas) return;
    canvas.style.zIndex = level;
    canvas.style.display = visible ? 'block' : 'none';
  },

  vsi_canvas_put__deps: ['$VsiPage'],
  vsi_canvas_put: function(id, left, top, width, height, rgba) {
    var context = VsiPage.contexts[id];
    if (!context) return;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), left, top);
  },

  vsi_cursor_picture: function(rgba, width, height, hotX, hotY, ratio) {
    var picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    var bytes = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
    picture.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
    var url = function(canvas) { return 'url(' + canvas.toDataURL('image/png') + ')'; };
    var spot = ' ' + Math.round(hotX / ratio) + ' ' + Math.round(hotY / ratio) + ', crosshair';
    var style = document.documentElement.style;
    if (ratio == 1) {
      style.cursor = url(picture) + spot;
      return;
    }
    // Where the browser takes no image-set, the picture at CSS pixels, each
    // one the device pixel under its corner.
    var small = document.createElement('canvas');
    small.width = Math.max(1, Math.round(width / ratio));
    small.height = Math.max(1, Math.round(height / ratio));
    var context = small.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, small.width, small.height);
    style.cursor = url(small) + spot;
    style.cursor = 'image-set(' + url(picture) + ' ' + ratio + 'x)' + spot;
  },

  vsi_cursor_named: function(name) { document.documentElement.style.cursor = UTF8ToString(name); },

  vsi_wait__deps: ['$VsiPage', '$Asyncify'],
  vsi_wait: function(timeoutMs) {
    // Only through handleSleep, also when there is no need to sleep: the
    // program's stack comes back through this call, which must then hand over
    // what woke it.
    return Asyncify.handleSleep(function(wakeUp) {
      if (VsiPage.woken) {
        VsiPage.woken = false;
        wakeUp(1);
        return;
      }
      var done = false;
      var finish = function(woken) {
        if (done) return;
        done = true;
        VsiPage.wakeUp = null;
        clearTimeout(VsiPage.timer);
        // When the program's main returns in this wake-up, its status ends
        // the program as a main that never slept would: the runtime exits and
        // tells the page (onExit), which starts the game anew on the next
        // click or tap, or shows the sentence of a start that failed.
        Asyncify.asyncPromiseHandlers = {
          resolve: function(status) {
            try {
              exit(status);
            } catch (e) {
              if (!(e instanceof ExitStatus)) throw e;
            }
          },
          reject: function(e) { throw e; },
        };
        wakeUp(woken);
      };
      VsiPage.wakeUp = finish;
      if (timeoutMs >= 0) VsiPage.timer = setTimeout(function() { finish(0); }, timeoutMs);
    });
  },

  vsi_wake__deps: ['$VsiPage'],
  vsi_wake: function() { VsiPage.wake(); },

  vsi_ask_full_screen: function() {
    var page = document.documentElement;
    if (!page.requestFullscreen) return;
    page.requestFullscreen({navigationUI: 'hide'}).then(function() {
      // Esc reaches the game only where the browser lets a page lock it.
      if (navigator.keyboard && navigator.keyboard.lock) return navigator.keyboard.lock(['Escape']);
    }).catch(function() {
      // Refused (no gesture the browser counts, or a frame that may not): the game plays in the tab.
    });
  },
});
