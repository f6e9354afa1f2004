#pragma once

// The test's side of the device program (DeviceProgram.h): starts it over a
// documents folder with QProcess, sends commands and reads its lines without
// an event loop, and can kill it with SIGKILL at any moment. Every bound on
// waiting for it grows by tvmtest::timeScale() (TimeScale.h).

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DeviceProcess {
public:
    // `program` is the device program's path; the core library is found as
    // the environment says, else beside the program, and keys are derived
    // with the fast test profile.
    DeviceProcess(QString program, QString documents, QString description = QStringLiteral("{}"));
    ~DeviceProcess();
    DeviceProcess(const DeviceProcess &) = delete;
    DeviceProcess &operator=(const DeviceProcess &) = delete;

    // Starts the program and waits until it is ready; false (with the
    // reason in lastError()) when it is not within the time.
    bool start(int timeoutMs = 30000);

    struct Answer {
        bool ok = false;
        QString text;      // what follows "ok <command>" or "error <command>"
        QStringList lines; // every line printed before it
    };
    // Sends a command and waits for its last line; an answer that is not ok
    // when the time runs out or the program ends first.
    Answer run(const QString &command, int timeoutMs = 60000);
    void send(const QString &command);
    // Reads for `ms` milliseconds (not scaled: a moment chosen, not a bound);
    // the lines printed in that time.
    QStringList readFor(int ms);
    // The next line for which `wanted` holds, reading at most `timeoutMs`.
    std::optional<QString> waitFor(const std::function<bool(const QString &)> &wanted,
                                   int timeoutMs);

    // SIGKILL; the lines it printed before it died.
    QStringList kill();
    // Asks it to quit and waits; its exit code, -1 when it had to be killed.
    int quit(int timeoutMs = 30000);

    QString lastError() const { return _error; }
    bool isRunning() const { return _process.state() != QProcess::NotRunning; }

private:
    std::optional<QString> waitUntil(const std::function<bool(const QString &)> &wanted,
                                     const QDeadlineTimer &deadline);
    std::optional<QString> nextLine(int timeoutMs);
    void readAvailable();

    QString _program;
    QString _documents;
    QString _description;
    QProcess _process;
    QByteArray _buffer;
    QStringList _lines;
    QString _error;
};
