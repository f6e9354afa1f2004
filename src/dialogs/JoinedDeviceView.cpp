#include "dialogs/JoinedDeviceView.h"

#include "colors/TextStyles.h"
#include "controls/Alert.h"
#include "controls/AppBanner.h"
#include "controls/ControlCatalogue.h"
#include "controls/DangerButton.h"
#include "controls/Toast.h"
#include "dialogs/ConfirmWithWarning.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

QLabel *deviceValueLabel(const QString &text, const QString &key, bool monospace) {
    auto *label = new QLabel(text);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (monospace)
        label->setFont(TextStyles::monospace(label->font()));
    return label;
}

JoinedDeviceView::JoinedDeviceView(JoinedDevice device, User *user, bool approved, QWidget *parent)
    : QWidget(parent), _device(std::move(device)), _user(user) {
    setObjectName(QStringLiteral("pair-offer:joined"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!approved) {
        auto *notice = new Alert(texts.deviceJoinedNotice(), AlertKind::warn);
        notice->setObjectName(QStringLiteral("pair-offer:joined-notice"));
        column->addWidget(notice);
    }
    auto *facts = new QFormLayout;
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(8);
    facts->addRow(texts.nameInput(),
                  deviceValueLabel(_device.name, QStringLiteral("pair-offer:joined-name"), false));
    facts->addRow(texts.deviceTitle(),
                  deviceValueLabel(_device.isDesktop ? texts.desktopDevice() : texts.mobileDevice(),
                                   QStringLiteral("pair-offer:joined-kind"), false));
    facts->addRow(
        texts.accountInfoDevice(),
        deviceValueLabel(_device.device.publicId, QStringLiteral("pair-offer:joined-id"), true));
    column->addLayout(facts);
    QPointer<JoinedDeviceView> self(this);
    auto *revokeButton = new DangerButton(texts.revokeDevice(), [self] {
        detached(revoke(self), QStringLiteral("revoke joined device"));
    });
    revokeButton->setObjectName(QStringLiteral("pair-offer:revoke"));
    column->addWidget(revokeButton, 0, Qt::AlignLeading);
}

QCoro::Task<void> JoinedDeviceView::revoke(QPointer<JoinedDeviceView> self) {
    if (!self)
        co_return;
    const std::optional<bool> renewKeys = co_await confirmRevokeDevice(RootNavigator::main());
    if (!self || !self->_user || !renewKeys)
        co_return;
    QPointer<User> user = self->_user;
    const TrustedDevice device = self->_device.device;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> revoking = user->revokeDevice(device, *renewKeys);
        co_await std::move(revoking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        AppBanner::showErrorMessage(failure, self);
        co_return;
    }
    const AppLocalizations &texts = controlCatalogue(self);
    Toast::showSuccessMessage(*renewKeys ? texts.deviceRevokedKeysRenewed()
                                         : texts.deviceRevoked());
    DialogRoute::closeFrom(self);
}
