/*
 * Declares the choices and row titles that the constructor hands to DelayList.
 */
#pragma once

#include "settings/security/DelayList.h"

class AppLocalizations;
class AutoLock;

// The inactivity lock's delay, in minutes: 5, 15, 30, 60 or never.
class AutoLockView : public DelayList {
    Q_OBJECT
public:
    // In the order of the rows; 0 stands for never and so comes last.
    static inline const QList<int64_t> values{5, 15, 30, 60, 0};

    AutoLockView(AutoLock &lock, QString address, const AppLocalizations &texts,
                 QWidget *parent = nullptr);

    static QString title(const AppLocalizations &texts, int64_t minutes);
};
