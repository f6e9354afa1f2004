#include "LighttpdServer.h"

#include "TimeScale.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include <csignal>

namespace {

// How many fresh ports to try: another process may take a probed port
// before lighttpd binds it, and then lighttpd ends at once.
constexpr int kPortAttempts = 20;

} // namespace

bool LighttpdServer::start(const QString &documentRoot, const QString &login, quint16 fixedPort) {
    QDir().mkpath(_dir.filePath(QStringLiteral("uploads")));
    QString auth;
    if (!login.isEmpty()) {
        QFile users(_dir.filePath(QStringLiteral("users")));
        if (!users.open(QIODevice::WriteOnly))
            return false;
        users.write(login.toUtf8() + '\n');
        auth = QStringLiteral("auth.backend = \"plain\"\n"
                              "auth.backend.plain.userfile = \"%1\"\n"
                              "auth.require = ( \"/\" => ( \"method\" => \"basic\", "
                              "\"realm\" => \"sync\", \"require\" => \"valid-user\" ) )\n")
                   .arg(users.fileName());
    }
    // Every answer of this server names it, so a server of another test
    // that holds the port is never taken for it.
    _tag = QStringLiteral("tvm-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // The probe only suggests a free port; whether lighttpd got it is
        // known from lighttpd itself.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, fixedPort))
            return false;
        const quint16 port = probe.serverPort();
        probe.close();

        QFile config(_dir.filePath(QStringLiteral("lighttpd.conf")));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        config.write(QStringLiteral("server.modules = (\"mod_auth\", \"mod_authn_file\", "
                                    "\"mod_webdav\")\n"
                                    "server.document-root = \"%1\"\n"
                                    "server.bind = \"127.0.0.1\"\n"
                                    "server.port = %2\n"
                                    "server.errorlog = \"%3\"\n"
                                    "server.upload-dirs = (\"%4\")\n"
                                    "server.tag = \"%5\"\n"
                                    // Files changed behind its back (as a test
                                    // does) are served as they are now.
                                    "server.stat-cache-engine = \"disable\"\n"
                                    "webdav.activate = \"enable\"\n"
                                    "webdav.is-readonly = \"disable\"\n")
                         .arg(documentRoot)
                         .arg(port)
                         .arg(_dir.filePath(QStringLiteral("error.log")))
                         .arg(_dir.filePath(QStringLiteral("uploads")))
                         .arg(_tag)
                         .toUtf8());
        config.write(auth.toUtf8());
        config.close();
        _process.start(QStringLiteral("lighttpd"),
                       {QStringLiteral("-D"), QStringLiteral("-f"), config.fileName()});
        if (!_process.waitForStarted(tvmtest::scaledMs(5000)))
            return false;
        switch (waitReady(port)) {
        case Readiness::Ready:
            _url = QStringLiteral("http://127.0.0.1:%1/").arg(port);
            _port = port;
            return true;
        case Readiness::Ended:
            if (fixedPort)
                return false;
            continue;
        case Readiness::TimedOut:
            return false;
        }
    }
    return false;
}

LighttpdServer::Readiness LighttpdServer::waitReady(quint16 port) {
    const QDeadlineTimer deadline(tvmtest::scaledMs(30000));
    const QByteArray expected = "\r\nserver: " + _tag.toUtf8().toLower() + "\r\n";
    while (!deadline.hasExpired()) {
        // Ended: it could not bind the port (or not start at all).
        if (_process.state() == QProcess::NotRunning || _process.waitForFinished(0))
            return Readiness::Ended;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(int(std::min<qint64>(1000, deadline.remainingTime())))) {
            socket.write("HEAD / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray head;
            while (!head.contains("\r\n\r\n") && !deadline.hasExpired() &&
                   socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                head += socket.readAll();
            head += socket.readAll();
            if (head.toLower().contains(expected))
                return Readiness::Ready;
        }
        // Not listening yet, or another process answered: a moment for it
        // to bind or end.
        if (_process.waitForFinished(20))
            return Readiness::Ended;
    }
    return Readiness::TimedOut;
}

void LighttpdServer::pause() {
    if (_process.state() == QProcess::Running && !_paused)
        _paused = ::kill(pid_t(_process.processId()), SIGSTOP) == 0;
}

void LighttpdServer::resume() {
    if (_paused)
        _paused = ::kill(pid_t(_process.processId()), SIGCONT) != 0;
}

LighttpdServer::~LighttpdServer() {
    // A stopped process would hold its termination until continued.
    resume();
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(tvmtest::scaledMs(5000)))
            _process.kill();
        _process.waitForFinished(tvmtest::scaledMs(1000));
    }
}
