/*
 * Leads through three stages in one dialog body: typing the name, confirming the identity, then
 * the deletion itself. submit passes the button press to the form of the current stage, whose
 * success callback leads to toIdentity or toDeletion; both check _stage first, so a repeated
 * callback does nothing. cancel and runDeletion share _finished, which keeps the finished signal
 * to one emission. The stage callbacks and the coroutine hold a QPointer to the dialog, because it
 * may be gone by the time they run.
 */
#include "forms/dialogs/ConfirmDelete.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/CancelOkRow.h"
#include "controls/Alert.h"
#include "dialogs/DialogBanner.h"
#include "dialogs/FittingScroll.h"
#include "dialogs/DialogText.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "l10n/AppLocalizations.h"
#include "model/AutoLock.h"
#include "model/Detached.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The name to type, on a tinted ground. It can be selected, and breaks
// anywhere where a word is longer than a line, so that no name asks for
// more width than the dialog has.
class NameText : public QTextEdit {
public:
    static constexpr int margin = 8;

    explicit NameText(const QString &name) {
        setObjectName(QStringLiteral("confirm-name"));
        setReadOnly(true);
        setAcceptRichText(false);
        setPlainText(name);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document()->setDocumentMargin(margin);
        QPalette p = palette();
        p.setColor(QPalette::Base, ThemeColors::current().surface3());
        setPalette(p);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Lays the text out in a separate document, leaving the visible one alone. Font, margin and
    // wrap mode must match the constructor's, or the box comes out too tall or cuts lines, as it
    // has no scroll bars. The height is rounded up: 41.2 gives 42.
    int heightForWidth(int width) const override {
        QTextDocument laid;
        laid.setDefaultFont(font());
        laid.setDocumentMargin(margin);
        QTextOption option = laid.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        laid.setDefaultTextOption(option);
        laid.setPlainText(toPlainText());
        // At least 1, because QTextDocument takes a text width of -1 as no wrapping at all.
        laid.setTextWidth(qMax(1, width - 2 * frameWidth()));
        return int(std::ceil(laid.size().height())) + 2 * frameWidth();
    }
    QSize sizeHint() const override {
        const int width = FittingScroll::preferredWidth;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        return {fontMetrics().averageCharWidth() + 2 * margin, heightForWidth(width())};
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QTextEdit::resizeEvent(event);
        // A new width may take more lines or fewer.
        if (event->oldSize().width() != event->size().width())
            updateGeometry();
    }
};

} // namespace

