// Gives pages written for Internet Explorer alone its ways; IeCompatibility.cpp
// calls it with the scheme of showModalDialog's requests and the patterns that
// tell such a page's scripts (model/ExplorerScripts).

// The page's own scripts may replace XMLHttpRequest and JSON; the ones taken
// here, before any of them runs, are those used.
(function (scheme, patterns) {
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

// Written for Internet Explorer alone: its ways or a test for it, and none of
// the standard ways.
var ownWays = new RegExp(patterns.own), standardWays = new RegExp(patterns.standard);
var browserTest = new RegExp(patterns.browserTest), ownLanguage = new RegExp(patterns.ownLanguage, 'i');
var ownEvents = new RegExp(patterns.ownEvents), otherEvents = new RegExp(patterns.otherEvents);
var otherBrowsers = new RegExp(patterns.otherBrowsers);
function explorerOnly(text, language) {
    if (language && ownLanguage.test(language) && ownEvents.test(text) && !otherEvents.test(text))
        return true;
    if (standardWays.test(text)) return false;
    return ownWays.test(text) || (browserTest.test(text) && !otherBrowsers.test(text));
}

// What IE's scripts read of an element's inline style as numbers: pixel* in
// pixels, pos* in the unit the style gives.
var toPixels = {px: 1, pt: 96 / 72, pc: 16, in: 96, cm: 96 / 2.54, mm: 96 / 25.4};
function defineStyleNumbers() {
    var proto = CSSStyleDeclaration.prototype;
    ['Left', 'Top', 'Width', 'Height'].forEach(function (side) {
        var property = side.toLowerCase();
        if (!('pixel' + side in proto)) {
            Object.defineProperty(proto, 'pixel' + side, {configurable: true,
                get: function () {
                    var value = /^\s*(-?[\d.]+)\s*([a-z]*)/i.exec(this.getPropertyValue(property));
                    if (!value) return 0;
                    return Math.round(parseFloat(value[1]) * (toPixels[(value[2] || 'px').toLowerCase()] || 0));
                },
                set: function (value) { this.setProperty(property, Math.round(Number(value) || 0) + 'px'); }});
        }
        if (!('pos' + side in proto)) {
            Object.defineProperty(proto, 'pos' + side, {configurable: true,
                get: function () { return parseFloat(this.getPropertyValue(property)) || 0; },
                set: function (value) {
                    var unit = /[a-z%]+\s*$/i.exec(this.getPropertyValue(property));
                    this.setProperty(property, (Number(value) || 0) + (unit ? unit[0].trim() : 'px'));
                }});
        }
    });
}

// IE's collections pick their elements of one tag with tags(); the list they
// give answers item() as theirs did.
function tagsOf(list, name) {
    var tag = String(name).toUpperCase();
    var found = Array.prototype.filter.call(list, function (element) {
        return element.tagName && element.tagName.toUpperCase() === tag;
    });
    found.item = function (index) { return found[index] || null; };
    return found;
}

// The navigator a page written for IE alone tested for: IE 6's names. The
// platform stays this computer's, so what a script of Windows would do with
// the system (animations, ActiveX) is not tried, and the requests the engine
// sends keep the engine's own name.
function explorerNavigator() {
    var names = {appName: 'Microsoft Internet Explorer',
        appVersion: '4.0 (compatible; MSIE 6.0; Windows NT 5.1)',
        userAgent: 'Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)'};
    Object.keys(names).forEach(function (key) {
        try {
            Object.defineProperty(navigator, key, {get: function () { return names[key]; }, configurable: true});
        } catch (e) {}
    });
}

// Two ways IE laid out pages that the standard does not: an inline element
// given a width or height was a box of that size on its line (a span
// holding a centred block, a tab of a slide's text), and an absolutely placed
// element whose top the page does not give stayed on the line it stood in
// (the standard puts a block one below that line). The slide bar of slide
// shows saved as web pages has both, and one line high would lose its next
// button. An inline-block is placed on the line, and one placed absolutely
// is a block all the same.
function setInStyleSheets(element, property) {
    for (var i = 0; i < document.styleSheets.length; ++i) {
        var rules;
        try { rules = document.styleSheets[i].cssRules; } catch (e) { continue; }
        for (var j = 0; j < rules.length; ++j) {
            var rule = rules[j];
            try {
                if (rule.style && rule.style.getPropertyValue(property) && element.matches(rule.selectorText))
                    return true;
            } catch (e) {}
        }
    }
    return false;
}
// By their tags, not by asking the engine for the style of each: a page of
// thousands of elements is laid out once, not once more for this.
var inlineTags = /^(span|a|font|b|i|u|s|em|strong|small|big|sub|sup|label|nobr|abbr|cite|code|q|tt)$/i;
function inline(node) {
    return node.nodeType === Node.TEXT_NODE
        || (node.nodeType === Node.ELEMENT_NODE && inlineTags.test(node.tagName) && !node.style.display);
}
function onTheLine(element) {
    if (element.style.top || element.style.bottom) return false;
    var before = element.previousSibling;
    while (before && before.nodeType === Node.TEXT_NODE && !before.data.trim()) before = before.previousSibling;
    if (!before || !inline(before)) return false;
    return !setInStyleSheets(element, 'top') && !setInStyleSheets(element, 'bottom');
}
// What the page's styles place absolutely, inline or by a rule.
function absolutelyPlaced() {
    var found = new Set();
    document.body.querySelectorAll('[style*="absolute" i]').forEach(function (element) {
        if (element.style.position === 'absolute') found.add(element);
    });
    for (var i = 0; i < document.styleSheets.length; ++i) {
        var rules;
        try { rules = document.styleSheets[i].cssRules; } catch (e) { continue; }
        for (var j = 0; j < rules.length; ++j) {
            if (!rules[j].style || rules[j].style.getPropertyValue('position') !== 'absolute') continue;
            try {
                document.body.querySelectorAll(rules[j].selectorText).forEach(function (element) {
                    if (!element.style.position) found.add(element);
                });
            } catch (e) {}
        }
    }
    return found;
}
function layOutAsExplorer() {
    if (!document.body) return;
    var boxes = [];
    document.body.querySelectorAll('[style]').forEach(function (element) {
        if (inline(element) && (element.style.width || element.style.height)
            && element.style.position !== 'absolute')
            boxes.push(element);
    });
    absolutelyPlaced().forEach(function (element) {
        if (onTheLine(element)) boxes.push(element);
    });
    boxes.forEach(function (element) { element.style.display = 'inline-block'; });
}

// <script for=... event=...>: IE ran its text as the handler of that event of
// that element, where a top-level return leaves the handler.
function eventScript(script) {
    var target = script.getAttribute('for').trim();
    var name = script.getAttribute('event').replace(/\(.*$/, '').trim().replace(/^on/i, '').toLowerCase();
    script.setAttribute('type', 'text/x-explorer-event');
    var handler;
    try {
        handler = new Function(script.text);
    } catch (e) {
        setTimeout(function () { throw e; }, 0);
        return;
    }
    function attach() {
        var lower = target.toLowerCase();
        var element = lower === 'window' ? window : lower === 'document' ? document : document.getElementById(target);
        if (!element) return;
        element.addEventListener(name, function (event) {
            if (handler.call(element, event) === false) event.preventDefault();
        }, false);
    }
    if (target.toLowerCase() === 'window' || document.readyState !== 'loading') attach();
    else document.addEventListener('DOMContentLoaded', attach, {once: true});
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
    explorerNavigator();
    defineStyleNumbers();
    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', layOutAsExplorer, {once: true});
    else
        layOutAsExplorer();
    if (!('tags' in HTMLCollection.prototype)) {
        Object.defineProperty(HTMLCollection.prototype, 'tags', {configurable: true, writable: true,
            value: function (name) { return tagsOf(this, name); }});
    }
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

function look(text, language) {
    if (!explorerMode && text && explorerOnly(text, language)) enterExplorerMode();
}
function lookAtScript(script) {
    if (explorerMode) {
        // VBScript and encoded scripts stay what they are: unread.
        if (script.hasAttribute('for') && script.hasAttribute('event') && !script.hasAttribute('src')
            && !/vbs|encode/i.test((script.getAttribute('language') || '') + (script.getAttribute('type') || '')))
            eventScript(script);
        return;
    }
    var language = script.hasAttribute('language') ? script.getAttribute('language')
        : script.getAttribute('type') || '';
    var source = script.getAttribute('src');
    if (!source) { look(script.text, language); return; }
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
        look(request.responseText, language);
    } catch (e) {}
}

// The parser hands each script to the observer before it runs it: a
// microtask checkpoint comes first. Once the page is IE's, its handlers
// written as scripts for an event are still to come.
var observer = new MutationObserver(function (records) {
    for (var i = 0; i < records.length; ++i) {
        var nodes = records[i].addedNodes;
        for (var j = 0; j < nodes.length; ++j) {
            var node = nodes[j];
            if (node.nodeName === 'SCRIPT') lookAtScript(node);
            else if (node.nodeType === 1 && node.firstElementChild)
                node.querySelectorAll('script').forEach(lookAtScript);
        }
    }
    if (explorerMode && document.readyState !== 'loading') observer.disconnect();
});
observer.observe(document, {childList: true, subtree: true});
document.addEventListener('DOMContentLoaded', function () {
    if (explorerMode) observer.disconnect();
}, {once: true});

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
