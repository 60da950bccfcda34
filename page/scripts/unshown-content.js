// Puts a note where a course page has what this program cannot show (Flash,
// ActiveX, media of unknown formats, Windows metafiles, VBScript, encoded
// scripts, VML drawings, background sounds); UnshownContent.cpp calls it with
// the program's table of file kinds.

// Built with DOM calls and textContent only: file names come from the page.
(function (kinds) {
'use strict';
// From the program's tables of file kinds and of embedded kinds.
var media = kinds.media, shownHere = kinds.shown, flash = kinds.flash, pictures = kinds.pictures;
var programs = kinds.programs;
var pictureFormats = {};
kinds.metafiles.forEach(function (ending) {
    pictureFormats[ending] = ending.replace(/z$/, 'f').toUpperCase();
});
var flashClass = kinds.flashClass;
// Windows Media Player and the older ActiveMovie control play a file.
var playerClasses = kinds.playerClasses;
// Every note says which row of the table it stands for.
function kindOf(name) {
    if (kinds.rows.indexOf(name) < 0) throw new Error('no such embedded kind: ' + name);
    return name;
}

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

function note(kind, element, title, text, src, before) {
    var box = document.createElement('div');
    box.setAttribute('data-talverin-note', '');
    box.setAttribute('data-talverin-kind', kindOf(kind));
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
        note('flash', element, 'Flash-ролик' + (src ? ' «' + fileName(src) + '».' : '.'),
            'Эта программа не показывает Flash: его больше не поддерживает ни одна программа ' +
            'просмотра страниц.', src);
        return;
    }
    if (/^java:/.test(classid)) {
        note('applet', element, 'Апплет Java.', 'Апплеты Java больше не показывает ни одна ' +
            'программа просмотра страниц.', '');
        return;
    }
    if (classid && !(playerClasses.indexOf(classid) >= 0 && src)) {
        note('activex', element, 'Элемент ActiveX.', 'Он работал только в Internet Explorer под Windows; ' +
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
        note('media', element, (sound ? 'Звук' : 'Видео') + ' «' + fileName(src) + '».',
            'Его нельзя воспроизвести на странице: эта программа не знает его формата.', src);
        return;
    }
    if (programs.indexOf(ending) >= 0) {
        note('embedded-program', element, 'Программа «' + fileName(src) + '».',
            'Эта программа не показывает и не запускает на странице другие программы.', '');
        return;
    }
    note('embedded-file', element, 'Файл «' + fileName(src) + '».', 'Его нельзя показать на странице.',
        src);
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
    var applets = document.querySelectorAll('applet:not([data-talverin-unshown])');
    for (var a = 0; a < applets.length; ++a)
        note('applet', applets[a], 'Апплет Java' + (applets[a].getAttribute('code')
            ? ' «' + applets[a].getAttribute('code') + '».' : '.'),
        'Апплеты Java больше не показывает ни одна программа просмотра страниц.', '');
    var videos = document.querySelectorAll('img[dynsrc]:not([data-talverin-unshown])');
    for (var v = 0; v < videos.length; ++v) {
        var clip = videos[v].getAttribute('dynsrc');
        note('dynsrc', videos[v], 'Видео «' + fileName(clip) + '».', 'Так, в картинке, видео ' +
            'показывал только Internet Explorer; эта программа его не воспроизводит.', clip,
        videos[v]);
        if (videos[v].getAttribute('src')) videos[v].style.removeProperty('display');
    }
    var pictures = document.querySelectorAll('img:not([data-talverin-unshown])');
    for (var j = 0; j < pictures.length; ++j) {
        var src = pictures[j].getAttribute('src') || '';
        var format = pictureFormats[suffix(src)];
        if (format)
            note('metafile', pictures[j], 'Рисунок ' + format + ' «' + fileName(src) + '».',
                'Эта программа не показывает рисунки в этом формате Windows.', src);
    }
    var scripts = document.querySelectorAll('script:not([data-talverin-unshown])');
    for (var k = 0; k < scripts.length; ++k) {
        var language = (scripts[k].getAttribute('type') || '') + ' ' +
            (scripts[k].getAttribute('language') || '');
        if (/vbscript/i.test(language))
            unrunScript(scripts[k], 'vbscript', 'Сценарий VBScript.', 'Часть этой страницы написана ' +
                'на языке VBScript, который работал только в Internet Explorer под Windows; эта ' +
                'программа его не выполняет, поэтому что-то на странице может не работать.');
        else if (/jscript\.encode/i.test(language))
            unrunScript(scripts[k], 'encoded-script', 'Зашифрованный сценарий.', 'Часть этой страницы — ' +
                'сценарий, зашифрованный для Internet Explorer (JScript.Encode); прочитать его не ' +
                'может ни одна другая программа, поэтому что-то на странице может не работать.');
    }
}

// One note a page for each kind of script that does not run, where the first
// such script is, or at the body's start for one in the head.
function unrunScript(script, kind, title, text) {
    script.setAttribute('data-talverin-unshown', '');
    if (!document.body || document.querySelector('[data-talverin-script="' + kind + '"]')) return;
    var before = document.body.contains(script) ? script : document.body.firstChild;
    if (!before) {
        before = document.createTextNode('');
        document.body.appendChild(before);
    }
    note(kind, script, title, text, '', before);
    before.previousSibling.setAttribute('data-talverin-script', kind);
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
        note('vml', place, 'Рисунок VML' + (src ? ' «' + fileName(src) + '».' : '.'),
            'Рисунок сохранён только в формате VML, который показывал лишь Internet Explorer; ' +
            'эта программа его не показывает.', src);
    });
}

