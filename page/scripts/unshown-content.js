// Puts a note where a course page has what this program cannot show (Flash,
// ActiveX, media of unknown formats, Windows metafiles, VBScript, VML drawings,
// background sounds); UnshownContent.cpp calls it with the program's table of
// file kinds.

// Built with DOM calls and textContent only: file names come from the page.
(function (kinds) {
'use strict';
// From the program's one table of file kinds.
var media = kinds.media, shownHere = kinds.shown, flash = kinds.flash, pictures = kinds.pictures;
var pictureFormats = {};
kinds.metafiles.forEach(function (ending) {
    pictureFormats[ending] = ending.replace(/z$/, 'f').toUpperCase();
});
var flashClass = 'd27cdb6e-ae6d-11cf-96b8-444553540000';
// Windows Media Player and the older ActiveMovie control play a file.
var playerClasses = ['6bf52a52-394a-11d3-b153-00c04f79faa6', '22d6f312-b0f6-11d0-94ab-0080c74c7e95',
    '05589fa1-c356-11ce-bf01-00aa0055595a'];

function absolute(src) {
    try { return new URL(src, document.baseURI).href; } catch (e) { return ''; }
}
function fileName(src) {
    try {
        var path = new URL(src, document.baseURI).pathname;
        return decodeURIComponent(path.substring(path.lastIndexOf('/') + 1));
    } catch (e) { return src; }
}
function suffix(src) {
    var name = fileName(src).toLowerCase();
    var dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.substring(dot + 1);
}
function param(element, names) {
    var params = element.querySelectorAll('param');
    for (var i = 0; i < params.length; ++i) {
        var name = (params[i].getAttribute('name') || '').toLowerCase();
        if (names.indexOf(name) >= 0 && params[i].getAttribute('value'))
            return params[i].getAttribute('value');
    }
    return '';
}
function playable(type) {
    try { return document.createElement('video').canPlayType(type) !== ''; } catch (e) { return false; }
}
function size(value) {
    value = (value || '').trim();
    if (/^\d+$/.test(value)) return value + 'px';
    if (/^\d+(\.\d+)?%$/.test(value)) return value;
    return '';
}

// What the page gives in place of an object it cannot show, where it gives
// something more than the object's own parameters.
function fallback(element) {
    if (element.tagName.toLowerCase() !== 'object') return false;
    for (var node = element.firstChild; node; node = node.nextSibling) {
        if (node.nodeType === Node.TEXT_NODE && node.textContent.trim()) return true;
        if (node.nodeType === Node.ELEMENT_NODE
            && ['param', 'embed', 'object', 'noembed'].indexOf(node.tagName.toLowerCase()) < 0)
            return true;
    }
    return false;
}

function note(element, title, text, src, before) {
    var box = document.createElement('div');
    box.setAttribute('data-talverin-note', '');
    box.setAttribute('role', 'note');
    box.style.cssText = 'display:inline-block;box-sizing:border-box;max-width:100%;' +
        'vertical-align:middle;border:1px dashed #8a8a8a;border-radius:3px;background:#f5f5f5;' +
        'color:#333;font:13px/1.4 sans-serif;padding:8px 10px;margin:2px 0;text-align:left;' +
        'text-indent:0;white-space:normal';
    var width = size(element.getAttribute('width'));
    if (width) box.style.width = width;
    var height = size(element.getAttribute('height'));
    if (height && height.indexOf('%') < 0) box.style.minHeight = height;
    var heading = document.createElement('strong');
    heading.textContent = title;
    box.appendChild(heading);
    box.appendChild(document.createTextNode(' ' + text));
    var address = src ? absolute(src) : '';
    if (address) {
        box.appendChild(document.createElement('br'));
        var link = document.createElement('a');
        link.href = address;
        link.textContent = 'Открыть файл в программе компьютера';
        box.appendChild(link);
    }
    var place = before || element;
    place.parentNode.insertBefore(box, place);
    element.setAttribute('data-talverin-unshown', '');
    if (element.style && !fallback(element)) element.style.setProperty('display', 'none', 'important');
}

function object(element) {
    var tag = element.tagName.toLowerCase();
    var classid = (element.getAttribute('classid') || '').toLowerCase().replace(/^clsid:/, '')
        .replace(/[{}]/g, '');
    var type = (element.getAttribute('type') || '').toLowerCase().split(';')[0].trim();
    var src = tag === 'embed' ? (element.getAttribute('src') || '')
        : (element.getAttribute('data') || param(element, ['movie', 'src', 'url', 'filename', 'fileurl']));
    var ending = src ? suffix(src) : '';
    if (type === 'application/x-shockwave-flash' || classid === flashClass
        || flash.indexOf(ending) >= 0) {
        note(element, 'Flash-ролик' + (src ? ' «' + fileName(src) + '».' : '.'),
            'Эта программа не показывает Flash: его больше не поддерживает ни одна программа ' +
            'просмотра страниц.', src);
        return;
    }
    if (classid && !(playerClasses.indexOf(classid) >= 0 && src)) {
        note(element, 'Элемент ActiveX.', 'Он работал только в Internet Explorer под Windows; ' +
            'эта программа его не показывает.', '');
        return;
    }
    if (!src) return;
    var kind = type || media[ending] || '';
    if (/^(image|text)\//.test(kind) || shownHere.indexOf(ending) >= 0) return;
    var isMedia = /^(video|audio)\//.test(kind) || ending in media || classid;
    if (isMedia && kind && playable(kind)) return;
    if (isMedia) {
        var sound = /^audio\//.test(kind);
        note(element, (sound ? 'Звук' : 'Видео') + ' «' + fileName(src) + '».',
            'Его нельзя воспроизвести на странице: эта программа не знает его формата.', src);
        return;
    }
    note(element, 'Файл «' + fileName(src) + '».', 'Его нельзя показать на странице.', src);
}

function scan() {
    var objects = document.querySelectorAll('object:not([data-talverin-unshown]), ' +
        'embed:not([data-talverin-unshown])');
    for (var i = 0; i < objects.length; ++i) {
        // An object's inner embed is the same thing shown another way.
        if (objects[i].parentElement && objects[i].parentElement.closest('[data-talverin-unshown]'))
            continue;
        object(objects[i]);
    }
    var pictures = document.querySelectorAll('img:not([data-talverin-unshown])');
    for (var j = 0; j < pictures.length; ++j) {
        var src = pictures[j].getAttribute('src') || '';
        var format = pictureFormats[suffix(src)];
        if (format)
            note(pictures[j], 'Рисунок ' + format + ' «' + fileName(src) + '».',
                'Эта программа не показывает рисунки в этом формате Windows.', src);
    }
    var scripts = document.querySelectorAll('script:not([data-talverin-unshown])');
    for (var k = 0; k < scripts.length; ++k) {
        var language = (scripts[k].getAttribute('type') || '') + ' ' +
            (scripts[k].getAttribute('language') || '');
        if (!/vbscript/i.test(language)) continue;
        var inBody = document.body && document.body.contains(scripts[k]);
        if (!document.body) continue;
        if (!document.querySelector('[data-talverin-vbscript]')) {
            var before = inBody ? scripts[k] : document.body.firstChild;
            var holder = scripts[k];
            if (!before) {
                before = document.createTextNode('');
                document.body.appendChild(before);
            }
            note(holder, 'Сценарий VBScript.', 'Часть этой страницы написана на языке VBScript, ' +
                'который работал только в Internet Explorer под Windows; эта программа его не ' +
                'выполняет, поэтому что-то на странице может не работать.', '', before);
            before.previousSibling.setAttribute('data-talverin-vbscript', '');
        }
        scripts[k].setAttribute('data-talverin-unshown', '');
    }
}

// Where a note goes for what the page keeps out of its body: the body's start.
function bodyStart() {
    if (!document.body) return null;
    if (!document.body.firstChild) document.body.appendChild(document.createTextNode(''));
    return document.body.firstChild;
}

// Word's "rely on VML" leaves a drawing only inside a comment for Internet
// Explorer; its picture, where the drawing has one the engine shows, is put
// in the page, and otherwise a note says what is missing.
var vmlSeen = new WeakSet();
function vml() {
    var walker = document.createTreeWalker(document.body || document.documentElement,
                                           NodeFilter.SHOW_COMMENT);
    var comments = [];
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!vmlSeen.has(node) && /^\s*\[if gte vml 1\]/i.test(node.data)) comments.push(node);
    }
    comments.forEach(function (comment) {
        vmlSeen.add(comment);
        var next = comment.nextSibling;
        while (next && next.nodeType === Node.TEXT_NODE && !next.data.trim()) next = next.nextSibling;
        if (next && next.nodeType === Node.COMMENT_NODE && /^\s*\[if !vml\]/i.test(next.data)) return;
        var source = /<v:imagedata\b[^>]*?\ssrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/i
            .exec(comment.data);
        var src = source ? source[1] || source[2] || source[3] || '' : '';
        var place = document.createElement('span');
        comment.parentNode.insertBefore(place, comment.nextSibling);
        if (src && pictures.indexOf(suffix(src)) >= 0) {
            var picture = document.createElement('img');
            picture.src = absolute(src);
            var title = /\bo:title\s*=\s*"([^"]*)"/i.exec(comment.data);
            picture.alt = title && title[1] ? title[1] : 'Рисунок';
            var style = /<v:shape\b[^>]*?\sstyle\s*=\s*'([^']*)'/i.exec(comment.data);
            var width = style && /(?:^|;)\s*width\s*:\s*([\d.]+(?:pt|px|in|cm|mm))/i.exec(style[1]);
            var height = style && /(?:^|;)\s*height\s*:\s*([\d.]+(?:pt|px|in|cm|mm))/i.exec(style[1]);
            if (width) picture.style.width = width[1];
            if (height) picture.style.height = height[1];
            place.appendChild(picture);
            return;
        }
        note(place, 'Рисунок VML' + (src ? ' «' + fileName(src) + '».' : '.'),
            'Рисунок сохранён только в формате VML, который показывал лишь Internet Explorer; ' +
            'эта программа его не показывает.', src);
    });
}

// IE's background sound: nothing plays by itself here.
function sounds() {
    var found = document.querySelectorAll('bgsound:not([data-talverin-unshown])');
    for (var i = 0; i < found.length; ++i) {
        var src = found[i].getAttribute('src') || '';
        var before = document.body && document.body.contains(found[i]) ? found[i] : bodyStart();
        if (!before) continue;
        note(found[i], 'Фоновый звук' + (src ? ' «' + fileName(src) + '».' : '.'),
            'Его включал сам только Internet Explorer; эта программа не играет звуки страниц ' +
            'без спроса.', src, before);
    }
}

if (!document.documentElement) return;
scan();
vml();
sounds();
var pending = false;
new MutationObserver(function () {
    if (pending) return;
    pending = true;
    setTimeout(function () { pending = false; scan(); vml(); sounds(); }, 0);
}).observe(document.documentElement, {childList: true, subtree: true});
})
