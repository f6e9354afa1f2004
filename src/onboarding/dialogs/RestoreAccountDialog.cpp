#include "onboarding/dialogs/RestoreAccountDialog.h"

#include "controls/Alert.h"
#include "controls/AppProgressIndicator.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/PassphraseForm.h"
#include "forms/VerifyPassphraseForm.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/ConvertFirstResult.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "onboarding/ArchiveOperations.h"
#include "onboarding/PageBanner.h"
#include "onboarding/RestoreAccount.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QCoro::Task<std::any> restoreTask(QPointer<User> user, RestoreArchiveState state,
                                  RestoreOptions options, QString password,
                                  std::optional<QString> archivePassword) {
    QCoro::Task<void> restoring = restoreArchive(user, state, std::move(options),
                                                 std::move(password), std::move(archivePassword));
    co_await std::move(restoring);
    co_return std::any(std::move(state));
}

// A submission whose outcome the dialog shows itself.
QCoro::Task<std::optional<bool>> notDone() {
    co_return false;
}

constexpr int kNarrowest = 320;
constexpr int kWidest = 640;
// The steps' widest: the dialog's less its margins.
constexpr int kWidestBody = kWidest - 48;
// Room kept on either side of the dialog in a narrow window.
constexpr int kWindowMargin = 48;

QWidget *scrolled(QWidget *content) {
    return DialogColumn::scrolled(content, kNarrowest, kWidest);
}
} // namespace

RestoreAccountDialog::RestoreAccountDialog(User &user, FileDialogs *fileDialogs, QWidget *parent)
    : QWidget(parent), _user(&user), _banner(std::make_unique<PageBanner>(this)),
      _body(new QStackedLayout) {
    setObjectName(QStringLiteral("restore-account-dialog"));
    const AppLocalizations &texts = controlCatalogue(RootNavigator::main());
    auto *outer = new QStackedLayout(this);

    _choosing = new QWidget;
    auto *column = new QVBoxLayout(_choosing);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    _title = dialogTitle(texts.restoreArchiveTitle());
    column->addWidget(_title);
    QPointer<RestoreAccountDialog> self(this);
    _restore = new RestoreAccount(
        [self](const RestoreArchiveState &state, const RestoreOptions &options) {
            if (self)
                self->onSelected(state, options);
        },
        [self](const RestoreOptions &options) {
            if (self)
                self->_options = options;
        },
        fileDialogs);
    _body->addWidget(scrolled(_restore));
    column->addLayout(_body, 1);

    _actions = new QWidget;
    auto *row = new QHBoxLayout(_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addStretch(1);
    auto *cancelButton = new QPushButton(texts.cancel());
    cancelButton->setObjectName(QStringLiteral("dialog-cancel"));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &RestoreAccountDialog::cancel);
    row->addWidget(cancelButton);
    _submit = new QPushButton;
    _submit->setObjectName(QStringLiteral("dialog-submit"));
    _submit->setDefault(true);
    connect(_submit, &QPushButton::clicked, this, &RestoreAccountDialog::submit);
    row->addWidget(_submit);
    column->addWidget(_actions);
    outer->addWidget(_choosing);
    refresh();
}

RestoreAccountDialog::~RestoreAccountDialog() = default;

void RestoreAccountDialog::onSelected(const RestoreArchiveState &state,
                                      const RestoreOptions &options) {
    if (!_user)
        return;
    // Exact text: an address that differs in letter case names another
    // account.
    if (state.inventory.address == _user->address()) {
        _archive = state;
        _options = options;
    } else {
        _invalid = true;
        auto *invalid =
            new Alert(controlCatalogue(this).restoreSwitchIdentityNotice(), AlertKind::warn);
        invalid->setObjectName(QStringLiteral("restore-archive:invalid"));
        _body->addWidget(invalid);
        _body->setCurrentWidget(invalid);
    }
    refresh();
}

