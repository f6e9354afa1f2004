#include "settings/account/report/IntegrityChecks.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/AppCircularProgress.h"
#include "controls/CancelButton.h"
#include "controls/DividerBetweenExtension.h"
#include "controls/FocusRing.h"
#include "controls/WrappedText.h"
#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/FolderIntegrityEvent.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/AppClipboard.h"
#include "helpers/FormatBytes.h"
#include "icons/GlyphIcon.h"
#include "icons/MonoSmallText.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/errors/ExceptionMessage.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char32_t checkGlyph = 0xF0BE;
constexpr QRgb checkBlue = 0xFF3970E9;
constexpr char32_t problemGlyph = 0xE122;
constexpr QRgb problemRed = 0xFFDE3730;
constexpr char32_t copyGlyph = 0xE14D;

QCoro::Task<void> awaited(QFuture<void> call) { co_await call; }

GlyphIcon *glyph(char32_t codePoint, const QColor &color) {
    auto *icon = new GlyphIcon(codePoint);
    icon->setColor(color);
    return icon;
}

// Labels go in their rows at the leading edge (Qt::AlignLeading): a label
// stretched across a row aligns by its own text, so the untranslated English
// ones would sit at the far side of a right-to-left page.
QLabel *plainLabel(const QString &text, const QString &key = {}) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

// A row with its ends apart under the outcome margins (16 at the start,
// 8 at the end, above and below).
QHBoxLayout *outcomeRow(QWidget *owner) {
    auto *row = new QHBoxLayout(owner);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(8);
    return row;
}

// Replaces the view's single child.
void replaceContent(QWidget *owner, QPointer<QWidget> &content, QWidget *next) {
    if (content) {
        content->hide();
        content->deleteLater();
    }
    content = next;
    owner->layout()->addWidget(next);
}

QVBoxLayout *bareColumn(QWidget *owner) {
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// A check that could not run: its error symbol and the failure's message,
// with the close button when there is a close callback.
QWidget *streamFailure(const QString &message, const std::function<void()> &onClose) {
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("integrity:stream-error"));
    QHBoxLayout *row = outcomeRow(view);
    row->addWidget(glyph(problemGlyph, QColor::fromRgba(problemRed)));
    auto *text = new WrappedText(message);
    text->setObjectName(QStringLiteral("integrity:stream-error-text"));
    row->addWidget(text, 1);
    if (onClose) {
        auto *close = new CancelButton(onClose);
        close->setObjectName(QStringLiteral("integrity:close"));
        row->addWidget(close);
    }
    return view;
}

} // namespace

uint64_t saturatedBytes(const UInt128 &count) {
    return count.high() ? ~uint64_t(0) : count.low();
}

QString externalFileText(const ExternalFile &file) {
    return file.folderId + u'/' + file.secretId + u'/' + file.fileName;
}

QString FailureErrorInfo::textOf(const IntegrityFailure &failure, const AppLocalizations &texts) {
    if (const auto *missing = failure.as<IntegrityFailure_Missing>())
        return texts.integrityFileNotFound(missing->field0);
    if (const auto *corrupted = failure.as<IntegrityFailure_Corrupted>())
        return texts.integrityCorruptFile(corrupted->path);
    if (const auto *error = failure.as<IntegrityFailure_Error>())
        return error->field0;
    return {};
}

char32_t FailureErrorInfo::iconOf(const IntegrityFailure &failure) {
    if (failure.as<IntegrityFailure_Missing>())
        return 0xF804;
    if (failure.as<IntegrityFailure_Corrupted>())
        return 0xF7F6;
    return 0xF052;
}

