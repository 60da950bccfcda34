// Rewrites text drawn in Windows' symbol fonts as the characters those fonts
// showed; SymbolText.cpp calls it with the fonts' tables and the encodings'
// upper halves.

// Text nodes are rewritten once each: a rewritten bullet (•) is itself a byte
// of windows-1251 that Wingdings draws as something else.
(function (tables) {
'use strict';
var pattern = /symbol|wingdings|webdings/i;
var encoding = (document.characterSet || '').toLowerCase();
var unicodePage = encoding.indexOf('utf-') === 0;
var half = tables.halves[encoding] || tables.halves['windows-1252'] || '';
var done = new WeakSet();
var fontOf = new WeakMap();

function fontNamed(family) {
    var first = (family || '').split(',')[0].trim().replace(/^(["'])(.*)\1$/, '$2');
    return tables.fonts[first.replace(/\s+/g, ' ').toLowerCase()] || null;
}
// Word marks each symbol it inserted with the font it was chosen from,
// whatever font-family says around it.
function wordSymbolFont(element) {
    for (var e = element, depth = 0; e && e.nodeType === 1 && depth < 4; e = e.parentNode, ++depth) {
        var style = e.getAttribute('style');
        if (!style || style.indexOf('mso-') < 0) continue;
        var m = /mso-symbol-font-family\s*:\s*([^;]+)/i.exec(style);
        if (m && /mso-char-type\s*:\s*symbol/i.test(style)) return fontNamed(m[1]);
    }
    return null;
}
function tableFor(element) {
    if (fontOf.has(element)) return fontOf.get(element);
    var table = wordSymbolFont(element);
    if (!table) {
        var style = getComputedStyle(element);
        table = style ? fontNamed(style.fontFamily) : null;
    }
    fontOf.set(element, table);
    return table;
}
function codeOf(c) {
    if (c >= 0xF020 && c <= 0xF0FF) return c - 0xF000;
    if (c < 0x80) return c >= 0x20 ? c : -1;
    var at = c <= 0xFFFF ? half.indexOf(String.fromCharCode(c)) : -1;
    if (at >= 0) return 0x80 + at;
    return unicodePage && c <= 0xFF ? c : -1;
}
function drawn(text, table) {
    var out = '', changed = false;
    for (var ch of text) {
        var code = codeOf(ch.codePointAt(0));
        var shown = code >= 0x20 ? table[code - 0x20] : 0;
        if (shown && shown !== ch.codePointAt(0)) {
            out += String.fromCodePoint(shown);
            changed = true;
        } else {
            out += ch;
        }
    }
    return changed ? out : null;
}
function rewrite(root) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (done.has(node)) continue;
        done.add(node);
        var parent = node.parentElement;
        if (!parent || /^(SCRIPT|STYLE|TEXTAREA|TITLE)$/.test(parent.tagName)) continue;
        if (!/\S/.test(node.data)) continue;
        var table = tableFor(parent);
        if (!table) continue;
        var text = drawn(node.data, table);
        if (text !== null) node.data = text;
    }
}
function styleSheetsName() {
    for (var i = 0; i < document.styleSheets.length; ++i) {
        try {
            var rules = document.styleSheets[i].cssRules;
            for (var j = 0; j < rules.length; ++j) {
                if (pattern.test(rules[j].cssText)) return true;
            }
        } catch (e) {}
    }
    return false;
}
var marked = '[style*="symbol" i],[style*="wingdings" i],[style*="webdings" i],' +
             '[face*="symbol" i],[face*="wingdings" i],[face*="webdings" i]';
function marks(root) {
    return root.nodeType === 1 && (root.matches(marked) || root.querySelector(marked) !== null);
}
var bySheets = styleSheetsName();
if (document.documentElement && (bySheets || marks(document.documentElement)))
    rewrite(document.documentElement);

// Menus and tables a page's script builds later get the same.
var added = [], pending = false;
new MutationObserver(function (records) {
    records.forEach(function (record) {
        record.addedNodes.forEach(function (node) {
            if (node.nodeName === 'STYLE' || node.nodeName === 'LINK') bySheets = true;
            added.push(node);
        });
    });
    if (pending) return;
    pending = true;
    setTimeout(function () {
        pending = false;
        var nodes = added;
        added = [];
        nodes.forEach(function (node) {
            if (!node.isConnected) return;
            if (node.nodeType === 3 && node.parentElement) node = node.parentElement;
            if (bySheets || marks(node) || (node.closest && node.closest(marked)))
                rewrite(node);
        });
    }, 0);
}).observe(document.documentElement, {childList: true, subtree: true});
})
