#include "dialogs/PairOfferChooseServer.h"

#include "controls/ControlCatalogue.h"
#include "controls/RadioMenu.h"
#include "controls/RadioMenuItem.h"
#include "l10n/AppLocalizations.h"
#include "model/ServerUrl.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr char32_t serverGlyph = 0xE875;
} // namespace

PairOfferChooseServer::PairOfferChooseServer(std::vector<Origin> servers,
                                             std::function<void(const Origin &)> onChanged,
                                             QWidget *parent)
    : QWidget(parent), _servers(std::move(servers)), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("pair-offer-choose-server"));
    if (!_servers.empty())
        _chosen = _servers.front();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *note = new QLabel(controlCatalogue(parent).syncUsesServer());
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    column->addWidget(note);
    QList<RadioMenuItem> items;
    for (const Origin &server : _servers)
        items.append(
            RadioMenuItem{server.url, serverUrlWithoutPassword(server.url), serverGlyph,
                          QStringLiteral("choose-server:") + serverUrlWithoutPassword(server.url)});
    column->addWidget(new RadioMenu(_chosen.url, items, [this](const QVariant &value) {
        for (const Origin &server : _servers) {
            if (server.url != value.toString())
                continue;
            _chosen = server;
            if (_onChanged)
                _onChanged(server);
            return;
        }
    }));
}
