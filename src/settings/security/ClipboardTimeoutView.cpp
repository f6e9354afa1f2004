/*
 * Sets up DelayList with the clipboard delays, their titles, and functions that read and change
 * the timeout.
 */
#include "settings/security/ClipboardTimeoutView.h"

#include "l10n/AppLocalizations.h"
#include "model/preferences/ClipboardTimeout.h"

#include <cmath>

// The functions hold the timeout object by reference, so it must outlive this page; the address is
// copied.
ClipboardTimeoutView::ClipboardTimeoutView(ClipboardTimeout &timeout, QString address,
                                           const AppLocalizations &texts, QWidget *parent)
    : DelayList(texts.clipboardTimeoutCopy(),
                Options{
                    .keyPrefix = QStringLiteral("settings:security:clipboard-timeout:"),
                    .values = values,
                    .title = &title,
                    .current = [&timeout] { return timeout.seconds(); },
                    .change = [&timeout, address](int64_t value) {
                        return timeout.changeTimeout(address, value);
                    },
                },
                parent) {
    setObjectName(QStringLiteral("ClipboardTimeoutView"));
}

QString ClipboardTimeoutView::title(const AppLocalizations &texts, int64_t seconds) {
    if (seconds == 0)
        return texts.never();
    // The limit is 120, not 60, so that 90 is shown as 90 seconds; in rounded minutes it would
    // read 2, the same as 120.
    if (seconds < 120)
        return texts.timeoutSeconds(seconds);
    return texts.timeoutMinutes(std::lround(static_cast<double>(seconds) / 60.0));
}
