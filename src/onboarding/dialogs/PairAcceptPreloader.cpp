#include "onboarding/dialogs/PairAcceptPreloader.h"

#include "controls/ControlCatalogue.h"
#include "controls/LoadingIndicator.h"
#include "controls/QrCodeView.h"
#include "dialogs/KeepOpenMessage.h"
#include "dialogs/PairingCodeView.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

PairAcceptPreloader::PairAcceptPreloader(const QString &loadingMessage,
                                         const std::optional<QString> &pairingUrl,
                                         const std::optional<QString> &code, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pair-accept-preloader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    auto *loading = new LoadingIndicator(loadingMessage);
    loading->setObjectName(QStringLiteral("pair-accept:loading"));
    column->addWidget(loading, 0, Qt::AlignLeading);
    if (pairingUrl) {
        auto *code = new QrCodeView(*pairingUrl);
        code->setObjectName(QStringLiteral("pair-accept:qr-code"));
        column->addWidget(code, 0, Qt::AlignHCenter);
    }
    if (code)
        column->addWidget(new PairingCodeView(controlCatalogue(parent).pairingCodeAccept(), *code,
                                              QStringLiteral("pair-accept:code")));
    column->addWidget(new KeepOpenMessage);
}
