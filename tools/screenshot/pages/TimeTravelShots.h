#pragma once

#include <QCoro/QCoroTask>

// The time-travel dialog over the signed-in account (the first --signup):
// a "Travel" folder with a few secrets, one of them changed since, its
// event history shown, and the dialog opened from the history's row of
// that change through the row's actions menu; with openSecret the changed
// secret is then opened from the dialog's list, read-only as it was:
//   --time-travel
//   --time-travel-secret
QCoro::Task<void> openTimeTravelShot(bool openSecret);
