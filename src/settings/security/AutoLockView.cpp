/*
 * Sets up DelayList with the inactivity lock's values, row titles, and functions that read and
 * change its timeout.
 */
#include "settings/security/AutoLockView.h"

#include "l10n/AppLocalizations.h"
#include "model/AutoLock.h"

#include <cmath>

// The functions hold the lock by reference, so it must outlive this page; the address is copied.
AutoLockView::AutoLockView(AutoLock &lock, QString address, const AppLocalizations &texts,
                           QWidget *parent)
    : DelayList(texts.clipboardTimeoutCopy(),
                Options{
                    .keyPrefix = QStringLiteral("settings:security:auto-lock:"),
                    .values = values,
                    .title = &title,
                    .current = [&lock] { return lock.timeoutMinutes(); },
                    .change = [&lock, address](int64_t value) {
                        return lock.changeTimeout(address, value);
                    },
                },
                parent) {
    setObjectName(QStringLiteral("AutoLockView"));
}

QString AutoLockView::title(const AppLocalizations &texts, int64_t minutes) {
    // Zero means no timeout. 30 is shown in minutes, while 60 becomes 1 hour; longer values are
    // rounded to whole hours.
    if (minutes == 0)
        return texts.never();
    if (minutes < 60)
        return texts.timeoutMinutes(minutes);
    return texts.timeoutHour(std::lround(static_cast<double>(minutes) / 60.0));
}