void RestoreAccountDialog::refresh() {
    const AppLocalizations &texts = controlCatalogue(this);
    if (_invalid)
        _submit->setText(texts.signOut());
    else if (_verifying || _askingArchivePassword)
        _submit->setText(texts.import_());
    else
        _submit->setText(texts.next());
}

void RestoreAccountDialog::submit() {
    if (_restoring)
        return;
    if (_invalid) {
        finish(std::nullopt);
        detached(AppContext::model().signOut(), QStringLiteral("sign out from restore"));
        return;
    }
    if (_askingArchivePassword) {
        if (FormWidgetState *form = FormKeys::archivePassphraseForm().currentState())
            detached(form->submit(), QStringLiteral("restore with the archive's password"));
        return;
    }
    if (_verifying) {
        if (FormWidgetState *form = FormKeys::verifyPassphraseForm().currentState())
            detached(form->submit(), QStringLiteral("verify restore password"));
        return;
    }
    if (!_archive) {
        if (FormWidgetState *form = FormKeys::archiveRestoreForm().currentState())
            detached(form->submit(), QStringLiteral("read restore archive"));
        return;
    }
    showVerify();
}

void RestoreAccountDialog::showVerify() {
    _verifying = true;
    auto *verify = new QWidget;
    verify->setObjectName(QStringLiteral("verify-restore"));
    auto *column = new QVBoxLayout(verify);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *copy = new QLabel(controlCatalogue(this).restoreVerifyPassword());
    copy->setTextFormat(Qt::PlainText);
    copy->setWordWrap(true);
    column->addWidget(copy);
    VerifyPassphraseForm::Options v;
    v.user = _user.data();
    v.banner = _banner.get();
    QPointer<RestoreAccountDialog> self(this);
    v.onVerified = [self](const QString &password) {
        if (!self)
            return;
        self->_verified = password;
        self->startRestore(password);
    };
    column->addWidget(new VerifyPassphraseForm(std::move(v)));
    column->addStretch(1);
    // The archive step leaves the layout (hidden, kept), so that the dialog
    // fits the password step instead of keeping the archive step's height.
    QWidget *left = _body->currentWidget();
    _body->addWidget(verify);
    _body->setCurrentWidget(verify);
    if (left && left != verify) {
        _body->removeWidget(left);
        left->hide();
    }
    refresh();
}

void RestoreAccountDialog::startRestore(const QString &password) {
    if (_restoring || !_archive)
        return;
    _restoring = true;
    _banner->remove();
    // The folders ticked at the moment of the verification; a second try
    // with the archive's own password restores the same ones, and the core
    // library checks the verified password again with it.
    if (!_askingArchivePassword)
        _options = RestoreOptions{_options ? _options->selectedFolders : std::vector<Summary>{}};
    const QString current = _askingArchivePassword ? _verified : password;
    std::optional<QString> archivePassword;
    if (_askingArchivePassword)
        archivePassword = password;
    std::vector<ProgressTask> tasks;
    tasks.push_back([user = _user, state = *_archive, options = *_options, current,
                     archivePassword](const ProgressCallback &, const std::vector<std::any> &) {
        return restoreTask(user, state, options, current, archivePassword);
    });
    QPointer<RestoreAccountDialog> self(this);
    auto *progress = new AppProgressIndicator(
        std::move(tasks),
        [self](const ProgressRun &run) {
            if (self)
                self->restoreEnded(convertFirstResult<RestoreArchiveState>(run));
        },
        {}, AppProgressIndicator::defaultDelay, controlCatalogue(this).restoringAccount(),
        QMargins(16, 16, 16, 16));
    progress->setObjectName(QStringLiteral("app-progress-indicator"));
    auto *outer = static_cast<QStackedLayout *>(layout());
    outer->addWidget(progress);
    outer->setCurrentWidget(progress);
    _progress = progress;
}

void RestoreAccountDialog::restoreEnded(Result<RestoreArchiveState> result) {
    // Made before the account's password changed, the archive opens only
    // with the password of its day: the verified password has proved who
    // restores it, and the person stays here to give that one.
    if (!_finished && result.hasError() && archivePasswordRefused(result.error())) {
        _restoring = false;
        auto *outer = static_cast<QStackedLayout *>(layout());
        outer->setCurrentWidget(_choosing);
        if (_progress) {
            outer->removeWidget(_progress);
            _progress->deleteLater();
        }
        askArchivePassword();
        return;
    }
    finish(std::move(result));
}