FailureErrorInfo::FailureErrorInfo(IntegrityProblem problem, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("integrity:failure"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A row across the box: the ring follows its square corners.
    FocusRing::setCornerRadius(this, 0);
    _text = textOf(problem.failure, AppContext::intlOf(this));
    const QColor secondary = ThemeColors::current().textSecondary();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto *icon = glyph(iconOf(problem.failure), secondary);
    icon->setObjectName(QStringLiteral("integrity:failure-icon"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    // A long path breaks across lines rather than widening the page.
    auto *text = new WrappedText(_text);
    text->setObjectName(QStringLiteral("integrity:failure-text"));
    column->addWidget(text);
    auto *subject = new MonoSmallText(problem.subject);
    subject->setObjectName(QStringLiteral("integrity:failure-subject"));
    column->addWidget(subject);
    row->addLayout(column, 1);
    QColor faint = secondary;
    faint.setAlpha(25);
    row->addWidget(glyph(copyGlyph, faint), 0, Qt::AlignVCenter);
}

void FailureErrorInfo::keyPressEvent(QKeyEvent *event) {
    if (FocusRing::isPressKey(*event) || event->matches(QKeySequence::Copy)) {
        event->accept();
        AppClipboard::instance().setText(_text, this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void FailureErrorInfo::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        AppClipboard::instance().setText(_text, this);
    QWidget::mouseReleaseEvent(event);
}

IntegrityFailed::IntegrityFailed(const std::vector<IntegrityProblem> &problems,
                                 std::function<void()> onClose, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("integrity:failed"));
    QList<QWidget *> rows;
    auto *heading = new QWidget;
    QHBoxLayout *top = outcomeRow(heading);
    top->addWidget(glyph(problemGlyph, QColor::fromRgba(problemRed)));
    top->addWidget(plainLabel(AppContext::intlOf(this).integrityProblems(qint64(problems.size())),
                              QStringLiteral("integrity:problems")),
                   1, Qt::AlignLeading);
    if (onClose) {
        auto *close = new CancelButton(std::move(onClose));
        close->setObjectName(QStringLiteral("integrity:close"));
        top->addWidget(close);
    }
    rows.append(heading);
    for (const IntegrityProblem &problem : problems)
        rows.append(new FailureErrorInfo(problem));
    DividerBetweenExtension::withDividerBetween(bareColumn(this), rows);
}

IntegritySuccess::IntegritySuccess(std::function<void()> onClose, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("integrity:success"));
    QHBoxLayout *row = outcomeRow(this);
    row->addWidget(glyph(checkGlyph, QColor::fromRgba(checkBlue)));
    row->addWidget(plainLabel(AppContext::intlOf(this).integritySuccess()), 1, Qt::AlignLeading);
    auto *close = new CancelButton(std::move(onClose));
    close->setObjectName(QStringLiteral("integrity:close"));
    row->addWidget(close);
}

std::function<void(std::exception_ptr)> StreamedCheck::streamFailed() {
    return [self = QPointer<StreamedCheck>(this)](std::exception_ptr error) {
        if (!self)
            return;
        self->_streamError = getExceptionMessage(error);
        self->rebuild();
    };
}

AccountIntegrityCheck::AccountIntegrityCheck(User &user, QString totalSize, QWidget *parent)
    : StreamedCheck(parent), _account(user.accountHandle()), _totalSize(std::move(totalSize)) {
    setObjectName(QStringLiteral("integrity:folders"));
    bareColumn(this);
    QPointer<AccountIntegrityCheck> self(this);
    CoreStream<FolderIntegrityEvent> stream = _account->startCheckAccountIntegrity();
    _subscription = stream.listen(
        [self](const FolderIntegrityEvent &event) {
            if (!self)
                return;
            if (const auto *failure = event.as<FolderIntegrityEvent_Failure>()) {
                self->_failures.push_back({failure->field0, failure->field1});
            } else if (event.as<FolderIntegrityEvent_Complete>()) {
                self->_complete = true;
                self->rebuild();
            }
        },
        streamFailed());
    rebuild();
}

AccountIntegrityCheck::~AccountIntegrityCheck() {
    _subscription.cancel();
    inBackground(awaited(_account->stopCheckAccountIntegrity()),
                 QStringLiteral("stop the account integrity check"));
}

void AccountIntegrityCheck::rebuild() {
    if (_streamError) {
        replaceContent(this, _content, streamFailure(*_streamError, {}));
        return;
    }
    if (_complete && !_failures.empty()) {
        auto *failed = new IntegrityFailed(_failures, {});
        replaceContent(this, _content, failed);
        return;
    }
    auto *view = new QWidget;
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    if (_complete) {
        view->setObjectName(QStringLiteral("integrity:folders-ok"));
        row->addWidget(glyph(checkGlyph, QColor::fromRgba(checkBlue)));
        row->addWidget(plainLabel(QStringLiteral("Account integrity ok")), 1, Qt::AlignLeading);
    } else {
        view->setObjectName(QStringLiteral("integrity:folders-running"));
        row->addWidget(new AppCircularProgress);
        row->addWidget(plainLabel(QStringLiteral("Check account integrity...")), 1,
                       Qt::AlignLeading);
    }
    auto *total = new MonoSmallText(_totalSize);
    total->setObjectName(QStringLiteral("integrity:folders-total"));
    row->addWidget(total);
    replaceContent(this, _content, view);
}

FileIntegrityCheck::FileIntegrityCheck(User &user, const AccountFileUsage &usage,
                                       std::function<void()> onClose, QWidget *parent)
    : StreamedCheck(parent), _account(user.accountHandle()), _onClose(std::move(onClose)),
      _progress(usage.totalSize) {
    setObjectName(QStringLiteral("integrity:files"));
    bareColumn(this);
    QPointer<FileIntegrityCheck> self(this);
    CoreStream<FileIntegrityEvent> stream = _account->startCheckFileIntegrity();
    _subscription = stream.listen(
        [self](const FileIntegrityEvent &event) {
            if (!self)
                return;
            if (event.as<FileIntegrityEvent_ReadFile>()) {
                self->_progress.add(event);
                self->rebuild();
            } else if (const auto *failure = event.as<FileIntegrityEvent_Failure>()) {
                self->_failures.push_back({externalFileText(failure->field0), failure->field1});
            } else if (event.as<FileIntegrityEvent_Complete>()) {
                self->_complete = true;
                self->rebuild();
            }
        },
        streamFailed());
    rebuild();
}

FileIntegrityCheck::~FileIntegrityCheck() { stop(); }

int FileIntegrityCheck::percent() const { return _progress.percent().value_or(0); }

void FileIntegrityCheck::stop() {
    _subscription.cancel();
    inBackground(awaited(_account->stopCheckFileIntegrity()),
                 QStringLiteral("stop the file integrity check"));
}

void FileIntegrityCheck::cancel() {
    stop();
    close();
}

void FileIntegrityCheck::close() {
    // The callback may drop this view; nothing of it is touched afterwards.
    if (const std::function<void()> onClose = _onClose)
        onClose();
}

void FileIntegrityCheck::rebuild() {
    const auto closeLater = [self = QPointer<FileIntegrityCheck>(this)] {
        if (self)
            self->close();
    };
    if (_streamError) {
        _percent = nullptr;
        _bar = nullptr;
        replaceContent(this, _content, streamFailure(*_streamError, closeLater));
        return;
    }
    if (_complete) {
        _percent = nullptr;
        _bar = nullptr;
        if (_failures.empty())
            replaceContent(this, _content, new IntegritySuccess(closeLater));
        else
            replaceContent(this, _content, new IntegrityFailed(_failures, closeLater));
        return;
    }
    const QString shown = QString::number(percent()) + u'%';
    if (_percent) {
        _percent->setText(shown);
        _bar->setValue(percent());
        return;
    }
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("integrity:files-running"));
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(16);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *labels = new QHBoxLayout;
    labels->addWidget(plainLabel(QStringLiteral("Checking files...")), 1, Qt::AlignLeading);
    _percent = plainLabel(shown, QStringLiteral("integrity:percent"));
    labels->addWidget(_percent);
    column->addLayout(labels);
    _bar = new QProgressBar;
    _bar->setObjectName(QStringLiteral("integrity:progress"));
    _bar->setRange(0, 100);
    _bar->setValue(percent());
    _bar->setTextVisible(false);
    _bar->setFixedHeight(4);
    column->addWidget(_bar);
    row->addLayout(column, 1);
    auto *cancelButton = new CancelButton([self = QPointer<FileIntegrityCheck>(this)] {
        if (self)
            self->cancel();
    });
    cancelButton->setObjectName(QStringLiteral("integrity:cancel"));
    row->addWidget(cancelButton);
    replaceContent(this, _content, view);
}

TotalUsage::TotalUsage(const UInt128 &total, std::function<void()> onStart, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("integrity:total-usage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 16, 0);
    auto *check = new QPushButton(AppContext::intlOf(this).checkIntegrity());
    check->setObjectName(QStringLiteral("integrity:check-files"));
    check->setFlat(true);
    connect(check, &QPushButton::clicked, this, [onStart = std::move(onStart)] { onStart(); });
    row->addWidget(check);
    row->addStretch(1);
    auto *size = new MonoSmallText(formatBytes(saturatedBytes(total)));
    size->setObjectName(QStringLiteral("integrity:files-total"));
    row->addWidget(size);
}

IntegrityAndUsage::IntegrityAndUsage(UInt128 total, Builder build, QWidget *parent)
    : QWidget(parent), _total(total), _build(std::move(build)) {
    setObjectName(QStringLiteral("integrity:files-usage"));
    bareColumn(this);
    setChecking(false);
}

void IntegrityAndUsage::setChecking(bool checking) {
    _checking = checking;
    QPointer<IntegrityAndUsage> self(this);
    if (!checking) {
        replaceContent(this, _content, new TotalUsage(_total, [self] {
                           if (self)
                               self->setChecking(true);
                       }));
        return;
    }
    replaceContent(this, _content, _build([self] {
                       if (self)
                           self->setChecking(false);
                   }));
}