// Members are initialised in the order of their declaration: _title reads the options after they
// were moved in, and _banner needs _errorLine to exist.
ConfirmDelete::ConfirmDelete(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _title(dialogTitle(_options.title)),
      _errorLine(new DialogBanner), _banner(_errorLine->presenter()),
      _stages(new QStackedLayout) {
    setObjectName(QStringLiteral("confirm-delete"));
    setMinimumWidth(320);
    setMaximumWidth(640);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(_title);
    column->addWidget(_errorLine);
    // The stages scroll between the title and the buttons, which stay in
    // view: a long name or a short window never pushes the field or the
    // buttons out of the dialog.
    auto *content = new QWidget;
    _stages->setContentsMargins(0, 0, 0, 0);
    content->setLayout(_stages);
    auto *scroll = new FittingScroll(content);
    scroll->setObjectName(QStringLiteral("confirm-delete:body"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll = scroll;
    column->addWidget(scroll, 1);

    // Name stage.
    auto *naming = new QWidget;
    auto *nameColumn = new QVBoxLayout(naming);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(16);
    nameColumn->addWidget(dialogDetail(_options.text));
    nameColumn->addWidget(new NameText(_options.name));
    nameColumn->addWidget(dialogDetail(_options.fieldTitle));
    FormWidgetState::Options o;
    o.formKey = _options.formKey ? _options.formKey : &FormKeys::nameFormKey();
    o.key = &FormKeys::confirmDeleteForm();
    o.autofocusField = QStringLiteral("name");
    // A copy, so that the comparison needs no dialog; self is asked only for the wording of the
    // message.
    const QString expected = _options.name;
    QPointer<ConfirmDelete> self(this);
    // Exact, letter case included.
    o.extraValidators.insert(
        QStringLiteral("name"),
        [self, expected](QVariant value) -> QCoro::Task<std::optional<QString>> {
            if (value.toString() == expected)
                co_return std::nullopt;
            co_return self ? controlCatalogue(self).isNotCorrect()
                           : QStringLiteral("is not correct");
        });
    _form = new NameForm(o, {}, std::nullopt, [self](NameFormState) {
        // The switch waits for the event loop, because the form is still inside its own submission
        // here and toIdentity hides it. With self as the timer's context, a dialog destroyed
        // meanwhile gets no call.
        if (self)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->toIdentity();
            });
        // A task that reports success. The lambda captures nothing, so the coroutine does not
        // depend on the temporary lambda object.
        return []() -> QCoro::Task<std::optional<bool>> { co_return true; }();
    });
    nameColumn->addWidget(_form);
    if (_options.notice) {
        nameColumn->addWidget(dialogWarning(*_options.notice));
    }
    _stages->addWidget(naming);

    _actions = new QWidget;
    auto *actions = cancelOkRow(
        messages, this, [this] { cancel(); }, [this] { submit(); });
    actions->setContentsMargins(0, 0, 0, 0);
    _actions->setLayout(actions);
    column->addWidget(_actions);
}

// Clears the last message, then hands over to the form of the current stage; its success callback
// moves the dialog on. During the deletion only the message is cleared.
void ConfirmDelete::submit() {
    _banner->remove();
    if (_stage == Stage::name)
        detached(_form->submit(), QStringLiteral("confirm name"));
    else if (_stage == Stage::identity && _identity)
        _identity->submit();
}

void ConfirmDelete::cancel() {
    if (_finished || _stage == Stage::deletion)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

// Two quick submissions can queue this twice; the second finds the stage already changed, so only
// one ConfirmIdentity is made.
void ConfirmDelete::toIdentity() {
    if (_stage != Stage::name)
        return;
    _stage = Stage::identity;
    ConfirmIdentity::Options c;
    c.user = _options.user;
    c.authPreferences = _options.authPreferences;
    c.device = _options.device;
    c.banner = _banner.get();
    QPointer<ConfirmDelete> self(this);
    c.onConfirmed = [self](const QString &) {
        if (self)
            self->toDeletion();
    };
    _identity = new ConfirmIdentity(std::move(c));
    _stages->addWidget(_identity);
    showOnly(_identity);
}

void ConfirmDelete::showOnly(QWidget *stage) {
    // The stages only move forward: the one left goes out of the layout (it
    // stays, hidden, as its code may still run), so that the dialog fits the
    // stage it shows instead of the tallest one.
    QWidget *left = _stages->currentWidget();
    // setCurrentWidget needs the widget to be in the layout already, so callers add it first. left
    // is read before this call, which changes currentWidget.
    _stages->setCurrentWidget(stage);
    if (left && left != stage) {
        _stages->removeWidget(left);
        left->hide();
    }
    _scroll->updateGeometry();
}

void ConfirmDelete::toDeletion() {
    if (_stage != Stage::identity)
        return;
    // Set before anything else: from here cancel returns at once and isDismissible is false.
    _stage = Stage::deletion;
    _banner->remove();
    _title->hide();
    _actions->hide();
    auto *progress = new QWidget;
    auto *column = new QVBoxLayout(progress);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("app-progress-indicator"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    column->addWidget(bar);
    _progressLabel = new QLabel(_options.progressText.value_or(QStringLiteral("...")));
    _progressLabel->setObjectName(QStringLiteral("deletion-progress"));
    _progressLabel->setTextFormat(Qt::PlainText);
    column->addWidget(_progressLabel);
    column->addStretch(1);
    _stages->addWidget(progress);
    showOnly(progress);
    detached(runDeletion(), QStringLiteral("delete"));
}

QCoro::Task<void> ConfirmDelete::runDeletion() {
    // The dialog may be destroyed at either co_await, so after the first one only self is used,
    // never this. What the deletion needs lives in the coroutine frame.
    QPointer<ConfirmDelete> self(this);
    // The inactivity lock must not close the dialog mid-deletion.
    AutoLock &lock = AutoLock::instance();
    // Only a lock that was running is started again at the end.
    const bool locking = lock.isRunning();
    lock.stop();
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(deleteDelayMilliseconds);
    co_await pause;
    // If a sign-out closes the dialog anyway, the deletion still finishes in
    // the background and its result is dropped.
    const Deletion deletion = self ? self->_options.deletion : Deletion();
    // Steps after the dialog has gone are dropped.
    ProgressCallback report = [self](const ProgressStep &step) {
        if (self && self->_progressLabel)
            self->_progressLabel->setText(step.text);
    };
    Result<QVariant> result = Result<QVariant>::ofError(nullptr);
    try {
        // Empty when the caller set none or when the dialog was destroyed during the pause.
        // Nothing is deleted then, and the error takes the same route as a failed deletion.
        if (!deletion)
            throw std::logic_error("nothing to delete");
        // deletion is a copy in this frame, so the callable and its captures outlive the dialog
        // while the task runs.
        QVariant value = co_await deletion(report);
        result = Result<QVariant>::ofValue(std::move(value));
    } catch (...) {
        result = Result<QVariant>::ofError(std::current_exception());
    }
    // Comes after the catch and before the check on self, so that the lock runs again even when
    // the deletion failed or the dialog is gone.
    if (locking)
        lock.start();
    if (!self || self->_finished)
        co_return;
    // Set before the signal, so that a slot calling back into the dialog finds it ended.
    self->_finished = true;
    emit self->finished(std::move(result));
}
