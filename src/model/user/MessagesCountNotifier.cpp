/*
 * Stores each count before notifying, even when it equals the previous one.
 */
#include "model/user/MessagesCountNotifier.h"

void MessagesCountNotifier::setCurrent(const SysMessageCount &count) {
    _current = count;
    notifyListeners();
}