// VML written as elements, outside Word's comments: IE drew it, and here the
// picture it names is shown, or a note says what is missing. A shape whose
// text or picture the page also gives in HTML (an element naming it in
// v:shape or v:shapes, as slide shows saved as web pages do) is left to that.
var drawingTags = ['shape', 'rect', 'roundrect', 'oval', 'line', 'polyline', 'curve', 'arc', 'image',
    'group'];
function vmlStyleLength(style, name) {
    var match = new RegExp('(?:^|;)\\s*' + name + '\\s*:\\s*([\\d.]+(?:pt|px|in|cm|mm))', 'i').exec(style || '');
    return match ? match[1] : '';
}
function bareVml() {
    var standIns = {};
    document.querySelectorAll('[v\\:shape], [v\\:shapes]').forEach(function (element) {
        ((element.getAttribute('v:shape') || '') + ',' + (element.getAttribute('v:shapes') || ''))
            .split(',').forEach(function (id) { if (id.trim()) standIns[id.trim()] = true; });
    });
    function isDrawing(element) {
        var name = element.tagName.toLowerCase();
        return name.indexOf('v:') === 0 && drawingTags.indexOf(name.substring(2)) >= 0;
    }
    function hasStandIn(element) {
        if (element.id && standIns[element.id]) return true;
        var inner = element.querySelectorAll('[id]');
        for (var i = 0; i < inner.length; ++i) if (standIns[inner[i].id]) return true;
        return false;
    }
    drawingTags.forEach(function (tag) {
        var found = Array.prototype.slice.call(document.getElementsByTagName('v:' + tag));
        found.forEach(function (element) {
            if (element.hasAttribute('data-talverin-unshown') || element.closest('[data-talverin-unshown]'))
                return;
            for (var up = element.parentElement; up; up = up.parentElement) if (isDrawing(up)) return;
            if (hasStandIn(element)) return;
            var image = element.tagName.toLowerCase() === 'v:image' ? element
                : element.getElementsByTagName('v:imagedata')[0] || element.getElementsByTagName('v:image')[0];
            var src = image ? image.getAttribute('src') || '' : '';
            if (src && pictures.indexOf(suffix(src)) >= 0) {
                var picture = document.createElement('img');
                picture.src = absolute(src);
                picture.alt = image.getAttribute('o:title') || element.getAttribute('alt') || 'Рисунок';
                var style = element.getAttribute('style');
                var width = vmlStyleLength(style, 'width'), height = vmlStyleLength(style, 'height');
                if (width) picture.style.width = width;
                if (height) picture.style.height = height;
                element.parentNode.insertBefore(picture, element);
                element.setAttribute('data-talverin-unshown', '');
                element.style.setProperty('display', 'none', 'important');
                return;
            }
            note('vml', element, 'Рисунок VML' + (src ? ' «' + fileName(src) + '».' : '.'),
                'Рисунок записан в формате VML, который показывал лишь Internet Explorer; ' +
                'эта программа его не показывает.', src);
        });
    });
}

// IE's background sound: nothing plays by itself here.
function sounds() {
    var found = document.querySelectorAll('bgsound:not([data-talverin-unshown])');
    for (var i = 0; i < found.length; ++i) {
        var src = found[i].getAttribute('src') || '';
        var before = document.body && document.body.contains(found[i]) ? found[i] : bodyStart();
        if (!before) continue;
        note('bgsound', found[i], 'Фоновый звук' + (src ? ' «' + fileName(src) + '».' : '.'),
            'Его включал сам только Internet Explorer; эта программа не играет звуки страниц ' +
            'без спроса.', src, before);
    }
}

if (!document.documentElement) return;
scan();
vml();
bareVml();
sounds();
var pending = false;
new MutationObserver(function () {
    if (pending) return;
    pending = true;
    setTimeout(function () { pending = false; scan(); vml(); bareVml(); sounds(); }, 0);
}).observe(document.documentElement, {childList: true, subtree: true});
})
