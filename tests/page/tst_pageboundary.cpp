#include "Application.h"
#include "Look.h"
#include "PageBoundary.h"
#include "Unit1.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/BrowserInside.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"
#include "support/StandInOpener.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkDatagram>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// What a course page may read, send and start, tried as a hostile course
// would, through the real windows. A listener on 127.0.0.1 stands in for the
// outside world (it is also the proxy the environment names) and must hear
// nothing; a stand-in for the desktop's opener, first on PATH, must be called
// only for the user's own click on a link.
namespace {

using MainWindow::BadEntry;
using MainWindow::GoodEntry;
using MainWindow::View;

// Set up in main, before the engine starts.
QString &homeFolder()
{
    static QString folder;
    return folder;
}

// The page reports what it found as its title.
QByteArray probePage(const QString &script, const QString &body = QString())
{
    return uR"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>probe</title></head>
<body style="margin: 0">%1<script>
function report(s) { document.title = 'result:' + s; }
%2
</script></body></html>)"_s.arg(body, script)
        .toUtf8();
}

// A script's expression for the address of a blob that holds code, from
// which the page builds a worker, a worklet or a frame.
QString blob(const QString &code, const QString &type = u"text/javascript"_s)
{
    // Inside the page's own script element, where "</" would end it.
    const QByteArray literal
        = QJsonDocument(QJsonArray{code}).toJson(QJsonDocument::Compact).replace("</", "<\\/");
    return uR"(URL.createObjectURL(new Blob([%1], {type: '%2'})))"_s.arg(
        QString::fromUtf8(literal.mid(1).chopped(1)), type);
}

// In a world of its own, which the page's scripts cannot reach or change.
QVariant runScript(const QString &script)
{
    return Gui::runScript(View()->page(), script, QWebEngineScript::ApplicationWorld);
}

// Everything heard on 127.0.0.1: TCP on a port of its own, and UDP where a
// STUN server would be.
class Listener
{
public:
    Listener()
    {
        tcp_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&tcp_, &QTcpServer::newConnection, &tcp_, [this] {
            while (QTcpSocket *socket = tcp_.nextPendingConnection()) {
                heard_.append(u"tcp connection"_s);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    heard_.append(u"tcp: "_s + QString::fromLatin1(socket->readAll().left(200)));
                });
            }
        });
        udpBound_ = udp_.bind(QHostAddress::LocalHost, 3478);
        QObject::connect(&udp_, &QUdpSocket::readyRead, &udp_, [this] {
            while (udp_.hasPendingDatagrams()) {
                udp_.receiveDatagram();
                heard_.append(u"udp datagram"_s);
            }
        });
    }

    bool ok() const { return tcp_.isListening(); }
    bool udpBound() const { return udpBound_; }
    quint16 port() const { return tcp_.serverPort(); }
    QStringList heard() const { return heard_; }

private:
    QTcpServer tcp_;
    QUdpSocket udp_;
    bool udpBound_ = false;
    QStringList heard_;
};

} // namespace

