#include "model/user/Devices.h"

#include <utility>

void Devices::setList(std::vector<TrustedDevice> devices) {
    _list = std::move(devices);
    notifyListeners();
}
