#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A WebDAV server for tests: Debian's lighttpd with mod_webdav on a free
// loopback port, serving a folder of the test's own; stopped when dropped.
class LighttpdServer {
public:
    // False when lighttpd is missing or does not start. With `login`
    // ("user:password") every request must carry it (Basic), else 401.
    bool start(const QString &documentRoot, const QString &login = {});
    ~LighttpdServer();

    QString url() const { return _url; }

    // Stops the server process where it stands: connections are still
    // accepted by the system, but nothing answers them until resume().
    void pause();
    void resume();

private:
    QTemporaryDir _dir;
    QProcess _process;
    QString _url;
    bool _paused = false;
};
