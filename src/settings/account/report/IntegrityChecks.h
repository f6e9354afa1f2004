#pragma once

#include "ffi/Subscription.h"
#include "ffi/api/types/AccountFileUsage.h"
#include "ffi/api/types/ExternalFile.h"
#include "ffi/api/types/FileIntegrityProgress.h"
#include "ffi/api/types/IntegrityFailure.h"
#include "ffi/api/types/UInt128.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AccountUser;
class AppLocalizations;
class QLabel;
class QProgressBar;
class User;

// A byte total for formatBytes: past 64 bits it stays at the largest count.
uint64_t saturatedBytes(const UInt128 &count);

// The three parts of a stored file's path joined by "/".
QString externalFileText(const ExternalFile &file);

// One problem found by a check, with the subject it was found in (a folder
// name, or a file's path) as shown under it.
struct IntegrityProblem {
    QString subject;
    IntegrityFailure failure;
};

// One problem: its text and icon by kind, the subject below, and a copy
// mark; a tap anywhere copies the text, as do Space, Enter and Ctrl+C while
// it has the focus.
class FailureErrorInfo : public QWidget {
    Q_OBJECT
public:
    explicit FailureErrorInfo(IntegrityProblem problem, QWidget *parent = nullptr);

    // "Corrupt file <path>", "File not found <path>", or the error's message.
    static QString textOf(const IntegrityFailure &failure, const AppLocalizations &texts);
    static char32_t iconOf(const IntegrityFailure &failure);

    QString text() const { return _text; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString _text;
};

// The problems of a finished check under their count; the close button
// only when there is a close callback.
class IntegrityFailed : public QWidget {
    Q_OBJECT
public:
    IntegrityFailed(const std::vector<IntegrityProblem> &problems, std::function<void()> onClose,
                    QWidget *parent = nullptr);
};

// A finished file check without problems.
class IntegritySuccess : public QWidget {
    Q_OBJECT
public:
    explicit IntegritySuccess(std::function<void()> onClose, QWidget *parent = nullptr);
};

// A check that listens to a stream of the core library: a failure of the
// stream keeps its message and shows it in place of the check.
class StreamedCheck : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // The error callback for the stream's listener.
    std::function<void(std::exception_ptr)> streamFailed();
    virtual void rebuild() = 0;

    std::optional<QString> _streamError;
};

// The check of the account's folders. It starts when created and is stopped
// in the core library when the view goes, finished or not. Problems are
// shown once the check completes; a stream failure shows its message.
class AccountIntegrityCheck : public StreamedCheck {
    Q_OBJECT
public:
    AccountIntegrityCheck(User &user, QString totalSize, QWidget *parent = nullptr);
    ~AccountIntegrityCheck() override;

    bool isComplete() const { return _complete; }

private:
    void rebuild() override;

    std::shared_ptr<AccountUser> _account;
    QString _totalSize;
    Subscription _subscription;
    bool _complete = false;
    std::vector<IntegrityProblem> _failures;
    QPointer<QWidget> _content;
};

// The check of the account's stored files, from "Check integrity" until its
// close or cancel button or until the page goes: progress by the bytes read
// against the total of the usage report, then the outcome.
class FileIntegrityCheck : public StreamedCheck {
    Q_OBJECT
public:
    FileIntegrityCheck(User &user, const AccountFileUsage &usage, std::function<void()> onClose,
                       QWidget *parent = nullptr);
    ~FileIntegrityCheck() override;

    // The whole percentage shown.
    int percent() const;
    bool isComplete() const { return _complete; }

private:
    void rebuild() override;
    void cancel();
    void close();
    void stop();

    std::shared_ptr<AccountUser> _account;
    std::function<void()> _onClose;
    FileIntegrityProgress _progress;
    Subscription _subscription;
    bool _complete = false;
    std::vector<IntegrityProblem> _failures;
    QPointer<QWidget> _content;
    QLabel *_percent = nullptr;
    QProgressBar *_bar = nullptr;
};

// "Check integrity" and the total size of the files.
class TotalUsage : public QWidget {
    Q_OBJECT
public:
    TotalUsage(const UInt128 &total, std::function<void()> onStart, QWidget *parent = nullptr);
};

// The file total with its check: TotalUsage until the check is asked for,
// then the check view made by `build`, until it closes.
class IntegrityAndUsage : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(std::function<void()> onClose)>;

    IntegrityAndUsage(UInt128 total, Builder build, QWidget *parent = nullptr);

    bool isChecking() const { return _checking; }

private:
    void setChecking(bool checking);

    UInt128 _total;
    Builder _build;
    bool _checking = false;
    QPointer<QWidget> _content;
};
