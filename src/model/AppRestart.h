#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Restarting the application. The running instance quits as on a normal
// close (the account signed out, the core library shut down on the way
// out) and, once its event loop has ended and it has let go of its link
// name, starts the same executable with the same arguments in the same
// folder, detached, so that the new instance owns everything from its
// first moment.
class AppRestart {
public:
    // Quits the application cleanly; QCoreApplication::quit when none is set.
    using Quit = std::function<void()>;
    // Starts the program detached; false when it could not be started.
    using Launch = std::function<bool(const QString &program, const QStringList &arguments,
                                      const QString &folder)>;

    static AppRestart &instance();

    // The program, its arguments (without the program) and the working
    // folder of this run, taken at start-up: an update replaces the file
    // at that path while this process keeps running the old one.
    void remember(QString program, QStringList arguments, QString folder);
    void setQuit(Quit quit);
    // QProcess::startDetached unless replaced; an empty one restores it.
    void setLaunch(Launch launch);

    const QString &program() const { return _program; }
    const QStringList &arguments() const { return _arguments; }
    bool isRequested() const { return _requested; }

    // Asks for a restart and quits. Throws std::runtime_error, and neither
    // quits nor asks, when there is no program to start again.
    void request();
    // Starts the new instance when a restart was asked for; false when it
    // was asked for but could not be started. Called once the event loop
    // has ended.
    bool launchIfRequested();

    static bool launchDetached(const QString &program, const QStringList &arguments,
                               const QString &folder);

private:
    AppRestart() = default;

    QString _program;
    QStringList _arguments;
    QString _folder;
    Quit _quit;
    Launch _launch;
    bool _requested = false;
};
