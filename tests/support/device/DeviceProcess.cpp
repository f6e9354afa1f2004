/*
 * Drives a child program through its standard streams, with one line of text per command or reply.
 * Output takes a single path: readAvailable() moves it from the process into _buffer and cuts it
 * into _lines, from which nextLine() hands out the oldest. start(), waitFor() and run() all read
 * through nextLine(), so a line that one of them consumes is gone for the calls after it.
 */
#include "DeviceProcess.h"

#include "TimeScale.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>

DeviceProcess::DeviceProcess(QString program, QString documents, QString description)
    : _program(std::move(program)), _documents(std::move(documents)),
      _description(std::move(description)) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TVM_KDF_PROFILE"), QStringLiteral("test"));
    if (!environment.contains(QStringLiteral("CORELIB_NATIVE_LIB_DIR")))
        environment.insert(QStringLiteral("CORELIB_NATIVE_LIB_DIR"),
                           QFileInfo(_program).absolutePath());
    _process.setProcessEnvironment(environment);
    // Its sanitizer reports and warnings show in the test's output.
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

DeviceProcess::~DeviceProcess() {
    if (isRunning()) {
        _process.kill();
        _process.waitForFinished(10000);
    }
}

bool DeviceProcess::start(int timeoutMs) {
    _process.start(_program, {_documents, _description});
    // One deadline covers both waits: of 30000 ms, a launch that takes 2000 leaves 28000 for the
    // ready line.
    const QDeadlineTimer deadline(tvmtest::scaledMs(timeoutMs));
    if (!_process.waitForStarted(int(deadline.remainingTime()))) {
        _error = QStringLiteral("the device program did not start: ") + _process.errorString();
        return false;
    }
    // Accepting "error start" as well ends the wait at once and lets that line become lastError().
    const std::optional<QString> ready = waitUntil(
        [](const QString &line) {
            return line == QLatin1String("ready") || line.startsWith(QLatin1String("error start"));
        },
        deadline);
    if (!ready || *ready != QLatin1String("ready")) {
        _error = ready ? *ready : QStringLiteral("the device program did not become ready");
        return false;
    }
    return true;
}

void DeviceProcess::send(const QString &command) {
    _process.write(command.toUtf8() + '\n');
    // QProcess buffers writes, and with no event loop running this wait is what pushes them out.
    _process.waitForBytesWritten(tvmtest::scaledMs(1000));
}

void DeviceProcess::readAvailable() {
    _buffer += _process.readAllStandardOutput();
    // Bytes after the last newline stay in _buffer, so a line or UTF-8 character split between two
    // reads is decoded whole: "ok a\nli" queues "ok a" and keeps "li".
    for (qsizetype end = _buffer.indexOf('\n'); end >= 0; end = _buffer.indexOf('\n')) {
        _lines.append(QString::fromUtf8(_buffer.left(end)));
        _buffer.remove(0, end + 1);
    }
}

// Takes its time as given, because callers have already scaled it.
std::optional<QString> DeviceProcess::nextLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readAvailable();
        if (!_lines.isEmpty())
            return _lines.takeFirst();
        // Checked only after reading, so lines left by an ended program are still delivered.
        if (!isRunning() || deadline.hasExpired())
            return std::nullopt;
        // At least 1 ms, since the deadline may pass just after the check above.
        _process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

std::optional<QString> DeviceProcess::waitFor(const std::function<bool(const QString &)> &wanted,
                                              int timeoutMs) {
    return waitUntil(wanted, QDeadlineTimer(tvmtest::scaledMs(timeoutMs)));
}

// Lines that `wanted` refuses are dropped, not put back.
std::optional<QString> DeviceProcess::waitUntil(const std::function<bool(const QString &)> &wanted,
                                                const QDeadlineTimer &deadline) {
    while (const std::optional<QString> line = nextLine(int(deadline.remainingTime()))) {
        if (wanted(*line))
            return line;
    }
    return std::nullopt;
}

DeviceProcess::Answer DeviceProcess::run(const QString &command, int timeoutMs) {
    const QString name = command.section(QLatin1Char(' '), 0, 0);
    const QString ok = QStringLiteral("ok ") + name;
    const QString error = QStringLiteral("error ") + name;
    send(command);
    Answer answer;
    const QDeadlineTimer deadline(tvmtest::scaledMs(timeoutMs));
    while (const std::optional<QString> line = nextLine(int(deadline.remainingTime()))) {
        // For the command "put a", "ok put 7" matches and gives the text "7", while "ok putter" is
        // kept as an ordinary line.
        if (*line == ok || line->startsWith(ok + QLatin1Char(' ')) || line->startsWith(error)) {
            answer.ok = line->startsWith(ok);
            answer.text = line->mid((answer.ok ? ok : error).size()).trimmed();
            return answer;
        }
        answer.lines << *line;
    }
    answer.text = isRunning() ? QStringLiteral("no answer in time")
                              : QStringLiteral("the device program ended");
    return answer;
}

// Lines already queued come first in the result; if the program has ended beforehand, they stay
// queued and the result is empty.
QStringList DeviceProcess::readFor(int ms) {
    const QDeadlineTimer deadline(ms);
    QStringList lines;
    while (!deadline.hasExpired() && isRunning()) {
        _process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        readAvailable();
        lines += _lines;
        _lines.clear();
    }
    return lines;
}

QStringList DeviceProcess::kill() {
    _process.kill();
    _process.waitForFinished(tvmtest::scaledMs(10000));
    // Reading after the exit collects what was still in the pipe; an unfinished last line stays in
    // _buffer.
    readAvailable();
    return std::exchange(_lines, {});
}

int DeviceProcess::quit(int timeoutMs) {
    send(QStringLiteral("quit"));
    _process.closeWriteChannel();
    if (!_process.waitForFinished(tvmtest::scaledMs(timeoutMs))) {
        kill();
        return -1;
    }
    // A crash also gives -1, as its exit code has no meaning.
    return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -1;
}
