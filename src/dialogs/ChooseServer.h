#pragma once

#include "dialogs/DeviceType.h"
#include "ffi/api/types/Origin.h"

#include <QWidget>

#include <functional>
#include <vector>

// The server step of a pairing offer: with exactly one server the offer
// through it at once, otherwise the choice among them.
class ChooseServer : public QWidget {
    Q_OBJECT
public:
    ChooseServer(std::vector<Origin> servers, DeviceType type,
                 std::function<void(const Origin &)> onChanged, QWidget *parent = nullptr);

    const Origin &chosen() const { return _chosen; }
    bool isSingleServer() const { return _singleServer; }

private:
    std::function<void(const Origin &)> _onChanged;
    Origin _chosen;
    bool _singleServer;
};
