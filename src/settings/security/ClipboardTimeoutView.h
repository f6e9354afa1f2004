#pragma once

#include "settings/security/DelayList.h"

class AppLocalizations;
class ClipboardTimeout;

// How long a copied secret stays on the clipboard, in seconds: 30, 60, 90,
// 120 or never.
class ClipboardTimeoutView : public DelayList {
    Q_OBJECT
public:
    static inline const QList<int64_t> values{30, 60, 90, 120, 0};

    ClipboardTimeoutView(ClipboardTimeout &timeout, QString address, const AppLocalizations &texts,
                         QWidget *parent = nullptr);

    static QString title(const AppLocalizations &texts, int64_t seconds);
};
