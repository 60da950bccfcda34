// Puts back a page's style rules with slashes where Windows backslashes stood
// in their addresses (see StylePaths.h).

(function () {
'use strict';
var address = /url\(\s*(["']?)([^"')]*)\1\s*\)/gi;
function backslashed(css) { return /url\(\s*["']?[^"')]*\\/i.test(css); }
// base: the sheet's own address, against which its relative addresses go
// once its rules stand in the page.
function mended(css, base) {
    return css.replace(address, function (all, quote, path) {
        if (!base && path.indexOf('\\') < 0) return all;
        path = path.replace(/\\/g, '/');
        if (base) { try { path = new URL(path, base).href; } catch (e) {} }
        return 'url(' + quote + path + quote + ')';
    });
}
var read = new WeakSet();
function sheetFile(link) {
    if (read.has(link)) return;
    read.add(link);
    var href = link.href;
    if (!/^file:/i.test(href)) return;
    var request = new XMLHttpRequest();
    request.open('GET', href);
    request.onload = function () {
        var text = request.responseText || '';
        if (!backslashed(text) || !link.isConnected) return;
        var style = document.createElement('style');
        style.setAttribute('data-talverin-style-paths', '');
        if (link.media) style.media = link.media;
        style.textContent = mended(text, href);
        link.after(style);
    };
    request.send();
}
function mend() {
    document.querySelectorAll('style:not([data-talverin-style-paths])').forEach(function (style) {
        if (backslashed(style.textContent)) style.textContent = mended(style.textContent, '');
    });
    document.querySelectorAll('[style*="\\\\"]').forEach(function (element) {
        var css = element.getAttribute('style');
        if (backslashed(css)) element.setAttribute('style', mended(css, ''));
    });
    document.querySelectorAll('link[href]').forEach(function (link) {
        if (/(^|\s)stylesheet(\s|$)/i.test(link.rel)) sheetFile(link);
    });
}
if (document.documentElement) mend();
})()