void RestoreAccountDialog::askArchivePassword() {
    const AppLocalizations &texts = controlCatalogue(this);
    if (_askingArchivePassword) {
        // Refused again: that password does not open the archive either.
        // As at sign-in, the field takes the keyboard again with the refused
        // password selected, so that what is typed next replaces it.
        _banner->showErrorMessage(texts.restoreArchivePasswordWrong());
        if (QLineEdit *input = archivePasswordInput()) {
            input->setFocus(Qt::OtherFocusReason);
            input->selectAll();
        }
        return;
    }
    _askingArchivePassword = true;
    _verifying = false;
    auto *ask = new QWidget;
    ask->setObjectName(QStringLiteral("restore-archive-password"));
    auto *column = new QVBoxLayout(ask);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *notice = new Alert(texts.restoreArchivePasswordNotice(), AlertKind::info);
    notice->setObjectName(QStringLiteral("restore-archive-password:notice"));
    column->addWidget(notice);
    FormWidgetState::Options options;
    options.formKey = &FormKeys::passphraseFormKey();
    options.key = &FormKeys::archivePassphraseForm();
    options.autofocusField = QStringLiteral("passphrase");
    options.showActions = false;
    PassphraseForm::PassOptions passOptions;
    passOptions.hintText = texts.restoreArchivePasswordHint();
    QPointer<RestoreAccountDialog> self(this);
    auto *form = new PassphraseForm(
        std::move(options), passOptions, std::nullopt,
        [self](const PassphraseFormState &state) {
            if (self)
                self->startRestore(state.passphrase);
            return notDone();
        });
    form->setObjectName(QStringLiteral("archivePassphraseForm"));
    column->addWidget(form);
    column->addStretch(1);
    _askStep = ask;
    // The hint says which password is asked for: the step is made wide
    // enough to show it whole, within the dialog's widest and the window's.
    if (QLineEdit *input = archivePasswordInput()) {
        // A line edit's size hint is room for 17 'x' plus its own margins.
        const int margins = input->sizeHint().width() -
                            17 * input->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        const int around = form->sizeHint().width() - input->sizeHint().width();
        const int needed =
            input->fontMetrics().horizontalAdvance(input->placeholderText()) + margins + around;
        int widest = kWidestBody;
        if (const QWidget *window = RootNavigator::main())
            widest = std::min(widest, window->width() - 2 * kWindowMargin);
        ask->setMinimumWidth(std::clamp(needed, 0, std::max(widest, 0)));
    }
    _body->addWidget(ask);
    _body->setCurrentWidget(ask);
    refresh();
}

QLineEdit *RestoreAccountDialog::archivePasswordInput() const {
    return _askStep ? _askStep->findChild<QLineEdit *>(QStringLiteral("password-input")) : nullptr;
}

void RestoreAccountDialog::cancel() {
    // Dismissed while restoring, the restore goes on in the core library and
    // the dialog answers nothing.
    finish(std::nullopt);
}

void RestoreAccountDialog::finish(std::optional<Result<RestoreArchiveState>> result) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(result));
}

QCoro::Task<std::optional<Result<RestoreArchiveState>>>
openRestoreAccountDialog(User &user, FileDialogs *fileDialogs) {
    return showGuardedHostedDialog<Result<RestoreArchiveState>, RestoreAccountDialog>(
        QStringLiteral("restore-account"),
        [owner = QPointer<User>(&user), fileDialogs](QWidget *scope) -> RestoreAccountDialog * {
            if (!owner)
                return nullptr;
            auto *body = new RestoreAccountDialog(*owner, fileDialogs, scope);
            body->setMinimumWidth(kNarrowest);
            body->setMaximumWidth(kWidest);
            return body;
        });
}
