#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A WebDAV server for tests: Debian's lighttpd with mod_webdav on a free
// loopback port, serving a folder of the test's own; stopped when dropped.
// It is ready once it answers under a name of its own while still running;
// a port taken before it bound it is given up for a fresh one.
class LighttpdServer {
public:
    // False when lighttpd is missing or does not start. With `login`
    // ("user:password") every request must carry it (Basic), else 401.
    // With `port`, on that port only (a server started again where another
    // stood), else on a free one.
    bool start(const QString &documentRoot, const QString &login = {}, quint16 port = 0);
    ~LighttpdServer();

    QString url() const { return _url; }
    quint16 port() const { return _port; }

    // Stops the server process where it stands: connections are still
    // accepted by the system, but nothing answers them until resume().
    void pause();
    void resume();

private:
    enum class Readiness { Ready, Ended, TimedOut };
    Readiness waitReady(quint16 port);

    QTemporaryDir _dir;
    QProcess _process;
    QString _url;
    QString _tag;
    quint16 _port = 0;
    bool _paused = false;
};
