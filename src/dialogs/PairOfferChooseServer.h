#pragma once

#include "ffi/api/types/Origin.h"

#include <QWidget>

#include <functional>
#include <vector>

// The choice of the server a pairing goes through: the note on why, and the
// servers as a radio list ("choose-server:" and the URL), the first chosen
// at the start.
class PairOfferChooseServer : public QWidget {
    Q_OBJECT
public:
    PairOfferChooseServer(std::vector<Origin> servers,
                          std::function<void(const Origin &)> onChanged, QWidget *parent = nullptr);

    const Origin &chosen() const { return _chosen; }

private:
    std::vector<Origin> _servers;
    std::function<void(const Origin &)> _onChanged;
    Origin _chosen;
};
