#include "LighttpdServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>

bool LighttpdServer::start(const QString &documentRoot, const QString &login) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return false;
    const quint16 port = probe.serverPort();
    probe.close();

    QFile config(_dir.filePath(QStringLiteral("lighttpd.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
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
    config.write(QStringLiteral("server.modules = (\"mod_auth\", \"mod_authn_file\", "
                                "\"mod_webdav\")\n"
                                "server.document-root = \"%1\"\n"
                                "server.bind = \"127.0.0.1\"\n"
                                "server.port = %2\n"
                                "server.errorlog = \"%3\"\n"
                                "server.upload-dirs = (\"%4\")\n"
                                // Files changed behind its back (as a test
                                // does) are served as they are now.
                                "server.stat-cache-engine = \"disable\"\n"
                                "webdav.activate = \"enable\"\n"
                                "webdav.is-readonly = \"disable\"\n")
                     .arg(documentRoot)
                     .arg(port)
                     .arg(_dir.filePath(QStringLiteral("error.log")))
                     .arg(_dir.filePath(QStringLiteral("uploads")))
                     .toUtf8());
    config.write(auth.toUtf8());
    config.close();
    _process.start(QStringLiteral("lighttpd"),
                   {QStringLiteral("-D"), QStringLiteral("-f"), config.fileName()});
    if (!_process.waitForStarted(5000))
        return false;
    // Ready once it accepts a connection.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200)) {
            _url = QStringLiteral("http://127.0.0.1:%1/").arg(port);
            return true;
        }
        QThread::msleep(20);
    }
    return false;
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
        if (!_process.waitForFinished(5000))
            _process.kill();
        _process.waitForFinished(1000);
    }
}
