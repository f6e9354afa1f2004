#include "model/user/Remotes.h"

#include <utility>

void Remotes::setList(std::vector<Origin> servers) {
    _list = std::move(servers);
    notifyListeners();
}
