#include "model/AppRestart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <stdexcept>

namespace {
Q_LOGGING_CATEGORY(lcRestart, "tvm.model.restart")
} // namespace

AppRestart &AppRestart::instance() {
    // Lives until the process ends: it is asked after the event loop ended.
    static auto *restart = new AppRestart;
    return *restart;
}

void AppRestart::remember(QString program, QStringList arguments, QString folder) {
    _program = std::move(program);
    _arguments = std::move(arguments);
    _folder = std::move(folder);
}

void AppRestart::setQuit(Quit quit) {
    _quit = std::move(quit);
}

void AppRestart::setLaunch(Launch launch) {
    _launch = std::move(launch);
}

void AppRestart::request() {
    const QFileInfo program(_program);
    if (_program.isEmpty() || !program.isFile() || !program.isExecutable())
        throw std::runtime_error("The application cannot restart itself: its program is missing. "
                                 "Close it and start it again.");
    _requested = true;
    qCInfo(lcRestart) << "restart requested";
    if (_quit)
        _quit();
    else
        QCoreApplication::quit();
}

bool AppRestart::launchIfRequested() {
    if (!_requested)
        return true;
    _requested = false;
    const bool started = _launch ? _launch(_program, _arguments, _folder)
                                 : launchDetached(_program, _arguments, _folder);
    if (!started)
        qCWarning(lcRestart) << "the new instance could not be started";
    return started;
}

bool AppRestart::launchDetached(const QString &program, const QStringList &arguments,
                                const QString &folder) {
    // No shell: the arguments reach the program as they are.
    return QProcess::startDetached(program, arguments, folder);
}
