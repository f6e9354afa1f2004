#include "dialogs/PairOfferConfirm.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/JoinedDeviceView.h"
#include "dialogs/PairingCodeView.h"
#include "l10n/AppLocalizations.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PairOfferConfirm::PairOfferConfirm(const QString &code, JoinedDevice device, QWidget *parent)
    : QWidget(parent), _code(code) {
    setObjectName(QStringLiteral("pair-offer:confirm-view"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(
        new PairingCodeView(texts.pairingCodeOffer(), code, QStringLiteral("pair-offer:code")));
    auto *facts = new QFormLayout;
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(8);
    facts->addRow(texts.nameInput(),
                  deviceValueLabel(device.name, QStringLiteral("pair-offer:joining-name"), false));
    facts->addRow(texts.deviceTitle(),
                  deviceValueLabel(device.isDesktop ? texts.desktopDevice() : texts.mobileDevice(),
                                   QStringLiteral("pair-offer:joining-kind"), false));
    facts->addRow(
        texts.accountInfoDevice(),
        deviceValueLabel(device.device.publicId, QStringLiteral("pair-offer:joining-id"), true));
    column->addLayout(facts);
    _confirm = new QPushButton(texts.pairingCodesMatch());
    _confirm->setObjectName(QStringLiteral("pair-offer:confirm"));
    connect(_confirm, &QPushButton::clicked, this, [this] {
        _confirm->setEnabled(false);
        emit confirmed(_code);
    });
    column->addWidget(_confirm, 0, Qt::AlignTrailing);
}
