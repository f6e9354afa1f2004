#include "onboarding/dialogs/PairAcceptPreloader.h"

#include "controls/LoadingIndicator.h"
#include "controls/QrCodeView.h"
#include "dialogs/KeepOpenMessage.h"

#include <QVBoxLayout>

PairAcceptPreloader::PairAcceptPreloader(const QString &loadingMessage,
                                         const std::optional<QString> &pairingUrl, QWidget *parent)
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
    column->addWidget(new KeepOpenMessage);
}
