/*
 * Draws the error screen from a few flags: rebuild() discards the old content and builds one of
 * five views, so a change of state is a flag set and then a rebuild(). send() hands the report to
 * a coroutine whose callback records the outcome and rebuilds again, while showReport() goes
 * through a dialog and only updates the choice about logs. Both coroutines hold the screen by
 * QPointer, since it can be destroyed while they wait.
 */
#include "shell/ErrorReport.h"

#include "controls/Alert.h"
#include "dialogs/ErrorReportDialog.h"
#include "icons/AppBarText.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/errors/ErrorHandler.h"
#include "model/errors/ExceptionMessage.h"
#include "navigation/AppContext.h"
#include "shell/PageAppBar.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace {

QLabel *plainLabel(const QString &text, const char *key, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(key));
    // Error text can hold angle brackets, which Qt's automatic detection could take for rich text;
    // plain format shows them as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Sends the report and shows how it went, unless the screen is gone by then.
QCoro::Task<void> sendAndShow(QPointer<ErrorReport> screen, OrderedJson report,
                              std::function<void(ErrorReport *, std::optional<QString>)> shown) {
    // Stays empty on success. send() drops the task, so an exception has to become text here or
    // nobody would hear of it.
    std::optional<QString> failure;
    try {
        co_await ErrorHandler::instance().sendReport(std::move(report));
    } catch (...) {
        failure = getExceptionMessage(std::current_exception());
    }
    if (screen)
        shown(screen, std::move(failure));
}

// Shows the report; a choice made with the dialog's button is kept, a
// dismissed dialog changes nothing.
QCoro::Task<void> askIncludeLogs(QPointer<ErrorReport> screen, bool includeLogs, OrderedJson report,
                                 std::function<void(ErrorReport *, bool)> keep) {
    const std::optional<bool> choice =
        co_await openErrorReportDialog(includeLogs, std::move(report));
    // Tests whether a choice was made, not its value: an optional holding false is a choice too
    // and must be kept.
    if (screen && choice)
        keep(screen, *choice);
}

} // namespace

ErrorReport::ErrorReport(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("error-report"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new AppBarText(AppContext::intlOf(parent).error());
    layout->addWidget(buildPageAppBar(title, false, {}, this));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *frame = new QWidget;
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 16, 16, 16);
    auto *centre = new QWidget(frame);
    centre->setMaximumWidth(maxContentWidth);
    _column = new QVBoxLayout(centre);
    _column->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The column grows up to 720, then the side stretches share the rest: 1000 inside the margins
    // leaves 140 on each side.
    row->addWidget(centre, 100);
    row->addStretch(1);
    scroll->setWidget(frame);
    layout->addWidget(scroll, 1);
    rebuild();
}

// The first condition that holds picks the view, and at most one of the first three does: a failed
// send leaves _sendError set with _sending and _sent both false. With none of them set, the model
// decides between the report and the note that there is no error.
void ErrorReport::rebuild() {
    if (_content) {
        // Deletion waits for the event loop because rebuild() also runs from clicks on buttons
        // inside _content, which must outlive their own signal. Hiding takes the old content off
        // the screen at once.
        _content->hide();
        _content->deleteLater();
    }
    _content = new QWidget;
    _column->addWidget(_content);
    _column->addStretch(1);
    auto *layout = new QVBoxLayout(_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    const AppLocalizations &texts = AppContext::intlOf(this);
    // Captures locals by reference, so it may only be called while this rebuild() runs; the click
    // handler captures nothing.
    const auto restartButton = [&] {
        auto *restart = new QPushButton(texts.restart(), _content);
        restart->setObjectName(QStringLiteral("error-report:restart"));
        connect(restart, &QPushButton::clicked, this,
                [] { AppContext::model().softwareUpdate().restartApp(); });
        return restart;
    };

    if (_sendError) {
        layout->addWidget(
            plainLabel(texts.errorReportNotSent(), "error-report:not-sent", _content));
        layout->addWidget(plainLabel(*_sendError, "error-report:send-error", _content));
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(restartButton());
        auto *retry = new QPushButton(texts.retry(), _content);
        retry->setObjectName(QStringLiteral("error-report:retry"));
        connect(retry, &QPushButton::clicked, this, [this] {
            // The other two flags are already false after a failure, so this brings back the
            // report view. Nothing is sent until the send button is pressed again.
            _sendError.reset();
            rebuild();
        });
        buttons->addWidget(retry);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        return;
    }
    if (_sending) {
        auto *progress = new QProgressBar(_content);
        progress->setRange(0, 0);
        layout->addWidget(progress);
        layout->addWidget(plainLabel(texts.sendingErrorReport(), "error-report:sending", _content));
        return;
    }
    if (_sent) {
        layout->addWidget(plainLabel(texts.errorReportSentTitle(), "error-report:sent", _content));
        layout->addWidget(new Alert(texts.errorReportSentMessage(), AlertKind::info, _content));
        layout->addWidget(restartButton(), 0, Qt::AlignLeading);
        return;
    }
    const std::optional<UncaughtException> &error = AppContext::model().uncaughtException();
    if (!error) {
        layout->addWidget(
            plainLabel(texts.noUncaughtExceptionInfo(), "error-report:none", _content));
        return;
    }
    layout->addWidget(new Alert(texts.errorReportMessage(), AlertKind::error, _content));
    auto *box = new QFrame(_content);
    box->setFrameShape(QFrame::StyledPanel);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(plainLabel(texts.errorMessageTitle(), "error-report:message-title", box));
    boxLayout->addWidget(plainLabel(error->info.message, "error-report:message", box));
    layout->addWidget(box);
    layout->addWidget(new Alert(texts.errorReportPrivacy(), AlertKind::info, _content));
    auto *buttons = new QHBoxLayout;
    auto *show = new QPushButton(texts.showErrorReport(), _content);
    show->setObjectName(QStringLiteral("error-report:show"));
    show->setFlat(true);
    auto *send = new QPushButton(texts.sendErrorReport(), _content);
    send->setObjectName(QStringLiteral("error-report:send"));
    buttons->addStretch(1);
    buttons->addWidget(show);
    buttons->addWidget(send);
    layout->addLayout(buttons);
    connect(show, &QPushButton::clicked, this, &ErrorReport::showReport);
    connect(send, &QPushButton::clicked, this, &ErrorReport::send);
}

void ErrorReport::showReport() {
    const std::optional<UncaughtException> &error = AppContext::model().uncaughtException();
    if (!error)
        return;
    (void)askIncludeLogs(this, _includeLogs, error->report,
                         [](ErrorReport *screen, bool choice) { screen->_includeLogs = choice; });
}

void ErrorReport::send() {
    const std::optional<UncaughtException> &error = AppContext::model().uncaughtException();
    if (!error)
        return;
    // A separate object, because the model's error is read-only here and the logs may have to come
    // out.
    OrderedJson report = error->report;
    if (!_includeLogs)
        report.remove(QStringLiteral("logs"));
    // Set before the task starts: a QCoro task runs at once up to its first suspension, so a send
    // that ended there would clear the flag too early and leave the progress view up. The rebuild
    // also removes the send button, so a second send cannot overlap.
    _sending = true;
    rebuild();
    (void)sendAndShow(this, std::move(report),
                      [](ErrorReport *screen, std::optional<QString> failure) {
                          screen->_sending = false;
                          screen->_sent = !failure;
                          screen->_sendError = std::move(failure);
                          screen->rebuild();
                      });
}
