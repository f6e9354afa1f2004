#include "forms/LinkLauncher.h"

#include "controls/ControlCatalogue.h"
#include "controls/Toast.h"
#include "l10n/AppLocalizations.h"
#include "navigation/RootNavigator.h"

#include <QDesktopServices>
#include <QUrlQuery>

#ifndef TVM_MAP_HOST
#define TVM_MAP_HOST "www.openstreetmap.org"
#endif

QString LinkLauncher::mapHost() {
    return QStringLiteral(TVM_MAP_HOST);
}

namespace {
QUrl parsed(const QString &address) {
    if (address.trimmed().isEmpty())
        return {};
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"))
        return url.path().isEmpty() ? QUrl() : url;
    return {};
}
} // namespace

bool LinkLauncher::canLaunch(const QString &address) {
    return parsed(address).isValid();
}

bool LinkLauncher::launch(const QString &address) {
    const QUrl url = parsed(address);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

void LinkLauncher::open(const QString &address) {
    if (!canLaunch(address) || launch(address))
        return;
    Toast::showErrorMessage(controlCatalogue(RootNavigator::main()).linkOpenError());
}

QString LinkLauncher::geoOpenStreetMapTransformer(const QString &value) {
    static const QString geo = QStringLiteral("geo:");
    if (!value.startsWith(geo))
        return value;
    QString position = value.mid(geo.size());
    // Positions were once stored with "//" after the scheme; both read the same.
    if (position.startsWith(QLatin1String("//")))
        position = position.mid(2);
    return QStringLiteral("https://") + mapHost() + QStringLiteral("/search?query=") +
           QString::fromLatin1(QUrl::toPercentEncoding(position));
}
