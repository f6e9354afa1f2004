#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class AppModel;

// Signs the account in through the application model; true with a signed-in
// user, false when the account is open in another window of this device.
// One second after a sign-in, an update check runs on its own; its failure is
// logged. Core failures propagate.
QCoro::Task<bool> performSignIn(AppModel &model, QString address, QString password,
                                bool configurePreferences);

// The whole sign-in of one account with its feedback: the progress overlay
// while it runs, then "/" when signed in (with the offer of what a pairing
// kept aside, if it kept any: KeptAsideOffer), the account-locked dialog
// when the account is open elsewhere, or the red error banner with the
// failure.
QCoro::Task<void> trySignIn(QString address, QString password, bool configurePreferences = false);
