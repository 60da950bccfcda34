// Gives pages written for Internet Explorer alone its ways; IeCompatibility.cpp
// calls it with the scheme of showModalDialog's requests and the patterns that
// tell such a page's scripts.

// The page's own scripts may replace XMLHttpRequest and JSON; the ones taken
// here, before any of them runs, are those used.
(function (scheme, ownWaysPattern, standardWaysPattern) {
'use strict';
var Request = XMLHttpRequest, open = Request.prototype.open, send = Request.prototype.send;
var text = Object.getOwnPropertyDescriptor(Request.prototype, 'responseText').get;
var stringify = JSON.stringify, parse = JSON.parse, encode = encodeURIComponent;

try {
    if (window.external && !window.external.AddFavorite)
        window.external.AddFavorite = window.external.addFavorite = function () {};
} catch (e) {}

if (!window.showModalDialog) {
    window.showModalDialog = function (url, args, features) {
        var request = {url: '', args: 'null', features: String(features || '')};
        try { request.url = new URL(String(url), document.baseURI).href; } catch (e) { return undefined; }
        try { request.args = stringify(args === undefined ? null : args) || 'null'; } catch (e) {}
        // Waits, as the page waited in Internet Explorer, until the dialog closes.
        var answer = '';
        try {
            var waiting = new Request();
            open.call(waiting, 'GET', scheme + ':' + encode(stringify(request)), false);
            send.call(waiting);
            answer = text.call(waiting);
        } catch (e) {}
        if (!answer) return undefined;
        try { return parse(answer); } catch (e) { return undefined; }
    };
}

// Written for Internet Explorer alone: its ways and none of the standard ones.
var ownWays = new RegExp(ownWaysPattern), standardWays = new RegExp(standardWaysPattern);
function explorerOnly(text) {
    return ownWays.test(text) && !standardWays.test(text);
}

var explorerMode = false;
function enterExplorerMode() {
    if (explorerMode) return;
    explorerMode = true;
    var wrappers = new WeakMap();
    function attachEvent(type, handler) {
        if (typeof handler !== 'function') return false;
        var name = String(type).replace(/^on/i, '').toLowerCase();
        var byTarget = wrappers.get(handler) || new Map();
        wrappers.set(handler, byTarget);
        var key = name;
        var list = byTarget.get(this) || {};
        if (list[key]) return true;
        list[key] = function (event) {
            var result = handler.call(window, event);
            if (result === false) event.preventDefault();
            return result;
        };
        byTarget.set(this, list);
        this.addEventListener(name, list[key], false);
        return true;
    }
    function detachEvent(type, handler) {
        var byTarget = wrappers.get(handler);
        var list = byTarget && byTarget.get(this);
        var name = String(type).replace(/^on/i, '').toLowerCase();
        if (!list || !list[name]) return;
        this.removeEventListener(name, list[name], false);
        delete list[name];
    }
    [Window.prototype, Document.prototype, Element.prototype].forEach(function (proto) {
        if (!('attachEvent' in proto)) {
            Object.defineProperty(proto, 'attachEvent', {value: attachEvent, configurable: true, writable: true});
            Object.defineProperty(proto, 'detachEvent', {value: detachEvent, configurable: true, writable: true});
        }
    });
    if (!('currentStyle' in Element.prototype)) {
        Object.defineProperty(Element.prototype, 'currentStyle', {
            get: function () { return getComputedStyle(this); }, configurable: true});
    }
    // The engine's document.all is false in a test, as the standard has it;
    // these pages test for it before everything they do.
    var all = document.all;
    var tags = function (name) { return document.getElementsByTagName(name); };
    var truthy = new Proxy(function () {}, {
        get: function (target, key) {
            if (key === 'tags') return tags;
            var value = all[key];
            return typeof value === 'function' ? value.bind(all) : value;
        },
        has: function (target, key) { return key in all; },
        apply: function (target, self, args) { return all(args[0]); }
    });
    Object.defineProperty(document, 'all', {get: function () { return truthy; }, configurable: true});
    // What of IE is still missing here (filters, createPopup, behaviors)
    // fails in a script: the student is told once, quietly, rather than
    // left with a button that does nothing.
    window.addEventListener('error', function told() {
        window.removeEventListener('error', told);
        if (!document.body) return;
        var note = document.createElement('div');
        note.setAttribute('data-talverin-note', '');
        note.setAttribute('role', 'note');
        note.style.cssText = 'border:1px dashed #8a8a8a;border-radius:3px;background:#f5f5f5;' +
            'color:#333;font:13px/1.4 sans-serif;padding:6px 10px;margin:4px 0;';
        note.textContent = 'Часть сценариев этой страницы написана для Internet Explorer и здесь ' +
            'не сработала: какая-то кнопка или меню страницы может не работать.';
        document.body.insertBefore(note, document.body.firstChild);
    });
}

function look(text) {
    if (!explorerMode && text && explorerOnly(text)) enterExplorerMode();
}
function lookAtScript(script) {
    if (explorerMode) return;
    var source = script.getAttribute('src');
    if (!source) { look(script.text); return; }
    // A script file of the course is read here before the engine runs it,
    // through the same boundary as every other read of the page.
    var address;
    try { address = new URL(source, document.baseURI); } catch (e) { return; }
    if (address.protocol !== 'file:') return;
    try {
        var request = new XMLHttpRequest();
        request.open('GET', address.href, false);
        request.overrideMimeType('text/plain; charset=' + (script.charset || document.characterSet));
        request.send();
        look(request.responseText);
    } catch (e) {}
}

// The parser hands each script to the observer before it runs it: a
// microtask checkpoint comes first.
var observer = new MutationObserver(function (records) {
    for (var i = 0; i < records.length && !explorerMode; ++i) {
        var nodes = records[i].addedNodes;
        for (var j = 0; j < nodes.length && !explorerMode; ++j) {
            var node = nodes[j];
            if (node.nodeName === 'SCRIPT') lookAtScript(node);
            else if (node.nodeType === 1 && node.firstElementChild)
                node.querySelectorAll('script').forEach(lookAtScript);
        }
    }
    if (explorerMode) observer.disconnect();
});
observer.observe(document, {childList: true, subtree: true});

// Handlers in attributes run on the user's events, after the page is read.
document.addEventListener('DOMContentLoaded', function () {
    if (explorerMode) return;
    var handlers = document.querySelectorAll('[onclick],[onmouseover],[onmouseout],[onload],' +
        '[onmousedown],[onmouseup],[onchange],[onsubmit],[onkeydown],[onkeypress],[ondblclick],' +
        'a[href^="javascript:" i]');
    for (var i = 0; i < handlers.length && !explorerMode; ++i) {
        var attributes = handlers[i].attributes;
        for (var j = 0; j < attributes.length; ++j) {
            var name = attributes[j].name.toLowerCase();
            if (name.indexOf('on') === 0 || name === 'href') look(attributes[j].value);
        }
    }
}, {once: true});
})
