#include "settings/danger_zone/UpdateCipherFlow.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/BorderBox.h"
#include "controls/ControlCatalogue.h"
#include "controls/InfoPair.h"
#include "controls/LoadingIndicator.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/SummaryExt.h"
#include "model/user/User.h"
#include "settings/danger_zone/ConfirmDangerZoneChange.h"
#include "settings/danger_zone/DangerZoneTasks.h"
#include "settings/danger_zone/SelectCipher.h"

#include <QCoro/QCoroFuture>
#include <QVBoxLayout>

UpdateCipherFlow::UpdateCipherFlow(DangerZoneContext context, QWidget *parent)
    : DangerZoneFlow(std::move(context), parent) {
    setObjectName(QStringLiteral("update-cipher-flow"));
}

UpdateCipherFlow::~UpdateCipherFlow() {
    // The running change keeps its own copy for as long as it needs it.
    if (_accountPassword)
        _accountPassword->fill(QChar(0));
    _accountPassword.reset();
}

UpdateCipherFlow::Step UpdateCipherFlow::step() const {
    if (!_accountPassword)
        return Step::presence;
    if (!_cipherChange)
        return Step::choose;
    if (!_changeConfirmed)
        return Step::confirm;
    return Step::change;
}

QList<std::pair<QString, QString>> UpdateCipherFlow::changeLines(const CipherChange &change,
                                                                 const QString &cipherTitle,
                                                                 const QString &kdfTitle) {
    const auto &[current, chosen] = change;
    const QString arrow = QStringLiteral(" -> ");
    QList<std::pair<QString, QString>> lines;
    if (current.cipher != chosen.cipher)
        lines.append({cipherTitle, SummaryExt::cipherName(current.cipher) + arrow +
                                       SummaryExt::cipherName(chosen.cipher)});
    if (current.kdf != chosen.kdf)
        lines.append(
            {kdfTitle, SummaryExt::kdfName(current.kdf) + arrow + SummaryExt::kdfName(chosen.kdf)});
    return lines;
}

QWidget *UpdateCipherFlow::buildStep(int shown) {
    const AppLocalizations &texts = controlCatalogue(this);
    switch (Step(shown)) {
    case Step::presence:
        return presenceStep(texts.updateCipherText(),
                            [this](const QString &password) { _accountPassword = password; });
    case Step::choose:
        return chooseStep();
    case Step::confirm:
        return confirmChangeStep();
    case Step::change:
        break;
    }
    const auto &[current, chosen] = *_cipherChange;
    const std::optional<KeyDerivation> kdf =
        current.kdf != chosen.kdf ? std::optional<KeyDerivation>(chosen.kdf) : std::nullopt;
    return changeStep(DangerZoneTasks::updateCipher(
                          context().user, _accountPassword.value_or(QString()), chosen.cipher, kdf),
                      texts.updatingCipher(), texts.updateCipherComplete());
}

QWidget *UpdateCipherFlow::chooseStep() {
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("cipher-current"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *loading = new LoadingIndicator;
    loading->setObjectName(QStringLiteral("cipher-current:loading"));
    layout->addWidget(loading, 0, Qt::AlignLeading | Qt::AlignTop);
    detached(view, loadCurrent(QPointer<UpdateCipherFlow>(this), QPointer<QWidget>(view), layout),
             QStringLiteral("read the identity folder"));
    return view;
}

QCoro::Task<void> UpdateCipherFlow::loadCurrent(QPointer<UpdateCipherFlow> self,
                                                QPointer<QWidget> view, QVBoxLayout *layout) {
    if (!self || !self->context().user)
        co_return;
    std::shared_ptr<AccountUser> account = self->context().user->accountHandle();
    std::exception_ptr failure;
    Summary identity;
    try {
        QFuture<Summary> reading = account->identityFolderSummary();
        identity = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !view || !self->context().user)
        co_return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (failure) {
        auto *error = new AsyncSnapshotError(failure);
        error->setObjectName(QStringLiteral("cipher-current:failed"));
        layout->addWidget(error);
        co_return;
    }
    const CipherSelection current{identity.cipher, identity.kdf};
    QPointer<UpdateCipherFlow> flow = self;
    layout->addWidget(new SelectCipher(*self->context().user, current,
                                       [flow, current](const CipherSelection &chosen) {
                                           if (!flow || flow->_cipherChange)
                                               return;
                                           flow->_cipherChange = CipherChange{current, chosen};
                                           flow->refresh();
                                       }));
}

QWidget *UpdateCipherFlow::confirmChangeStep() {
    const AppLocalizations &texts = controlCatalogue(this);
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    int index = 0;
    for (const auto &[label, value] :
         changeLines(*_cipherChange, texts.encryptionCipherTitle(), texts.keyDerivationTitle())) {
        auto *pair = new InfoPair(label, value);
        pair->setObjectName(QStringLiteral("cipher-change:%1").arg(index++));
        column->addWidget(pair);
    }
    auto *box = new BorderBox(lines, {}, {}, QMargins(12, 12, 12, 12));
    box->setObjectName(QStringLiteral("cipher-change"));
    return confirmStep(
        texts.updateCipher(), [this] { _changeConfirmed = true; }, withUnseenVersionsWarning(box));
}
