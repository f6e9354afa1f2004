/*
 * Shows either the pairing offer of a lone server or a list to choose one from, and keeps the
 * current server for chosen(). With one server `_onChanged` is never called, so the caller has to
 * read chosen() for it.
 */
#include "dialogs/ChooseServer.h"

#include "dialogs/PairOffer.h"
#include "dialogs/PairOfferChooseServer.h"

#include <QVBoxLayout>

ChooseServer::ChooseServer(std::vector<Origin> servers, DeviceType type,
                           std::function<void(const Origin &)> onChanged, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged)), _singleServer(servers.size() == 1) {
    setObjectName(QStringLiteral("choose-server"));
    // Copied out here because the vector is moved into the list below; with no servers the choice
    // stays a default Origin.
    if (!servers.empty())
        _chosen = servers.front();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (_singleServer) {
        column->addWidget(new PairOffer(PairUrl_ServerOriginUrl{_chosen.url}, type));
        return;
    }
    column->addWidget(new PairOfferChooseServer(std::move(servers), [this](const Origin &server) {
        _chosen = server;
        if (_onChanged)
            _onChanged(server);
    }));
}
