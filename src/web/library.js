// The browser side of the web backend: the canvas, pictures, text, sound and pointer. The C++
// side decides what is drawn and heard; this only carries it out with the browser's own 2D
// drawing and Web Audio.
mergeInto(LibraryManager.library, {
  $Web: {
    canvas: null,
    context: null,
    frame: 0,
    // Made when the canvas opens: the library's objects are written out as source text, which
    // keeps no Map.
    sources: null,  // picture id -> {image or drawing, ready, width, height, serial}
    serial: 0,      // tells a picture from an earlier one under the same id
    rasters: null,  // Map: key -> {canvas, used}
    tinted: null,
    atlases: null,  // Map: raster key -> a white picture's tinted copies, side by side
    atlasSlots: 256,  // copies an atlas holds: a dot's colour moves through at most 256 levels
    texts: null,    // Map: key -> {canvas, used}, a run or glyph as the desktop makes its texture
    spareTexts: null,  // canvases of runs no longer drawn
    keptSpares: 64,
    faces: null,    // font -> {ascent, descent, advances: Map character -> advance}, design size
    glyphs: null,   // Map: font/pixels/character -> {advance in 64ths of a pixel, left, right}
    measurer: null, // a context of its own, so that no resize of the page's canvas resets it
    audio: null,
    clips: null,    // clip id -> AudioBuffer, or null while decoding
    voices: null,   // Map: channel key -> {source, gain, clip, loop, started, offset, paused}
    bed: null,      // the gain that every voice and one-shot goes through, ducked under speech
    reading: {number: 0, left: 0},  // the reading under way, and its utterances not yet ended
    redrawWanted: false,
    heard: false,          // sound has been let start by a tap or key
    reducedMotion: false,  // the learner asks the system for less motion
    families: ['"GasLaws Sans"', '"GasLaws Sans Bold"', '"GasLaws Mono"'],
    keptFrames: 180,
    // A line being typed is a new run every frame; its shorter runs are not drawn again.
    keptTextFrames: 10,

    font: function(font, pixels) { return pixels + 'px ' + Web.families[font] + ', sans-serif'; },

    colour: function(r, g, b, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')'; },

    // A canvas of the given size, kept while it is drawn.
    remember: function(map, key, make) {
      var found = map.get(key);
      if (!found) {
        var made = make();
        if (!made) return null;
        found = {canvas: made, used: Web.frame, made: Web.frame};
        map.set(key, found);
      }
      found.used = Web.frame;
      return found.canvas;
    },

    blank: function(width, height) {
      var made = document.createElement('canvas');
      made.width = Math.max(1, width);
      made.height = Math.max(1, height);
      return made;
    },

    // The engine's own drawings (plain buttons, switches, tracks, particles) are rectangles and
    // circles: they are drawn at once with the canvas's own paths, so that a drawing new in this
    // frame (a switch growing as its panel opens) shows in the frame that asks for it, where an
    // image would show only once the browser had decoded it. Anything more goes to the browser's
    // SVG images.
    drawnAttributes: ['x', 'y', 'width', 'height', 'rx', 'ry', 'cx', 'cy', 'r', 'fill',
                      'fill-opacity', 'stroke', 'stroke-width', 'stroke-opacity', 'opacity'],

    // {box: the view box, shapes: [{kind, numbers by name, fill, stroke}]}, or null.
    drawing: function(text) {
      var root = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
      if (root.nodeName !== 'svg' || root.namespaceURI !== 'http://www.w3.org/2000/svg') return null;
      var box = (root.getAttribute('viewBox') || '').trim().split(/[\s,]+/).map(Number);
      if (box.length !== 4 || !box.every(isFinite) || box[2] <= 0 || box[3] <= 0) return null;
      var shapes = [];
      for (var element of root.children) {
        if (element.nodeName !== 'rect' && element.nodeName !== 'circle') return null;
        var shape = {kind: element.nodeName, fill: '#000000', stroke: 'none'};
        for (var attribute of element.attributes) {
          if (Web.drawnAttributes.indexOf(attribute.name) < 0) return null;
          if (attribute.name === 'fill' || attribute.name === 'stroke') {
            // A colour, not a paint server such as a gradient.
            if (attribute.value.indexOf('(') >= 0 && !/^\s*rgba?\(/.test(attribute.value))
              return null;
            shape[attribute.name] = attribute.value.trim();
            continue;
          }
          var number = Number(attribute.value);
          if (!isFinite(number)) return null;
          shape[attribute.name] = number;
        }
        shapes.push(shape);
      }
      var fitted = (root.getAttribute('preserveAspectRatio') || '').trim() !== 'none';
      return {box: box, fitted: fitted, shapes: shapes};
    },

    outline: function(context, shape) {
      context.beginPath();
      if (shape.kind === 'circle') {
        if (!(shape.r > 0)) return false;
        context.arc(shape.cx || 0, shape.cy || 0, shape.r, 0, 2 * Math.PI);
        return true;
      }
      var x = shape.x || 0, y = shape.y || 0, width = shape.width, height = shape.height;
      if (!(width > 0 && height > 0)) return false;
      // As SVG rounds a rectangle: one radius stands for both, and neither passes half a side.
      var rx = shape.rx !== undefined ? shape.rx : shape.ry;
      var ry = shape.ry !== undefined ? shape.ry : shape.rx;
      rx = Math.min(Math.max(rx || 0, 0), width / 2);
      ry = Math.min(Math.max(ry || 0, 0), height / 2);
      if (rx === 0 || ry === 0) {
        context.rect(x, y, width, height);
        return true;
      }
      var quarter = Math.PI / 2;
      context.moveTo(x + rx, y);
      context.lineTo(x + width - rx, y);
      context.ellipse(x + width - rx, y + ry, rx, ry, 0, -quarter, 0);
      context.lineTo(x + width, y + height - ry);
      context.ellipse(x + width - rx, y + height - ry, rx, ry, 0, 0, quarter);
      context.lineTo(x + rx, y + height);
      context.ellipse(x + rx, y + height - ry, rx, ry, 0, quarter, 2 * quarter);
      context.lineTo(x, y + ry);
      context.ellipse(x + rx, y + ry, rx, ry, 0, 2 * quarter, 3 * quarter);
      context.closePath();
      return true;
    },

    // The view box onto width × height pixels from the context's origin.
    fit: function(box, fitted, context, width, height) {
      var scaleX = width / box[2], scaleY = height / box[3];
      if (fitted) {
        // SVG's own default: the whole view box, centred, in its proportions.
        scaleX = scaleY = Math.min(scaleX, scaleY);
        context.translate((width - box[2] * scaleX) / 2, (height - box[3] * scaleY) / 2);
      }
      context.scale(scaleX, scaleY);
      context.translate(-box[0], -box[1]);
    },

    paint: function(drawing, context, width, height) {
      Web.fit(drawing.box, drawing.fitted, context, width, height);
      for (var shape of drawing.shapes) {
        if (!Web.outline(context, shape)) continue;
        var opacity = shape.opacity !== undefined ? shape.opacity : 1;
        if (shape.fill !== 'none') {
          context.globalAlpha = opacity * (shape['fill-opacity'] !== undefined ? shape['fill-opacity'] : 1);
          context.fillStyle = shape.fill;
          context.fill();
        }
        var stroke = shape['stroke-width'] !== undefined ? shape['stroke-width'] : 1;
        if (shape.stroke !== 'none' && stroke > 0) {
          context.globalAlpha = opacity * (shape['stroke-opacity'] !== undefined ? shape['stroke-opacity'] : 1);
          context.strokeStyle = shape.stroke;
          context.lineWidth = stroke;
          context.stroke();
        }
      }
    },

    // The picture rasterised at a size: sharp at any size, as SVG is.
    rasterise: function(source, width, height) {
      var made = Web.blank(width, height);
      var context = made.getContext('2d');
      if (source.drawing) Web.paint(source.drawing, context, width, height);
      else context.drawImage(source.image, 0, 0, width, height);
      return made;
    },

    // The flat grey of a control that cannot be used: colours move to grey by their lightness,
    // so that the dark outline stays and the fill and its highlight become one flat grey.
    flatten: function(made) {
      var context = made.getContext('2d');
      var pixels = context.getImageData(0, 0, made.width, made.height);
      var data = pixels.data;
      var grey = [0xA7, 0xAF, 0xBC];
      for (var i = 0; i < data.length; i += 4) {
        var lightness = (0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2]) / 255;
        var t = Math.min(1, Math.max(0, (lightness - 0.2) / 0.3));
        for (var k = 0; k < 3; ++k) data[i + k] = Math.floor(data[i + k] + (grey[k] - data[i + k]) * t + 0.5);
      }
      context.putImageData(pixels, 0, 0);
      return made;
    },

    // Nine pieces: the corners drawn at `unit` pixels per unit of the picture, only the middle
    // stretched.
    slice: function(source, width, height, border, unit) {
      // Products in single precision, as the desktop takes them, so that both round alike.
      var pieceWidth = Math.max(1, Math.round(Math.fround(source.width * unit)));
      var pieceHeight = Math.max(1, Math.round(Math.fround(source.height * unit)));
      var piece = Web.rasterise(source, pieceWidth, pieceHeight);
      var made = Web.blank(width, height);
      var context = made.getContext('2d');
      // The desktop stretches the pieces without smoothing.
      context.imageSmoothingEnabled = false;
      var edge = Math.min(Math.round(Math.fround(border * unit)), pieceWidth >> 1, pieceHeight >> 1,
                          width >> 1, height >> 1);
      var fromX = [0, edge, pieceWidth - edge, pieceWidth];
      var fromY = [0, edge, pieceHeight - edge, pieceHeight];
      var toX = [0, edge, width - edge, width];
      var toY = [0, edge, height - edge, height];
      for (var row = 0; row < 3; ++row) {
        for (var column = 0; column < 3; ++column) {
          var fw = fromX[column + 1] - fromX[column], fh = fromY[row + 1] - fromY[row];
          var tw = toX[column + 1] - toX[column], th = toY[row + 1] - toY[row];
          if (fw > 0 && fh > 0 && tw > 0 && th > 0)
            context.drawImage(piece, fromX[column], fromY[row], fw, fh, toX[column], toY[row], tw, th);
        }
      }
      return made;
    },

    // What a raster of the picture is kept under, or null while it cannot be drawn.
    rasterKey: function(id, border, unit, disabled, width, height) {
      var source = Web.sources[id];
      if (!source || !source.ready || width <= 0 || height <= 0) return null;
      return id + '#' + source.serial + ' ' + width + 'x' + height + ' ' + border + ' ' + unit +
             (disabled ? ' disabled' : '');
    },

    // The picture at its size, kept while it is drawn.
    raster: function(key, id, border, unit, disabled, width, height) {
      var source = Web.sources[id];
      return Web.remember(Web.rasters, key, function() {
        var made = border > 0 ? Web.slice(source, width, height, border, unit)
                              : Web.rasterise(source, width, height);
        return disabled ? Web.flatten(made) : made;
      });
    },

    // Whether every pixel that shows is white (a particle's dot), so that a tint is its colour.
    white: function(raster) {
      if (raster.white === undefined) {
        var data = raster.getContext('2d').getImageData(0, 0, raster.width, raster.height).data;
        raster.white = true;
        for (var i = 0; i < data.length && raster.white; i += 4)
          raster.white = data[i + 3] === 0 || (data[i] & data[i + 1] & data[i + 2]) === 255;
      }
      return raster.white;
    },

    // Colour modulation as SDL does it: each channel multiplied by the tint's, the alpha kept.
    // A white picture (a particle's dot) takes the tint's colour in a slot of its atlas, a canvas
    // of its copies in each colour it was drawn in, so that dots whose colour changes every frame
    // come from one canvas and make no raster each; any other is tinted once, pixel by pixel, and
    // kept. The result: {image, x, y}, the tinted raster at x, y of the image.
    tint: function(raster, key, r, g, b) {
      if (r === 255 && g === 255 && b === 255) return {image: raster, x: 0, y: 0};
      var colour = 'rgb(' + r + ',' + g + ',' + b + ')';
      if (Web.white(raster)) return Web.atlasCopy(raster, key, colour);
      var made = Web.remember(Web.tinted, key + ' ' + colour, function() {
        var made = Web.blank(raster.width, raster.height);
        var context = made.getContext('2d');
        context.drawImage(raster, 0, 0);
        var pixels = context.getImageData(0, 0, made.width, made.height);
        var data = pixels.data;
        for (var i = 0; i < data.length; i += 4) {
          data[i] = Math.floor(data[i] * r / 255);
          data[i + 1] = Math.floor(data[i + 1] * g / 255);
          data[i + 2] = Math.floor(data[i + 2] * b / 255);
        }
        context.putImageData(pixels, 0, 0);
        return made;
      });
      return {image: made, x: 0, y: 0};
    },

    // The white raster in the colour, from its atlas; a full atlas starts again. The copies lie
    // a pixel apart, so that one drawn turned samples nothing of its neighbours.
    atlasCopy: function(raster, key, colour) {
      var across = 16, pitchX = raster.width + 1, pitchY = raster.height + 1;
      var atlas = Web.remember(Web.atlases, key, function() {
        var made = Web.blank(pitchX * across, pitchY * (Web.atlasSlots / across));
        made.context = made.getContext('2d');
        made.slots = new Map();
        return made;
      });
      var slot = atlas.slots.get(colour);
      var fresh = slot === undefined;
      if (fresh) {
        if (atlas.slots.size >= Web.atlasSlots) atlas.slots.clear();
        slot = atlas.slots.size;
        atlas.slots.set(colour, slot);
      }
      var x = (slot % across) * pitchX, y = Math.floor(slot / across) * pitchY;
      if (fresh) {
        var context = atlas.context;
        // The slot alone: source-in would clear the whole canvas outside the rect it fills.
        context.save();
        context.beginPath();
        context.rect(x, y, raster.width, raster.height);
        context.clip();
        context.clearRect(x, y, raster.width, raster.height);
        context.drawImage(raster, x, y);
        context.globalCompositeOperation = 'source-in';
        context.fillStyle = colour;
        context.fillRect(x, y, raster.width, raster.height);
        context.restore();
      }
      return {image: atlas, x: x, y: y};
    },

    // Text is placed as the desktop's FreeType and SDL_ttf place it, so that both lay out the
    // same lines: the layout's widths decide where lines break and where centred text starts.
    // Figures at the design size are the font's own units (2048 to the em for DejaVu).
    designSize: 2048,
    letterGrey: '#404040',

    measure: function(font, pixels) {
      var context = Web.measurer;
      context.font = Web.font(font, pixels);
      return context;
    },

    face: function(font) {
      var found = Web.faces[font];
      if (!found) {
        var measured = Web.measure(font, Web.designSize).measureText('Hg');
        found = {ascent: measured.fontBoundingBoxAscent, descent: measured.fontBoundingBoxDescent,
                 advances: new Map()};
        Web.faces[font] = found;
      }
      return found;
    },

    // A length of the design scaled to a size in 64ths of a pixel, rounded as FreeType's
    // FT_MulFix rounds it.
    scaled: function(units, pixels) { return Math.floor(units * pixels * 64 / Web.designSize + 0.5); },

    // The top of the letter box to the baseline: FreeType's ascender rounded up to a pixel.
    ascent: function(font, pixels) {
      return Math.ceil(Web.scaled(Web.face(font).ascent, pixels) / 64);
    },

    // SDL_ttf's TTF_FontHeight: ascender to descender, rounded up to a pixel.
    height: function(font, pixels) {
      var face = Web.face(font);
      return Math.ceil(Web.scaled(face.ascent + face.descent, pixels) / 64);
    },

    // A character's advance unhinted (as HarfBuzz takes it from FreeType with light hinting) and
    // its ink's whole-pixel extent from the pen.
    glyph: function(font, pixels, character) {
      var key = font + '/' + pixels + '/' + character;
      var found = Web.glyphs.get(key);
      if (!found) {
        var face = Web.face(font);
        var units = face.advances.get(character);
        if (units === undefined) {
          units = Web.measure(font, Web.designSize).measureText(character).width;
          face.advances.set(character, units);
        }
        var ink = Web.measure(font, pixels).measureText(character);
        found = {advance: Web.scaled(units, pixels),
                 left: Math.floor(0.001 - ink.actualBoundingBoxLeft),
                 right: Math.ceil(ink.actualBoundingBoxRight - 0.001)};
        Web.glyphs.set(key, found);
      }
      return found;
    },

    // A run as SDL_ttf lays it out without kerning: each glyph at its pen rounded down, the box
    // from the leftmost ink (or the pen) to the rightmost ink (or the last pen).
    // `pens`: where each character's pen lies in the box, when given.
    run: function(font, pixels, text, pens) {
      var pen = 0, left = 0, right = 0;
      for (var character of text) {
        var glyph = Web.glyph(font, pixels, character);
        var at = Math.floor(pen / 64);
        left = Math.min(left, at + glyph.left);
        right = Math.max(right, at + glyph.right);
        if (pens) pens.push(at);
        pen += glyph.advance;
      }
      right = Math.max(right, Math.floor(pen / 64));
      if (pens) for (var i = 0; i < pens.length; ++i) pens[i] -= left;
      return {width: right - left, start: -left};
    },

    // The run drawn as the desktop's texture of it: the box of `run`, the baseline at the
    // ascent, whatever reaches beyond the letter box cut off.
    lettering: function(font, pixels, text, r, g, b) {
      var key = font + '/' + pixels + '/' + r + ',' + g + ',' + b + '/' + text;
      return Web.remember(Web.texts, key, function() {
        var pens = [];
        var box = Web.run(font, pixels, text, pens);
        if (box.width <= 0) return null;
        var made = Web.spareTexts.pop() || Web.blank(1, 1);
        // A new size clears the canvas and its context's settings, even a size it had.
        made.width = box.width;
        made.height = Web.height(font, pixels);
        var context = made.getContext('2d');
        context.font = Web.font(font, pixels);
        context.textBaseline = 'alphabetic';
        // FreeType's coverage is the same whatever the colour; the browser makes dark letters
        // thinner and light ones bolder. The letters' shapes are drawn in one dark grey, the one
        // whose coverage comes closest to FreeType's, and take their colour after.
        context.fillStyle = Web.letterGrey;
        var baseline = Web.ascent(font, pixels);
        var i = 0;
        for (var character of text) context.fillText(character, pens[i++], baseline);
        context.globalCompositeOperation = 'source-in';
        context.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
        context.fillRect(0, 0, made.width, made.height);
        made.start = box.start;
        return made;
      });
    },

    // `spare`: where the canvases swept go, to be drawn on again, as a line being typed makes a
    // run a frame and a new canvas and context each cost more than its letters.
    sweep: function(map, kept, spare) {
      map.forEach(function(entry, key) {
        if (Web.frame - entry.used <= kept) return;
        map.delete(key);
        if (spare && spare.length < Web.keptSpares) spare.push(entry.canvas);
      });
    },

    held: null,  // key name -> whether it is down, as the app was told

    // The keyboard's name of a page key, as the driver's `key` names it, or null.
    keyName: function(event) {
      switch (event.key) {
        case 'Tab': return event.shiftKey ? 'Shift+Tab' : 'Tab';
        case 'Enter': return 'Return';
        case ' ': return 'Space';
        case 'Escape': return 'Escape';
        case 'ArrowLeft': return 'Left';
        case 'ArrowRight': return 'Right';
        case 'ArrowUp': return 'Up';
        case 'ArrowDown': return 'Down';
        case 'PageUp': case 'PageDown': case 'Home': case 'End': return event.key;
        default: return null;
      }
    },

    sendKey: function(name, down, repeat) {
      Module['ccall']('gaslaws_key', null, ['string', 'number', 'number'],
                      [name, down ? 1 : 0, repeat ? 1 : 0]);
    },

    toggleFullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (Web.canvas.requestFullscreen) {
        Web.canvas.requestFullscreen().catch(function() {});
      }
    },

    // Sound starts only after the learner's first tap or key, as browsers require; a hidden page
    // keeps quiet until it shows again.
    wake: function() {
      if (document.visibilityState === 'hidden') return;
      Web.heard = true;
      if (Web.audio && Web.audio.state === 'suspended') Web.audio.resume();
    },

    // Lets go of the pointer and of every key held, as happens when the page loses the learner.
    letGo: function() {
      Module['_gaslaws_pointer'](3, 0, 0);
      // A key let go while the page had no focus never reaches it: a held trigger lets go now.
      Object.keys(Web.held).forEach(function(name) {
        if (Web.held[name]) Web.sendKey(name, false, false);
      });
      Web.held = {};
    },

    // Hidden (another tab, another app in front, the screen off), the page is quiet and runs no
    // frames; shown again, sound goes on where it was if it had been heard before.
    visibility: function() {
      var shown = document.visibilityState !== 'hidden';
      if (!shown) Web.letGo();
      Module['_gaslaws_shown'](shown ? 1 : 0);
      if (Web.audio) {
        if (!shown) Web.audio.suspend();
        else if (Web.heard) Web.audio.resume();
      }
      var speech = window.speechSynthesis;
      if (speech) {
        if (!shown) speech.pause();
        else speech.resume();
      }
    },

    // The learner's sentences about the address, over the top of the page until the first tap
    // or key, or for half a minute.
    notice: null,
    showNotice: function(text) {
      var notice = Web.notice;
      if (!notice) {
        notice = Web.notice = document.createElement('p');
        notice.id = 'notice';
        notice.className = 'notice';
        notice.setAttribute('role', 'status');
        document.body.appendChild(notice);
        var dismiss = function() {
          notice.hidden = true;
          window.removeEventListener('pointerdown', dismiss, true);
          window.removeEventListener('keydown', dismiss, true);
        };
        window.addEventListener('pointerdown', dismiss, true);
        window.addEventListener('keydown', dismiss, true);
        setTimeout(dismiss, 30000);
      }
      notice.textContent = text;
      notice.hidden = false;
    },

    startVoice: function(key, voice) {
      var buffer = Web.clips[voice.clip];
      if (!buffer || !Web.audio) return;
      var source = Web.audio.createBufferSource();
      source.buffer = buffer;
      source.loop = voice.loop;
      source.connect(voice.gain);
      var offset = voice.loop ? voice.offset % buffer.duration : voice.offset;
      if (!voice.loop && offset >= buffer.duration) return;
      source.start(0, offset);
      voice.source = source;
      voice.started = Web.audio.currentTime - offset;
      source.onended = function() { if (voice.source === source) voice.source = null; };
    },

    // Where the voices and one-shots go: a gain before the speakers, so that speech can duck
    // them all at once.
    bedInput: function() {
      if (!Web.bed) {
        Web.bed = Web.audio.createGain();
        Web.bed.connect(Web.audio.destination);
      }
      return Web.bed;
    },

    // The channels go 16.5 dB down in 80 ms while speech sounds and come back in 300 ms, as on
    // the desktop; a ramp from where the gain is now, so that a change halfway never clicks.
    duck: function(down) {
      if (!Web.audio) return;
      var gain = Web.bedInput().gain;
      var now = Web.audio.currentTime;
      gain.cancelScheduledValues(now);
      gain.setValueAtTime(gain.value, now);
      gain.linearRampToValueAtTime(down ? 0.15 : 1, now + (down ? 0.08 : 0.3));
    },

    // An utterance of the reading under way: it ducks the channels as it starts, and the last
    // of them to end brings them back. Those of a reading cancelled since are ignored.
    utterance: function(words) {
      var utterance = new SpeechSynthesisUtterance(words);
      utterance.lang = 'en';
      utterance.rate = 0.9;  // a little slower: the reading is for slow readers
      var number = Web.reading.number;
      Web.reading.left++;
      utterance.onstart = function() { if (number === Web.reading.number) Web.duck(true); };
      utterance.onend = utterance.onerror = function() {
        if (number !== Web.reading.number || --Web.reading.left > 0) return;
        Web.duck(false);
      };
      return utterance;
    },

    stopVoice: function(voice) {
      if (!voice.source) return;
      voice.source.onended = null;
      try { voice.source.stop(); } catch (e) {}
      voice.source.disconnect();
      voice.source = null;
    },
  },

  gaslaws_open_canvas__deps: ['$Web'],
  gaslaws_open_canvas: function() {
    Web.sources = [];
    Web.rasters = new Map();
    Web.tinted = new Map();
    Web.atlases = new Map();
    Web.texts = new Map();
    Web.spareTexts = [];
    Web.faces = [];
    Web.glyphs = new Map();
    Web.measurer = Web.blank(1, 1).getContext('2d');
    Web.clips = [];
    Web.voices = new Map();
    Web.canvas = Module['canvas'];
    Web.context = Web.canvas.getContext('2d', {alpha: false});
    // A context given back after the browser took it (memory running short) starts blank.
    Web.canvas.addEventListener('contextrestored', function() { Web.redrawWanted = true; });
    var AudioContext = window.AudioContext || window.webkitAudioContext;
    if (AudioContext) Web.audio = new AudioContext();
    var at = function(event) {
      var box = Web.canvas.getBoundingClientRect();
      return [(event.clientX - box.left) * Web.canvas.width / Math.max(box.width, 1),
              (event.clientY - box.top) * Web.canvas.height / Math.max(box.height, 1)];
    };
    var send = function(kind, event) {
      if (!event.isPrimary) return;
      var point = at(event);
      Module['_gaslaws_pointer'](kind, point[0], point[1]);
    };
    Web.canvas.addEventListener('pointerdown', function(event) {
      Web.wake();
      Web.canvas.focus({preventScroll: true});
      if (!event.isPrimary || (event.pointerType === 'mouse' && event.button !== 0)) return;
      Web.canvas.setPointerCapture(event.pointerId);
      if (event.pointerType !== 'mouse') send(5, event);
      send(0, event);
      event.preventDefault();
    });
    // A mouse shows what it rests over (4); a finger or a pen does not (5).
    Web.canvas.addEventListener('pointermove', function(event) {
      send(1, event);
      send(event.pointerType === 'mouse' ? 4 : 5, event);
    });
    Web.canvas.addEventListener('pointerleave', function(event) { send(5, event); });
    Web.canvas.addEventListener('pointerup', function(event) { send(2, event); });
    Web.canvas.addEventListener('pointercancel', function(event) { send(3, event); });
    // The canvas holds the page's focus so that Tab stays in the lessons. A key with Ctrl, Alt
    // or Meta is the browser's (Ctrl+R, Alt+Left); the others the app takes are kept from it.
    Web.canvas.tabIndex = 0;
    Web.canvas.focus({preventScroll: true});
    Web.held = {};
    window.addEventListener('keydown', function(event) {
      Web.wake();
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key === 'F11') {
        event.preventDefault();
        if (!event.repeat) Web.toggleFullscreen();
        return;
      }
      var name = Web.keyName(event);
      if (!name) return;
      event.preventDefault();
      if (document.activeElement !== Web.canvas) Web.canvas.focus({preventScroll: true});
      Web.held[name] = true;
      Web.sendKey(name, true, event.repeat);
    });
    // Let go whatever the modifiers are by then, so that no key stays held in the app.
    window.addEventListener('keyup', function(event) {
      var name = Web.keyName(event);
      if (!name || !Web.held[name]) return;
      event.preventDefault();
      Web.held[name] = false;
      Web.sendKey(name, false, false);
    });
    window.addEventListener('blur', Web.letGo);
    document.addEventListener('visibilitychange', Web.visibility);
    // Less motion, as the learner asks the system for it; it may change while the app runs.
    if (window.matchMedia) {
      var motion = window.matchMedia('(prefers-reduced-motion: reduce)');
      Web.reducedMotion = motion.matches;
      motion.addEventListener('change', function(event) { Web.reducedMotion = event.matches; });
    }
  },

  gaslaws_page_shown: function() { return document.visibilityState === 'hidden' ? 0 : 1; },

  gaslaws_reduced_motion__deps: ['$Web'],
  gaslaws_reduced_motion: function() { return Web.reducedMotion ? 1 : 0; },

  gaslaws_notice__deps: ['$Web'],
  gaslaws_notice: function(text) { Web.showNotice(UTF8ToString(text)); },

  // The line goes into the app's memory as UTF-8, never onto its stack, which a line of a million
  // characters overflows; one longer than the driver reads is refused without a copy.
  gaslaws_expose_driver__deps: ['malloc', 'free'],
  gaslaws_expose_driver: function(longest) {
    Module['gaslawsDrive'] = function(line) {
      var length = lengthBytesUTF8(line);
      if (length > longest) return UTF8ToString(Module['_gaslaws_drive'](0, length));
      var at = _malloc(length + 1);
      try {
        stringToUTF8(line, at, length + 1);
        return UTF8ToString(Module['_gaslaws_drive'](at, length));
      } finally {
        _free(at);
      }
    };
  },

  gaslaws_canvas_width__deps: ['$Web'],
  gaslaws_canvas_width: function() { return Web.canvas.width; },
  gaslaws_canvas_height__deps: ['$Web'],
  gaslaws_canvas_height: function() { return Web.canvas.height; },

  gaslaws_begin_frame__deps: ['$Web'],
  gaslaws_begin_frame: function() {
    var context = Web.context;
    // A new size of the canvas resets its context's settings.
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = 1;
    context.globalCompositeOperation = 'source-over';
    // Rotated pictures are filtered bilinearly, as the desktop's linear scaling does.
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
  },

  // One rect of the damage at a time: on whole pixels a rect clips exactly, so the pixels in it
  // are those of the whole frame (a clip of several rects blends turned pictures a level apart).
  // The commands' own clips meet it, as gaslaws_clip goes back to the state saved after it.
  gaslaws_begin_pass__deps: ['$Web'],
  gaslaws_begin_pass: function(clipped, x, y, width, height) {
    var context = Web.context;
    context.save();
    if (clipped) {
      context.beginPath();
      context.rect(x, y, width, height);
      context.clip();
    }
    context.save();
  },

  gaslaws_end_pass__deps: ['$Web'],
  gaslaws_end_pass: function() {
    Web.context.restore();
    Web.context.restore();
  },

  gaslaws_end_frame__deps: ['$Web'],
  gaslaws_end_frame: function() {
    ++Web.frame;
    if (Web.frame % 60 === 0) {
      Web.sweep(Web.rasters, Web.keptFrames);
      Web.sweep(Web.tinted, Web.keptFrames);
      Web.sweep(Web.atlases, Web.keptFrames);
    }
    if (Web.frame % Web.keptTextFrames === 0)
      Web.sweep(Web.texts, Web.keptTextFrames, Web.spareTexts);
  },

  gaslaws_fill__deps: ['$Web'],
  gaslaws_fill: function(x, y, width, height, r, g, b, a) {
    var context = Web.context;
    context.globalAlpha = 1;
    context.fillStyle = Web.colour(r, g, b, a);
    context.fillRect(x, y, width, height);
  },

  gaslaws_clip__deps: ['$Web'],
  gaslaws_clip: function(clipped, x, y, width, height) {
    var context = Web.context;
    context.restore();
    context.save();
    if (clipped) {
      context.beginPath();
      context.rect(x, y, width, height);
      context.clip();
    }
  },

  // A picture's SVG text under an id: drawn at once where it is one of the engine's own drawings,
  // otherwise decoded by the browser. An id given again takes the new picture.
  gaslaws_picture_source__deps: ['$Web'],
  gaslaws_picture_source: function(id, svg, width, height) {
    var text = UTF8ToString(svg);
    var source = {image: null, drawing: Web.drawing(text), ready: false, width: width,
                  height: height, serial: ++Web.serial};
    Web.sources[id] = source;
    if (source.drawing) {
      source.ready = true;
      return;
    }
    source.image = new Image();
    var url = URL.createObjectURL(new Blob([text], {type: 'image/svg+xml'}));
    source.image.onload = function() {
      source.ready = true;
      URL.revokeObjectURL(url);
      Web.redrawWanted = true;
    };
    source.image.onerror = function() {
      URL.revokeObjectURL(url);
      console.error('gaslaws: the browser cannot draw picture ' + id);
    };
    source.image.src = url;
  },

  gaslaws_pictures_ready__deps: ['$Web'],
  gaslaws_pictures_ready: function() {
    for (var i = 0; i < Web.sources.length; ++i)
      if (Web.sources[i] && !Web.sources[i].ready && Web.sources[i].image.complete === false)
        return 0;
    return 1;
  },

  gaslaws_redraw_wanted__deps: ['$Web'],
  gaslaws_redraw_wanted: function() {
    var wanted = Web.redrawWanted;
    Web.redrawWanted = false;
    return wanted ? 1 : 0;
  },

  gaslaws_picture__deps: ['$Web'],
  gaslaws_picture: function(id, border, unit, disabled, x, y, width, height, rasterWidth,
                            rasterHeight, r, g, b, a, rotation, flipX, flipY) {
    if (a === 0) return;
    var key = Web.rasterKey(id, border, unit, disabled, rasterWidth, rasterHeight);
    var raster = key && Web.raster(key, id, border, unit, disabled, rasterWidth, rasterHeight);
    if (!raster) return;
    // The raster is the picture at its raster's size; a tinted one may lie in an atlas.
    var tinted = Web.tint(raster, key, r, g, b);
    var image = tinted.image;
    var context = Web.context;
    context.globalAlpha = a / 255;
    if (rotation === 0 && !flipX && !flipY) {
      context.drawImage(image, tinted.x, tinted.y, rasterWidth, rasterHeight, x, y, width, height);
      return;
    }
    context.save();
    context.translate(x + width / 2, y + height / 2);
    context.rotate(-rotation * Math.PI / 180);
    context.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    context.drawImage(image, tinted.x, tinted.y, rasterWidth, rasterHeight, -width / 2,
                      -height / 2, width, height);
    context.restore();
  },

  gaslaws_picture_pixels__deps: ['$Web'],
  // Only a raster that an earlier frame made is read: one that takes a new size every frame (the
  // ball growing) would be read back every frame, for a cover that no later frame keeps.
  gaslaws_picture_pixels: function(id, border, unit, disabled, width, height, into) {
    var key = Web.rasterKey(id, border, unit, disabled, width, height);
    var found = key && Web.rasters.get(key);
    if (!found || found.made === Web.frame) return 0;
    HEAPU8.set(found.canvas.getContext('2d').getImageData(0, 0, width, height).data, into);
    return 1;
  },

  gaslaws_text__deps: ['$Web'],
  gaslaws_text: function(font, pixels, text, x, y, glyph, r, g, b, a, stretch) {
    if (a === 0) return;
    var drawn = Web.lettering(font, pixels, UTF8ToString(text), r, g, b);
    if (!drawn) return;
    var context = Web.context;
    context.globalAlpha = a / 255;
    // A run's box starts at its pen, as the desktop's texture of it does, though its first
    // glyph may reach left of the pen; a glyph on its cell is drawn with its own bearing from
    // the pen.
    var start = glyph ? drawn.start : 0;
    if (stretch === 1) {
      context.drawImage(drawn, Math.round(x) - start, Math.round(y));
      return;
    }
    // Letters made at rest, while their text eases in or out.
    context.drawImage(drawn, x - start * stretch, y, drawn.width * stretch, drawn.height * stretch);
  },

  gaslaws_line__deps: ['$Web'],
  gaslaws_line: function(points, count, thickness, r, g, b, a, dash, gap) {
    if (count < 2 || a === 0) return;
    var context = Web.context;
    var xy = HEAPF32.subarray(points >> 2, (points >> 2) + 2 * count);
    context.globalAlpha = 1;
    context.strokeStyle = Web.colour(r, g, b, a);
    context.lineWidth = thickness;
    context.lineCap = 'round';
    context.lineJoin = 'round';
    context.setLineDash(dash > 0 ? [dash, gap] : []);
    context.beginPath();
    context.moveTo(xy[0], xy[1]);
    for (var i = 1; i < count; ++i) context.lineTo(xy[2 * i], xy[2 * i + 1]);
    context.stroke();
    context.setLineDash([]);
  },

  gaslaws_disc__deps: ['$Web'],
  gaslaws_disc: function(x, y, radius, r, g, b, a) {
    if (a === 0 || radius <= 0) return;
    var context = Web.context;
    context.globalAlpha = 1;
    context.fillStyle = Web.colour(r, g, b, a);
    context.beginPath();
    context.arc(x, y, radius, 0, 2 * Math.PI);
    context.fill();
  },

  gaslaws_text_width__deps: ['$Web'],
  gaslaws_text_width: function(font, pixels, text) {
    return Web.run(font, pixels, UTF8ToString(text)).width;
  },

  gaslaws_font_height__deps: ['$Web'],
  gaslaws_font_height: function(font, pixels) { return Web.height(font, pixels); },

  // A sound clip's bytes, given once under an id; decoded by the browser.
  gaslaws_clip_source__deps: ['$Web'],
  gaslaws_clip_source: function(id, file) {
    Web.clips[id] = null;
    if (!Web.audio) return;
    var bytes = FS.readFile(UTF8ToString(file));
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    Web.audio.decodeAudioData(copy, function(buffer) {
      Web.clips[id] = buffer;
      Web.voices.forEach(function(voice, key) {
        if (voice.clip === id && voice.wanted && !voice.source && !voice.paused) Web.startVoice(key, voice);
      });
    }, function() { console.error('gaslaws: the browser cannot play ' + UTF8ToString(file)); });
  },

  gaslaws_later_files__deps: ['malloc'],
  gaslaws_later_files: function() {
    var text = (Module['gaslawsLater'] || []).join('\n');
    var length = lengthBytesUTF8(text) + 1;
    var into = _malloc(length);
    stringToUTF8(text, into, length);
    return into;
  },

  gaslaws_voice_play__deps: ['$Web'],
  gaslaws_voice_play: function(key, clip, loop, volume) {
    if (!Web.audio) return;
    var voice = Web.voices.get(key);
    if (voice) Web.stopVoice(voice);
    else {
      voice = {gain: Web.audio.createGain(), source: null};
      voice.gain.connect(Web.bedInput());
      Web.voices.set(key, voice);
    }
    voice.clip = clip;
    voice.loop = !!loop;
    voice.offset = 0;
    voice.paused = false;
    voice.wanted = true;
    voice.gain.gain.value = volume;
    Web.startVoice(key, voice);
  },

  // Offers a file to the learner as a download; 0 when the browser refused.
  gaslaws_download: function(name, data, length) {
    try {
      var blob = new Blob([HEAPU8.slice(data, data + length)], {type: 'text/csv;charset=utf-8'});
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = UTF8ToString(name);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  gaslaws_voice_halt__deps: ['$Web'],
  gaslaws_voice_halt: function(key) {
    var voice = Web.voices.get(key);
    if (!voice) return;
    Web.stopVoice(voice);
    voice.gain.disconnect();
    Web.voices.delete(key);
  },

  gaslaws_voice_set__deps: ['$Web'],
  gaslaws_voice_set: function(key, volume, paused) {
    var voice = Web.voices.get(key);
    if (!voice) return;
    voice.gain.gain.value = volume;
    paused = !!paused;
    if (paused === voice.paused) return;
    voice.paused = paused;
    if (paused) {
      if (voice.source) voice.offset = Web.audio.currentTime - voice.started;
      Web.stopVoice(voice);
    } else {
      Web.startVoice(key, voice);
    }
  },

  gaslaws_one_shot__deps: ['$Web'],
  gaslaws_one_shot: function(clip, volume) {
    var buffer = Web.clips[clip];
    if (!buffer || !Web.audio) return;
    var source = Web.audio.createBufferSource();
    var gain = Web.audio.createGain();
    gain.gain.value = volume;
    source.buffer = buffer;
    source.connect(gain);
    gain.connect(Web.bedInput());
    source.onended = function() { source.disconnect(); gain.disconnect(); };
    source.start();
  },

  // Reading aloud with the browser's own voices; a page without them reads nothing.
  // A new page's reading keeps the channels down from the last one's, if they are, so that
  // they do not swell between the pages.
  gaslaws_speak__deps: ['$Web'],
  gaslaws_speak: function(words) {
    var speech = window.speechSynthesis;
    if (!speech || typeof SpeechSynthesisUtterance !== 'function') return;
    Web.reading = {number: Web.reading.number + 1, left: 0};
    speech.cancel();
    speech.speak(Web.utterance(UTF8ToString(words)));
  },

  // Queued by the browser after the utterances under way.
  gaslaws_speak_after__deps: ['$Web'],
  gaslaws_speak_after: function(words) {
    var speech = window.speechSynthesis;
    if (!speech || typeof SpeechSynthesisUtterance !== 'function') return;
    speech.speak(Web.utterance(UTF8ToString(words)));
  },

  gaslaws_speech_stop__deps: ['$Web'],
  gaslaws_speech_stop: function() {
    Web.reading = {number: Web.reading.number + 1, left: 0};
    if (window.speechSynthesis) window.speechSynthesis.cancel();
    Web.duck(false);
  },

  // An address of the web, or a page of the site by its name relative to this page (the
  // teacher notes); another kind of address (the store's market:// link) has nothing to open it.
  gaslaws_open_url: function(url) {
    var target;
    try {
      target = new URL(UTF8ToString(url), document.baseURI);
    } catch (error) {
      return;
    }
    if (target.protocol === 'http:' || target.protocol === 'https:') {
      window.open(target.href, '_blank', 'noopener');
    }
  },

  gaslaws_notify__deps: ['$Web'],
  gaslaws_notify: function(what, text) {
    var name = UTF8ToString(what);
    var handler = Module[name];
    if (typeof handler === 'function') handler(text ? UTF8ToString(text) : undefined);
  },
});
