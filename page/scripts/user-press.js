// Records which link a press or key fell on and whether the user could see it
// there (see UserPress.h).

// Listeners on the window in the capturing phase, added as the document is
// made, run before any listener of the page's: the element a press fell on is
// the one the engine found under the pointer, before a page's handler could
// lay another there. The finding is kept on the top frame, in this world only.
(function () {
'use strict';
var KEY = '__talverinPress';
var LINK = 'a[href], area[href]';
// Below this a thing is not seen, only there.
var FAINT = 0.1;
// How far from the text or picture of a link a press still counts as on it,
// for the padding of a link drawn as a button or a menu's cell.
var NEAR_X = 40, NEAR_Y = 16;

function styleOf(e) { return e.ownerDocument.defaultView.getComputedStyle(e); }

function topWindow() {
    try { if (window.top.document) return window.top; } catch (e) {}
    return window;
}

function alpha(colour) {
    if (!colour || colour === 'transparent') return 0;
    var m = /^rgba\((?:[^,]*,){3}\s*([\d.]+)\s*\)$/.exec(colour);
    return m ? parseFloat(m[1]) : 1;
}

// Whether e is drawn at all: displayed, not hidden, and not faded out by
// itself or anything around it, up through the frames that hold it.
function shown(e) {
    var opacity = 1, own = true;
    for (var n = e; n;) {
        if (n.nodeType === 1) {
            var s = styleOf(n);
            if (s.display === 'none') return false;
            if (own && s.visibility !== 'visible') return false;
            own = false;
            opacity *= parseFloat(s.opacity);
            if (!(opacity >= FAINT) || /opacity\(0(\.0+)?%?\)/.test(s.filter)) return false;
            n = n.parentNode;
        } else if (n.nodeType === 11) {
            n = n.host;
        } else if (n.nodeType === 9) {
            var frame = null;
            try { frame = n.defaultView.frameElement; } catch (x) {}
            if (!frame) return true;
            n = frame;
            own = true;
        } else {
            n = n.parentNode;
        }
    }
    return true;
}

function isPicture(e) {
    return e.namespaceURI === 'http://www.w3.org/2000/svg'
        || /^(img|canvas|video|input|button|select|textarea|object|embed|iframe|frame)$/
            .test(e.localName);
}

function boxDrawn(e) {
    var s = styleOf(e);
    if (alpha(s.backgroundColor) >= FAINT || s.backgroundImage !== 'none') return true;
    var sides = ['Top', 'Right', 'Bottom', 'Left'];
    for (var i = 0; i < 4; ++i) {
        if (parseFloat(s['border' + sides[i] + 'Width']) > 0
            && s['border' + sides[i] + 'Style'] !== 'none'
            && alpha(s['border' + sides[i] + 'Color']) >= FAINT)
            return true;
    }
    return false;
}

function near(rect, x, y) {
    if (!(rect.width > 0 && rect.height > 0)) return false;
    return x === null || (x >= rect.left - NEAR_X && x <= rect.right + NEAR_X
                          && y >= rect.top - NEAR_Y && y <= rect.bottom + NEAR_Y);
}

// Whether something of within is drawn at the point (anywhere, for a null
// point): a background, a border or a picture on the way from e up to within,
// or within's own text or pictures in a colour that can be seen near it.
function drawnAt(e, within, x, y) {
    for (var n = e; n && n.nodeType === 1; n = n.parentElement) {
        if (isPicture(n) || boxDrawn(n)) return true;
        if (n === within) break;
    }
    var doc = within.ownerDocument, range = doc.createRange();
    var texts = doc.createTreeWalker(within, NodeFilter.SHOW_TEXT);
    for (var t, count = 0; (t = texts.nextNode()) && count < 200; ++count) {
        if (!/\S/.test(t.data) || !t.parentElement) continue;
        var s = styleOf(t.parentElement);
        if (alpha(s.color) < FAINT || alpha(s.webkitTextFillColor) < FAINT
            || parseFloat(s.fontSize) < 4 || !shown(t.parentElement))
            continue;
        range.selectNodeContents(t);
        var rects = range.getClientRects();
        for (var i = 0; i < rects.length; ++i)
            if (near(rects[i], x, y)) return true;
    }
    var pictures = within.querySelectorAll('img, svg, canvas, video, object, embed');
    for (var j = 0; j < pictures.length && j < 50; ++j)
        if (shown(pictures[j]) && near(pictures[j].getBoundingClientRect(), x, y)) return true;
    return false;
}

// What lies over the link where the press fell, as the user sees it: the
// hit test leaves out whatever lets presses through (pointer-events: none),
// so for the moment of asking everything takes presses, by a sheet no
// author's rule outweighs and on the elements that say so in their own
// style. Adopted, not inserted: the page hears of no new element.
var LIFTED = '';
for (var k = 0; k < 12; ++k) LIFTED += ':not(#talverin-lifted)';
LIFTED = '*' + LIFTED + ' { pointer-events: auto !important; }';
function stackAt(doc, x, y) {
    var view = doc.defaultView;
    var sheet = new view.CSSStyleSheet();
    sheet.replaceSync(LIFTED);
    // A copy: the engine takes the very array it handed out as no change.
    var before = Array.from(doc.adoptedStyleSheets);
    var own = [];
    doc.querySelectorAll('[style*="pointer-events" i]').forEach(function (e) {
        own.push([e, e.style.getPropertyValue('pointer-events'),
                  e.style.getPropertyPriority('pointer-events')]);
        e.style.setProperty('pointer-events', 'auto', 'important');
    });
    doc.adoptedStyleSheets = before.concat([sheet]);
    try {
        return doc.elementsFromPoint(x, y);
    } finally {
        doc.adoptedStyleSheets = before;
        own.forEach(function (saved) {
            if (saved[1]) saved[0].style.setProperty('pointer-events', saved[1], saved[2]);
            else saved[0].style.removeProperty('pointer-events');
        });
    }
}

// Whether something drawn lies over the link at the point: a picture, a
// background, a border or text of an element above it that is not its own.
function covered(link, x, y) {
    var stack = stackAt(link.ownerDocument, x, y);
    for (var i = 0; i < stack.length; ++i) {
        var e = stack[i];
        if (e === link || link.contains(e)) return false;
        if (e.contains(link)) continue;
        if (shown(e) && drawnAt(e, e, x, y)) return true;
    }
    return false;
}

function imageOfMap(area) {
    var map = area.closest('map');
    if (!map || !map.name) return null;
    var images = area.ownerDocument.querySelectorAll('img[usemap], object[usemap]');
    for (var i = 0; i < images.length; ++i)
        if (images[i].useMap === '#' + map.name || images[i].getAttribute('usemap') === '#' + map.name)
            return images[i];
    return null;
}

// Whether the user could see the link where the press fell (anywhere, for a
// key on the focused link).
function seen(target, link, x, y) {
    if (link.localName === 'area') {
        var image = imageOfMap(link);
        return !!image && shown(image);
    }
    return shown(target) && drawnAt(target, link, x, y)
        && (x === null || !covered(link, x, y));
}

function linkOf(event) {
    var target = event.composedPath()[0];
    return target && target.closest ? target.closest(LINK) : null;
}

function record(finding) {
    finding.at = Date.now();
    topWindow()[KEY] = finding;
}

window.addEventListener('pointerdown', function (event) {
    if (!event.isTrusted || (event.button !== 0 && event.button !== 1)) return;
    var target = event.composedPath()[0], link = linkOf(event), ok = true;
    try {
        ok = !link || seen(target, link, event.clientX, event.clientY);
    } catch (e) {
        ok = false;
    }
    record({href: link ? link.href : '', seen: ok, pressed: link, done: false});
}, true);

window.addEventListener('pointerup', function (event) {
    if (!event.isTrusted) return;
    var finding = topWindow()[KEY];
    if (!finding || finding.done) return;
    finding.same = linkOf(event) === finding.pressed;
    finding.done = true;
    finding.at = Date.now();
}, true);

// Enter follows the focused link; Space scrolls the page past a link and
// presses a button.
window.addEventListener('keydown', function (event) {
    if (!event.isTrusted || (event.key !== 'Enter' && event.key !== ' ')) return;
    var link = linkOf(event), ok = true;
    try {
        ok = !link || (event.key === 'Enter' && seen(link, link, null, null));
    } catch (e) {
        ok = false;
    }
    record({href: link ? link.href : '', seen: ok, pressed: link, done: true, same: true});
}, true);
})()
