#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class QClipboard;
class QTimer;
class QWidget;

// The system clipboard as the application uses it. Values of secrets are
// copied with a clearing time-out: every copy starts its own one-shot timer,
// which clears the clipboard only when it still holds exactly the text that
// copy put there. Secret copies are marked concealed so that clipboard
// managers and clipboard history skip them, and any secret still pending is
// cleared when the application quits.
class AppClipboard : public QObject {
    Q_OBJECT
public:
    using WarningLog = std::function<void(const QString &line)>;

    // warningLog receives the line written when clearing is disabled; by
    // default it goes to the Qt log. secondLength is the length of one second
    // of time-out, shortened by tests.
    explicit AppClipboard(QClipboard *clipboard, WarningLog warningLog = {},
                          std::chrono::milliseconds secondLength = std::chrono::seconds(1),
                          QObject *parent = nullptr);
    ~AppClipboard() override;

    // The process-wide instance on the application's clipboard, created on first use.
    static AppClipboard &instance();

    // Puts the text on the clipboard without clearing it later.
    void setText(const QString &text, QWidget *context = nullptr);

    // Puts a secret's value on the clipboard, marked concealed. A time-out
    // below one second disables clearing (and says so in the warning log);
    // otherwise the clipboard is cleared after that many seconds when it still
    // holds this text.
    void setTextTimeout(const QString &text, int timeoutSeconds, QWidget *context = nullptr);

    // The clipboard's text, or the empty text when it holds none.
    QString getText() const;

    // Puts the empty text on the clipboard. (Releasing the clipboard instead
    // would let some clipboard managers restore the previous entry.)
    void clear();

    // Clears every copied secret that is still on the clipboard and stops the
    // timers; runs when the application is about to quit.
    void clearPendingSecrets();

    // How many clearing timers are still running.
    int pendingClears() const { return int(_pending.size()); }

Q_SIGNALS:
    // A copy was made; the application confirms it with the "copied" toast in
    // the given context, or on the current page when there is none.
    void copied(QWidget *context);

private:
    struct Pending {
        QTimer *timer;
        QString text;
    };

    void put(const QString &text, bool concealed, QWidget *context);
    void expire(QTimer *timer);

    QPointer<QClipboard> _clipboard;
    WarningLog _warningLog;
    std::chrono::milliseconds _secondLength;
    std::vector<Pending> _pending;
};

// Copies a text that is not a secret (links, identifiers, addresses, paths,
// reports): no clearing, no concealment.
void copyToClipboard(const QString &text, QWidget *context = nullptr);