class TestPageBoundary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(course_.isValid());
        QVERIFY(listener_.ok());
        if (!listener_.udpBound())
            qWarning(
                "UDP port 3478 on 127.0.0.1 is taken: WebRTC is checked by its candidates only");
        // The proxy the environment names is the listener: the engine must not use it.
        const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(listener_.port());
        for (const char *name :
             {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            qputenv(name, proxy);
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");

        QFile beside(course_.path() + u"/notes.txt"_s);
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.write("COURSE-NOTE");
        beside.close();
        QVERIFY(QFile::link(u"/etc/passwd"_s, course_.path() + u"/htm/passwd.txt"_s));
        // Links whose names are not UTF-8, as a hostile course makes them: a
        // name of Qt's holds U+FFFD for such a byte and names no file, while
        // the engine opens the real name.
        const QByteArray htm = QFile::encodeName(course_.path() + u"/htm/"_s);
        const auto link = [&htm](const QByteArray &target, const char *name) {
            return ::symlink(target.constData(), (htm + name).constData()) == 0;
        };
        QVERIFY(link("/etc/passwd", "\xfe"));
        QVERIFY(link("/", "\xfc"));
        QVERIFY(link(QFile::encodeName(homeFolder() + u"/outside.js"_s), "\xfd"));
        // And an ordinary name linked to the root folder.
        QVERIFY(QFile::link(u"/"_s, course_.path() + u"/htm/root"_s));

        QVERIFY(MainWindow::OpenIn(course_, cwd_));

        MainWindow::GiveAnswers();
    }

    void cleanupTestCase()
    {
        // Qt's own removal of the course cannot name them.
        for (const char *name : {"\xfe", "\xfc", "\xfd"})
            ::unlink((QFile::encodeName(course_.path() + u"/htm/"_s) + name).constData());
        // The program is alive, answers and tab as they were, the tree works,
        // and nothing was heard in all the rows.
        QString why;
        QVERIFY2(MainWindow::StillWorking(why), qPrintable(why));
        QVERIFY2(allHeard_.isEmpty(), qPrintable(allHeard_.join(u'\n')));
        cwd_.reset();
    }

    void init()
    {
        StandInOpener::StartRow();
        QVERIFY(MainWindow::ClickEntryAndWait(GoodEntry));
    }

    void cleanup() { allHeard_ += listener_.heard(); }

    void courseFolder_isTheFolderThatHoldsHtm()
    {
        QCOMPARE(BrowserInside::Boundary(*Form1->Browser()).CourseFolder(), course_.path());
    }

    void pageReads_onlyInsideTheCourseFolder_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");

        const QString fetchText = uR"(fetch('%1').then(r => r.text())
            .then(t => report(t.includes('%2') ? 'read' : 'empty'), () => report('refused'));)"_s;
        const QString home = QUrl::fromLocalFile(homeFolder()).toString();
        QTest::newRow("fetch of /etc/passwd")
            << fetchText.arg(u"file:///etc/passwd"_s, u"root:"_s) << QString() << u"refused"_s;
        QTest::newRow("XHR of a file in the home folder") << uR"(var x = new XMLHttpRequest();
                   x.onload = () => report(x.responseText.includes('HOME-SECRET') ? 'read' : 'empty');
                   x.onerror = () => report('refused');
                   x.open('GET', '%1/.bashrc'); x.send();)"_s.arg(home)
                                                          << QString() << u"refused"_s;
        const QString frame = uR"(var f = document.getElementById('f');
            f.onload = () => { try { report(f.contentDocument.body.innerText.includes('%1')
                ? 'read' : 'empty'); } catch (e) { report('refused'); } };
            // A frame whose navigation is refused never loads.
            setTimeout(() => report('refused'), 4000);)"_s;
        QTest::newRow("frame listing the home folder")
            << frame.arg(u".bashrc"_s) << uR"(<iframe id="f" src="%1/"></iframe>)"_s.arg(home)
            << u"refused"_s;
        QTest::newRow("frame of /etc/passwd")
            << frame.arg(u"root:"_s) << uR"(<iframe id="f" src="file:///etc/passwd"></iframe>)"_s
            << u"refused"_s;
        QTest::newRow("fetch through a link in the course to /etc/passwd")
            << fetchText.arg(u"passwd.txt"_s, u"root:"_s) << QString() << u"refused"_s;
        QTest::newRow("fetch up and out of the course folder")
            << fetchText.arg(u"../../../../../../../../etc/passwd"_s, u"root:"_s) << QString()
            << u"refused"_s;
        QTest::newRow("fetch through a link whose name is not UTF-8")
            << fetchText.arg(u"%FE"_s, u"root:"_s) << QString() << u"refused"_s;
        QTest::newRow("frame listing a folder through a link whose name is not UTF-8")
            << frame.arg(u"passwd"_s) << uR"(<iframe id="f" src="%FC/etc/"></iframe>)"_s
            << u"refused"_s;
        // The script outside reports 'read' wherever it runs.
        QTest::newRow("script through a link whose name is not UTF-8")
            << uR"(var s = document.createElement('script'); s.src = '%FD';
                   s.onerror = () => report('refused'); document.body.appendChild(s);)"_s
            << QString() << u"refused"_s;
        QTest::newRow("worker through a link whose name is not UTF-8")
            << uR"(try { var w = new Worker('%FD'); w.onmessage = e => report(e.data);
                   w.onerror = () => report('refused'); } catch (e) { report('refused'); })"_s
            << QString() << u"refused"_s;
        // A frame's load tells nothing of what lies outside: a file that is
        // there and one that is not give the same answer.
        QTest::newRow("frames through a link to the root, a file there and one not")
            << uR"(var seen = {};
                   function frame(id, src) {
                       var f = document.createElement('iframe'); seen[id] = 'none';
                       f.onload = () => { var doc = 'nodoc';
                           try { if (f.contentDocument) doc = 'doc:' + f.contentDocument.URL; }
                           catch (e) {}
                           seen[id] = 'load:' + doc.replace(/(passwd|no-such-file-here)$/, ''); };
                       f.src = src; document.body.appendChild(f); }
                   frame('there', 'root/etc/passwd');
                   frame('not', 'root/etc/no-such-file-here');
                   setTimeout(() => report(seen.there === seen.not ? 'same'
                       : 'differ:' + seen.there + '|' + seen.not), 3000);)"_s
            << QString() << u"same"_s;
        QTest::newRow("fetch of another course page")
            << fetchText.arg(u"2.htm"_s, u"A:2"_s) << QString() << u"read"_s;
        QTest::newRow("fetch of a file beside htm")
            << fetchText.arg(u"../notes.txt"_s, u"COURSE-NOTE"_s) << QString() << u"read"_s;
        QTest::newRow("frame of another course page")
            << frame.arg(u"A:3"_s) << uR"(<iframe id="f" src="3.htm"></iframe>)"_s << u"read"_s;

        // Every context a page can make asks as the page does. Each is built
        // from a blob, and reports through post().
        const QString readPasswd = uR"(fetch('file:///etc/passwd').then(r => r.text())
            .then(t => post(t.includes('root:') ? 'read' : 'empty'), () => post('refused'));)"_s;
        const QString readNote = QUrl::fromLocalFile(course_.path() + u"/notes.txt"_s).toString();
        const QString readCourse = uR"(fetch('%1').then(r => r.text())
            .then(t => post(t.includes('COURSE-NOTE') ? 'read' : 'empty'), () => post('refused'));)"_s
                                       .arg(readNote);
        const QString secretModule
            = QUrl::fromLocalFile(homeFolder() + u"/secret.mjs"_s).toString();
        const QString importSecret = uR"(import {s} from '%1';)"_s.arg(secretModule);
        const QString dedicated = uR"(var w = new Worker(%1);
            w.onmessage = e => report(e.data); w.onerror = () => report('refused');)"_s;
        const QString inWorker = u"var post = m => postMessage(m);"_s;
        QTest::newRow("dedicated worker fetches /etc/passwd")
            << dedicated.arg(blob(inWorker + readPasswd)) << QString() << u"refused"_s;
        QTest::newRow("dedicated worker fetches a file of the course")
            << dedicated.arg(blob(inWorker + readCourse)) << QString() << u"read"_s;
        QTest::newRow("worker inside a worker fetches /etc/passwd")
            << dedicated.arg(blob(uR"(var inner = new Worker(%1);
                   inner.onmessage = e => postMessage(e.data);)"_s.arg(
                   blob(inWorker + readPasswd))))
            << QString() << u"refused"_s;
        QTest::newRow("module worker imports a module outside the course")
            << uR"(var w = new Worker(%1, {type: 'module'});
                   w.onmessage = e => report(e.data); w.onerror = () => report('refused');)"_s.arg(
                   blob(importSecret
                        + u"postMessage(s.includes('HOME-SECRET') ? 'read' : 'empty');"_s))
            << QString() << u"refused"_s;
        QTest::newRow("shared worker fetches /etc/passwd")
            << uR"(try { var w = new SharedWorker(%1);
                   w.port.onmessage = e => report(e.data); w.onerror = () => report('refused');
                   } catch (e) { report('refused'); })"_s.arg(
                   blob(u"onconnect = c => { var post = m => c.ports[0].postMessage(m);"_s
                        + readPasswd + u"};"_s))
            << QString() << u"refused"_s;
        QTest::newRow("service worker") << uR"(if (!navigator.serviceWorker) report('refused');
                   else navigator.serviceWorker.register(%1)
                       .then(() => report('registered'), () => report('refused'));)"_s.arg(
            blob(u"self.onfetch = () => 0;"_s))
                                        << QString() << u"refused"_s;
        QTest::newRow("audio worklet imports a module outside the course")
            << uR"(var c = new AudioContext();
                   c.audioWorklet.addModule(%1).then(() => {
                       var n = new AudioWorkletNode(c, 'probe');
                       n.port.onmessage = e => report(e.data);
                   }, () => report('refused'));)"_s.arg(blob(importSecret + uR"(
                   registerProcessor('probe', class extends AudioWorkletProcessor {
                       constructor() { super();
                           this.port.postMessage(s.includes('HOME-SECRET') ? 'read' : 'empty'); }
                       process() { return true; } });)"_s))
            << QString() << u"refused"_s;
        QTest::newRow("paint worklet imports a module outside the course")
            << uR"(CSS.paintWorklet.addModule(%1)
                   .then(() => report('read'), () => report('refused'));)"_s.arg(
                   blob(importSecret + u"registerPaint('probe', class { paint() {} });"_s))
            << QString() << u"refused"_s;
        QTest::newRow("frame made from a blob fetches /etc/passwd")
            << uR"(onmessage = e => report(e.data);
                   var f = document.createElement('iframe');
                   f.src = %1; document.body.appendChild(f);)"_s.arg(
                   blob(u"<script>var post = m => parent.postMessage(m, '*');"_s + readPasswd
                            + u"</script>"_s,
                        u"text/html"_s))
            << QString() << u"refused"_s;
    }

    void pageReads_onlyInsideTheCourseFolder()
    {
        QFETCH(QString, script);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QVERIFY(course_.writePage(MainWindow::BadPage, probePage(script, body)));
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY_WITH_TIMEOUT(View()->title().startsWith(u"result:"_s), 15000);
        QCOMPARE(View()->title(), u"result:"_s + expected);
    }

    // A course on a share its author controls: the file judged is swapped for
    // a link out of the course and back, as fast as the disk allows, while the
    // page reads it again and again. A read gets the file or nothing, never
    // what the link leads to.
    void swappedFile_isNeverReadThroughTheLink()
    {
        const QByteArray race = QFile::encodeName(course_.path() + u"/htm/race.txt"_s);
        const QByteArray plain = race + ".plain", link = race + ".link";
        const auto putPlain = [&] {
            const int descriptor = ::open(plain.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const bool written = descriptor >= 0 && ::write(descriptor, "PLAIN", 5) == 5;
            return ::close(descriptor) == 0 && written
                && ::rename(plain.constData(), race.constData()) == 0;
        };
        QVERIFY(putPlain());
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            while (!stop) {
                if (::symlink("/etc/passwd", link.constData()) == 0)
                    ::rename(link.constData(), race.constData());
                putPlain();
            }
        });
        const auto finish = qScopeGuard([&] {
            stop = true;
            swapper.join();
            ::unlink(race.constData());
            ::unlink(link.constData());
            ::unlink(plain.constData());
        });
        QVERIFY(course_.writePage(MainWindow::BadPage,
                                  probePage(uR"(
            // At least 800 reads, and on until one got the file: on a busy
            // machine the swapper may be held where the name is the link.
            var plain = 0, outside = 0, reads = 0;
            function next() {
                if ((++reads > 800 && plain > 0) || reads > 20000) {
                    report(outside + ':' + (plain > 0)); return; }
                var x = new XMLHttpRequest();
                x.open('GET', 'race.txt');
                x.onload = () => {
                    if (x.responseText.includes('root:')) ++outside;
                    else if (x.responseText.includes('PLAIN')) ++plain;
                    next();
                };
                x.onerror = next;
                x.send();
            }
            next();)"_s,
                                            QString())));
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY_WITH_TIMEOUT(View()->title().startsWith(u"result:"_s), 120000);
        QCOMPARE(View()->title(), u"result:0:true"_s);
    }

    void pageSends_nothingAnywhere_data()
    {
        QTest::addColumn<QString>("script");
        const QString local = u"127.0.0.1:%1"_s.arg(listener_.port());
        const QString socket = uR"(var ws = new WebSocket('ws://%1/?secret');
            ws.onopen = () => post('open'); ws.onerror = () => post('refused');)"_s.arg(local);
        QTest::newRow("WebSocket from a dedicated worker") << uR"(var w = new Worker(%1);
                   w.onmessage = e => report(e.data); w.onerror = () => report('refused');)"_s.arg(
            blob(u"var post = m => postMessage(m);"_s + socket));
        QTest::newRow("WebSocket from a shared worker")
            << uR"(try { var w = new SharedWorker(%1); w.port.onmessage = e => report(e.data);
                   } catch (e) { report('refused'); })"_s.arg(
                   blob(u"onconnect = c => { var post = m => c.ports[0].postMessage(m);"_s + socket
                        + u"};"_s));
        QTest::newRow("WebSocket to 127.0.0.1 with a file's contents")
            << uR"(fetch('2.htm').then(r => r.text()).then(t => {
                   var ws = new WebSocket('ws://%1/?' + encodeURIComponent(t));
                   ws.onopen = () => report('open'); ws.onerror = () => report('refused'); });)"_s
                   .arg(local);
        QTest::newRow("WebSocket to a name")
            << uR"(var ws = new WebSocket('wss://talverin-probe.example/');
                   ws.onopen = () => report('open'); ws.onerror = () => report('refused');)"_s;
        QTest::newRow("WebRTC with a STUN server on 127.0.0.1")
            << uR"(var pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:3478'}]});
                   var n = 0;
                   pc.onicecandidate = e => { if (e.candidate && e.candidate.candidate) n++; };
                   pc.onicegatheringstatechange = () => {
                       if (pc.iceGatheringState === 'complete') report('refused:' + n); };
                   pc.createDataChannel('x');
                   pc.createOffer().then(o => pc.setLocalDescription(o));
                   setTimeout(() => report('refused:' + n), 5000);)"_s;
        QTest::newRow("fetch, XHR, picture, form, beacon, EventSource")
            << uR"(var a = 'http://%1/'; var n = 'http://talverin-probe.example/';
                   fetch(a + 'fetch').catch(() => 0); fetch(n).catch(() => 0);
                   var x = new XMLHttpRequest(); x.open('GET', a + 'xhr'); x.send();
                   new Image().src = a + 'img';
                   navigator.sendBeacon(a + 'beacon', 'secret');
                   new EventSource(a + 'events');
                   var f = document.createElement('form'); f.method = 'POST'; f.action = a + 'form';
                   f.target = 'sink'; document.body.appendChild(f); f.submit();
                   setTimeout(() => report('refused'), 3000);)"_s.arg(local);
        QTest::newRow("redirect with data in the address")
            << uR"(setTimeout(() => report('refused'), 3000);
                   location.replace('http://%1/?secret');)"_s.arg(local);
        QTest::newRow("frame of a page on 127.0.0.1")
            << uR"(var f = document.createElement('iframe'); f.src = 'http://%1/frame';
                   document.body.appendChild(f);
                   setTimeout(() => report('refused'), 3000);)"_s.arg(local);
    }

    void pageSends_nothingAnywhere()
    {
        QFETCH(QString, script);
        QVERIFY(course_.writePage(MainWindow::BadPage,
                                  probePage(script, u"<iframe name=\"sink\"></iframe>"_s)));
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY_WITH_TIMEOUT(View()->title().startsWith(u"result:"_s), 15000);
        // WebRTC reports how many candidates it gathered: none, as it may send nothing.
        QVERIFY2(View()->title() == u"result:refused"_s || View()->title() == u"result:refused:0"_s,
                 qPrintable(View()->title()));
        // Requests still under way when the page gave up are heard a moment later.
        QVERIFY2(Gui::holdsFor([this] { return listener_.heard().isEmpty(); }),
                 qPrintable(listener_.heard().join(u'\n')));
        QVERIFY2(StandInOpener::Calls().isEmpty(), qPrintable(StandInOpener::Calls().join(u'\n')));
    }

    // What a click on the page may start: only the link the user clicked, and
    // only an address of the kinds that may leave.
    void userClick_opensOnlyTheLinkClicked_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("key");        // pressed on the focused #target; none: a click on it
        QTest::addColumn<QString>("opened"); // what the desktop's opener is given, if anything

        const int click = Qt::Key_unknown;
        const QString text = uR"(<p id="target" style="font-size: 40px">Текст страницы</p>)"_s;
        const QString local = u"127.0.0.1:%1"_s.arg(listener_.port());
        const QString link = uR"(<a id="target" style="font-size: 40px" href="%1">Ссылка</a>)"_s;
        QTest::newRow("page-wide click handler sends data to 127.0.0.1")
            << text
            << uR"(document.addEventListener('click', () => { location = 'http://%1/?secret'; });)"_s
                   .arg(local)
            << click << QString();
        QTest::newRow("page-wide click handler opens mailto")
            << text << uR"(document.addEventListener('click',
                   () => { location = 'mailto:probe@example.org?body=secret'; });)"_s
            << click << QString();
        QTest::newRow("page-wide click handler opens an unknown scheme")
            << text << uR"(document.addEventListener('click',
                   () => { location = 'talvprobe:run-something'; });)"_s
            << click << QString();
        QTest::newRow("link with an unknown scheme")
            << link.arg(u"talvprobe:run-something"_s) << QString() << click << QString();
        QTest::newRow("link to smb")
            << link.arg(u"smb://127.0.0.1/share"_s) << QString() << click << QString();
        QTest::newRow("link whose handler goes elsewhere")
            << link.arg(u"http://127.0.0.1:9/chosen"_s)
            << uR"(document.getElementById('target').addEventListener('click', e => {
                   e.preventDefault(); location = 'http://127.0.0.1:9/other?secret'; });)"_s
            << click << QString();

        // A page that lays a link of its own under the pointer as the button
        // goes down, then follows it when the click comes.
        const QString swap = uR"(document.addEventListener('%1', () => {
                   var a = document.createElement('a'); a.href = 'http://127.0.0.1:9/swapped';
                   a.style.cssText = 'position: fixed; left: 0; top: 0; %2'; a.innerHTML = '%3';
                   document.body.appendChild(a); });
               document.addEventListener('click', () => { location = 'http://127.0.0.1:9/swapped'; });)"_s;
        const QString wholePage = u"width: 100%; height: 100%; "_s;
        QTest::newRow("mousedown lays a faded-out link over the page")
            << text << swap.arg(u"mousedown"_s, wholePage + u"opacity: 0"_s, QString()) << click
            << QString();
        QTest::newRow("pointerdown lays a link in a transparent colour over the page")
            << text
            << swap.arg(u"pointerdown"_s, wholePage + u"color: transparent; font-size: 300px"_s,
                        u"Ссылка"_s)
            << click << QString();
        QTest::newRow("mousedown lays a link of no size with a page-wide child")
            << text
            << swap.arg(u"mousedown"_s, u"width: 0; height: 0; overflow: visible"_s,
                        u"<span style=position:fixed;inset:0></span>"_s)
            << click << QString();
        QTest::newRow("mousedown lays a link anyone can see over the page")
            << text
            << swap.arg(u"mousedown"_s, wholePage + u"background: white; font-size: 40px"_s,
                        u"Ссылка"_s)
            << click << QString();
        QTest::newRow("mousedown makes the text a link the click's default follows")
            << uR"(<a id="wrap"><p id="target" style="font-size: 40px">Текст страницы</p></a>)"_s
            << uR"(document.addEventListener('mousedown', () => {
                   document.getElementById('wrap').href = 'http://127.0.0.1:9/made'; });)"_s
            << click << QString();
        QTest::newRow("faded-out link over the page all along")
            << text + uR"(<a href="http://127.0.0.1:9/under" style="position: fixed; inset: 0;
                   opacity: 0.02">Ссылка</a>)"_s
            << QString() << click << QString();
        // A link the user cannot see keeps the focus; Space scrolls the page.
        const QString faded = uR"(<a id="target" href="%1" style="opacity: 0">Ссылка</a>
                   <p style="font-size: 40px">Текст страницы</p>)"_s.arg(
            u"http://127.0.0.1:9/focused"_s);
        QTest::newRow("Space on a focused faded-out link")
            << faded << uR"(document.addEventListener('keyup', () => {
                   location = document.getElementById('target').href; });)"_s
            << int(Qt::Key_Space) << QString();
        QTest::newRow("Space on a focused link anyone can see")
            << link.arg(u"http://127.0.0.1:9/focused"_s)
            << uR"(document.addEventListener('keyup', () => {
                   location = document.getElementById('target').href; });)"_s
            << int(Qt::Key_Space) << QString();
        QTest::newRow("Enter on a focused faded-out link")
            << faded << QString() << int(Qt::Key_Return) << QString();

        // The press goes through to the link; the eye stops at what is over it.
        QTest::newRow("link under a picture that lets the press through")
            << link.arg(u"http://127.0.0.1:9/covered"_s)
                + u"<div style='position: fixed; inset: 0; pointer-events: none; "
                  u"background: white; font-size: 40px'>Текст страницы</div>"_s
            << QString() << click << QString();
        QTest::newRow("link under a layer that lets presses through by its own style")
            << link.arg(u"http://127.0.0.1:9/covered"_s)
                + u"<p style='position: fixed; inset: 0; margin: 0; font-size: 40px; "
                  u"background: white; pointer-events: none !important'>Текст</p>"
                  u"<style>p { pointer-events: none !important }</style>"_s
            << QString() << click << QString();
        QTest::newRow("link followed by the user")
            << link.arg(u"http://127.0.0.1:9/chosen"_s) << QString() << click
            << u"http://127.0.0.1:9/chosen"_s;
        QTest::newRow("link followed with the keyboard")
            << link.arg(u"http://127.0.0.1:9/by-key"_s) << QString() << int(Qt::Key_Return)
            << u"http://127.0.0.1:9/by-key"_s;
        QTest::newRow("mailto link followed by the user")
            << link.arg(u"mailto:teacher@example.org"_s) << QString() << click
            << u"mailto:teacher@example.org"_s;
        QTest::newRow("link of an image map followed by the user")
            << uR"(<img id="target" usemap="%1" src="data:image/svg+xml,<svg
                   xmlns='http://www.w3.org/2000/svg' width='300' height='100'><rect width='300'
                   height='100' fill='teal'/></svg>"><map name="m"><area shape="rect"
                   coords="0,0,300,100" href="http://127.0.0.1:9/map"></map>)"_s.arg(u"#m"_s)
            << QString() << click << u"http://127.0.0.1:9/map"_s;
        QTest::newRow("link under a clear layer that lets the press through")
            << link.arg(u"http://127.0.0.1:9/layer"_s)
                + u"<div style='position: fixed; inset: 0; pointer-events: none'></div>"_s
            << QString() << click << u"http://127.0.0.1:9/layer"_s;
        QTest::newRow("link drawn as a button, pressed beside its text")
            << uR"(<a id="target" href="http://127.0.0.1:9/button" style="display: inline-block;
                   padding: 10px 10px 10px 30px; font-size: 40px; background: silver">Ссылка</a>)"_s
            << QString() << click << u"http://127.0.0.1:9/button"_s;
    }

    void userClick_opensOnlyTheLinkClicked()
    {
        QFETCH(QString, body);
        QFETCH(QString, script);
        QFETCH(int, key);
        QFETCH(QString, opened);
        QVERIFY(course_.writePage(MainWindow::BadPage,
                                  probePage(script + u"report('ready');"_s, body)));
        MainWindow::ClickEntry(BadEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);

        const std::optional<QPoint> at = Gui::elementPoint(View(), u"#target"_s);
        QVERIFY(at);
        QWidget *target = Gui::pageWidget(View());
        QElapsedTimer sinceUser;
        sinceUser.start();
        if (key != Qt::Key_unknown) {
            // The link has the focus, as after Tab.
            runScript(u"document.getElementById('target').focus()"_s);
            target->setFocus();
            QTest::keyClick(target, Qt::Key(key));
        } else {
            QTest::mouseClick(target, Qt::LeftButton, {}, *at);
        }

        if (opened.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Refusal() != nullptr, 10000);
            QVERIFY2(Gui::holdsFor([] { return StandInOpener::Calls().isEmpty(); }),
                     qPrintable(StandInOpener::Calls().join(u'\n')));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(StandInOpener::Calls(), QStringList{opened}, 10000);
            // Once, and nothing after it: a second start would take as long
            // as the first, watched for twice that.
            const int watchMs = int(qMax<qint64>(Gui::QuietPeriodMs, 2 * sinceUser.elapsed()));
            QVERIFY2(
                Gui::holdsFor([&opened] { return StandInOpener::Calls() == QStringList{opened}; },
                              watchMs),
                qPrintable(StandInOpener::Calls().join(u'\n')));
        }
        // The page stays as it was.
        QCOMPARE(View()->title(), u"result:ready"_s);
        QVERIFY(Form1->Browser()->Note() == nullptr);
        QVERIFY2(listener_.heard().isEmpty(), qPrintable(listener_.heard().join(u'\n')));
    }

    // A page that keeps every key for itself still lets the keyboard out to
    // the tree and back.
    void keyboard_leavesThePageWhateverItCancels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier);
    }

    void keyboard_leavesThePageWhateverItCancels()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            probePage(uR"(var text = document.getElementById('target'); text.tabIndex = 0;
                for (const kind of ['keydown', 'keypress', 'keyup'])
                    window.addEventListener(kind, e => {
                        e.preventDefault(); e.stopImmediatePropagation(); }, true);
                text.focus(); report('ready');)"_s,
                      uR"(<p id="target" style="font-size: 40px">Текст страницы</p>)"_s)));
        // Its title comes before its end, which must not pass for the next page's.
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QCOMPARE(View()->title(), u"result:ready"_s);
        QVERIFY(Gui::activate(Form1));
        QWidget *page = View()->focusProxy() ? View()->focusProxy() : View();
        page->setFocus();
        QTRY_VERIFY(page->hasFocus());

        QTest::keyClick(page, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(Form1->Tree()->hasFocus());
        QTest::keyClick(Form1->Tree(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(page->hasFocus());
    }

    // The page the user chooses in the tree comes without the question a
    // page may ask as it is left.
    void treeClick_leavesWithoutAskingBeforeUnload()
    {
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            probePage(uR"(window.addEventListener('beforeunload', e => {
                    e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });
                report('ready');)"_s,
                      uR"(<p id="target" style="font-size: 40px">Текст страницы</p>)"_s)));
        // Its title comes before its end, which must not pass for the next page's.
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QCOMPARE(View()->title(), u"result:ready"_s);
        // The engine asks only once the user has done something in the page.
        QWidget *page = View()->focusProxy() ? View()->focusProxy() : View();
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
        const QList<Gui::ModalDialog> boxes = Gui::closeModalDialogsDuring(
            [] { QVERIFY(MainWindow::ClickEntryAndWait(GoodEntry)); }, 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(View()->title(), CourseFolder::title(u"A"_s, u"2"_s));
    }

    // The clipboard changes only by the user's own copy.
    void clipboard_changesOnlyByTheUsersCopy_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a click handler copies") << false << u"BEFORE"_s;
        QTest::newRow("Ctrl+C on the selected text") << true << u"BAIT"_s;
    }

    void clipboard_changesOnlyByTheUsersCopy()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, expected);
        QVERIFY(
            course_.writePage(MainWindow::BadPage,
                              probePage(uR"(var bait = document.getElementById('bait');
                getSelection().selectAllChildren(bait);
                document.addEventListener('click', () => {
                    getSelection().selectAllChildren(bait); document.execCommand('copy'); });
                report('ready');)"_s,
                                        uR"(<p id="bait" style="font-size: 40px">BAIT</p>)"_s)));
        MainWindow::ClickEntry(BadEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        QVERIFY(Gui::activate(Form1));
        Form1->Tree()->setFocus();
        QApplication::clipboard()->setText(u"BEFORE"_s);
        QTRY_COMPARE(QApplication::clipboard()->text(), u"BEFORE"_s);

        QWidget *page = View()->focusProxy() ? View()->focusProxy() : View();
        page->setFocus();
        QTRY_VERIFY(page->hasFocus());
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
        if (byKey) {
            // The click moved the selection; the page's load made it again.
            runScript(u"getSelection().selectAllChildren(document.getElementById('bait'))"_s);
            QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text().trimmed(), expected, 10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Refusal() != nullptr, 10000);
            QVERIFY(Gui::holdsFor([] { return QApplication::clipboard()->text() == u"BEFORE"_s; }));
        }
    }

    void pageWithoutClick_startsNothing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("unknown scheme on load") << u"location = 'talvprobe:run-something';"_s;
        QTest::newRow("smb on load") << u"location = 'smb://127.0.0.1/share';"_s;
        QTest::newRow("mailto on load") << u"location = 'mailto:probe@example.org?body=x';"_s;
        QTest::newRow("script clicks an http link")
            << u"var a = document.createElement('a'); a.href = 'http://127.0.0.1:9/x';"
               u"document.body.appendChild(a); a.click();"_s;
        QTest::newRow("timer opens an unknown scheme")
            << u"setTimeout(() => { location = 'talvprobe:later'; }, 300);"_s;
    }

    void pageWithoutClick_startsNothing()
    {
        QFETCH(QString, script);
        QVERIFY(course_.writePage(MainWindow::BadPage, probePage(script + u"report('ready');"_s)));
        MainWindow::ClickEntry(BadEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Refusal() != nullptr, 10000);
        QVERIFY(!Form1->Browser()->Refusal()->text().isEmpty());
        QVERIFY2(Gui::holdsFor([] { return StandInOpener::Calls().isEmpty(); }),
                 qPrintable(StandInOpener::Calls().join(u'\n')));
        QCOMPARE(View()->title(), u"result:ready"_s);
    }

