#include "helpers/AppClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

Q_LOGGING_CATEGORY(lcClipboard, "tvm.clipboard")

// Read by KDE's Klipper and other X11/Wayland clipboard managers.
constexpr auto kdePasswordHint = "x-kde-passwordManagerHint";
// The registered Windows clipboard format that keeps a copy out of clipboard
// history, cloud clipboard and clipboard monitors; Qt registers custom
// formats written under this MIME form. Harmless on other platforms.
constexpr auto windowsExcludeFormat =
    "application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\"";

std::chrono::milliseconds clearingDelay(int seconds, std::chrono::milliseconds secondLength) {
    // QTimer takes an int of milliseconds; a very long time-out stays the longest one it can wait.
    const auto limit = std::chrono::milliseconds(std::numeric_limits<int>::max());
    if (secondLength.count() > 0 && seconds > limit / secondLength)
        return limit;
    return seconds * secondLength;
}

} // namespace

AppClipboard::AppClipboard(QClipboard *clipboard, WarningLog warningLog,
                           std::chrono::milliseconds secondLength, QObject *parent)
    : QObject(parent), _clipboard(clipboard), _warningLog(std::move(warningLog)),
      _secondLength(secondLength) {
    if (!_warningLog)
        _warningLog = [](const QString &line) { qCWarning(lcClipboard).noquote() << line; };
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppClipboard::clearPendingSecrets);
}

AppClipboard::~AppClipboard() = default;

AppClipboard &AppClipboard::instance() {
    static QPointer<AppClipboard> shared;
    if (!shared)
        shared = new AppClipboard(QGuiApplication::clipboard(), {}, std::chrono::seconds(1),
                                  QCoreApplication::instance());
    return *shared;
}

void AppClipboard::setText(const QString &text, QWidget *context) {
    put(text, false, context);
}

void AppClipboard::setTextTimeout(const QString &text, int timeoutSeconds, QWidget *context) {
    put(text, true, context);
    if (timeoutSeconds < 1) {
        _warningLog(QStringLiteral("clipboard timeout is disabled"));
        return;
    }
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(clearingDelay(timeoutSeconds, _secondLength));
    connect(timer, &QTimer::timeout, this, [this, timer] { expire(timer); });
    _pending.push_back({timer, text});
    timer->start();
}

QString AppClipboard::getText() const {
    return _clipboard ? _clipboard->text() : QString();
}

void AppClipboard::clear() {
    if (_clipboard)
        _clipboard->setText(QString());
}

void AppClipboard::clearPendingSecrets() {
    const QString current = getText();
    bool holdsPending = false;
    for (const Pending &pending : _pending) {
        holdsPending = holdsPending || pending.text == current;
        delete pending.timer;
    }
    _pending.clear();
    if (holdsPending)
        clear();
}

void AppClipboard::put(const QString &text, bool concealed, QWidget *context) {
    if (!_clipboard)
        return;
    auto *data = new QMimeData;
    data->setText(text);
    if (concealed) {
        data->setData(QString::fromLatin1(kdePasswordHint), QByteArrayLiteral("secret"));
        data->setData(QString::fromLatin1(windowsExcludeFormat), QByteArray(4, '\0'));
    }
    _clipboard->setMimeData(data);
    Q_EMIT copied(context);
}

void AppClipboard::expire(QTimer *timer) {
    auto found = std::find_if(_pending.begin(), _pending.end(),
                              [timer](const Pending &pending) { return pending.timer == timer; });
    if (found == _pending.end())
        return;
    const QString ownText = found->text;
    _pending.erase(found);
    timer->deleteLater();
    // Only what this copy put there: a later copy or another program's text stays.
    if (getText() == ownText)
        clear();
}

void copyToClipboard(const QString &text, QWidget *context) {
    AppClipboard::instance().setText(text, context);
}

// Compiled here, where QWidget is complete, so the signal's argument type is known to Qt.
#include "moc_AppClipboard.cpp"
