#include "dialogs/PairOfferView.h"

#include "controls/ControlCatalogue.h"
#include "controls/QrCodeView.h"
#include "dialogs/KeepOpenMessage.h"
#include "dialogs/LinkView.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QString serverOf(const PairUrl &url) {
    if (const auto *server = url.as<PairUrl_ServerOriginUrl>())
        return server->field0;
    if (const auto *login = url.as<PairUrl_WithLogin>())
        return login->url;
    return QString();
}
} // namespace

PairOfferView::PairOfferView(const QString &pairingUrl, const PairUrl &url, DeviceType type,
                             QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pair-offer-view"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (type == DeviceType::Mobile) {
        auto *scan = new QLabel(controlCatalogue(parent).scanQrCodeOnMobile());
        scan->setTextFormat(Qt::PlainText);
        scan->setWordWrap(true);
        column->addWidget(scan);
        auto *code = new QrCodeView(pairingUrl);
        code->setObjectName(QStringLiteral("pair-offer:qr-code"));
        column->addWidget(code, 0, Qt::AlignHCenter);
    } else {
        column->addWidget(new LinkView(serverOf(url), pairingUrl));
    }
    column->addWidget(new KeepOpenMessage);
}