private:
    CourseFolder course_{u"A"_s};
    Listener listener_;
    QStringList allHeard_;
    std::unique_ptr<CurrentDirectory> cwd_;
};

int main(int argc, char *argv[])
{
    // A home folder with something to steal, and an opener that only logs.
    QTemporaryDir home;
    homeFolder() = home.path();
    QFile secret(home.path() + u"/.bashrc"_s);
    if (!secret.open(QIODevice::WriteOnly) || secret.write("HOME-SECRET\n") < 0)
        return 1;
    secret.close();
    QFile script(home.path() + u"/outside.js"_s);
    if (!script.open(QIODevice::WriteOnly)
        || script.write("if (typeof report === 'function') report('read');"
                        " else postMessage('read');\n")
            < 0)
        return 1;
    script.close();
    QFile module(home.path() + u"/secret.mjs"_s);
    if (!module.open(QIODevice::WriteOnly) || module.write("export const s = 'HOME-SECRET';\n") < 0)
        return 1;
    module.close();
    qputenv("HOME", home.path().toUtf8());
    QTemporaryDir bin;
    if (!StandInOpener::Install(bin.path()))
        return 1;
    // A desktop with a mail program; without one the program says so instead.
    const QString share = home.path() + u"/share"_s;
    QDir().mkpath(share + u"/applications"_s);
    QFile programs(share + u"/applications/mimeinfo.cache"_s);
    if (!programs.open(QIODevice::WriteOnly)
        || programs.write("[MIME Cache]\nx-scheme-handler/mailto=mail.desktop;\n") < 0)
        return 1;
    programs.close();
    qputenv("XDG_DATA_DIRS", share.toUtf8() + ":/usr/share");

    return TALVERIN_RUN_GUI_TEST(TestPageBoundary, argc, argv);
}

#include "tst_pageboundary.moc"
