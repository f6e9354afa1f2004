#pragma once

#include "ffi/api/types/KeptAsideIntake.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class AppLocalizations;
class AppModel;

// The offer to bring in what a pairing kept aside of this device's
// archive-made copy. The pairing says it before the account is signed in;
// once it is, the same notice comes again with an action that brings the
// secrets into the account through the core library, then says how many
// came in, where those of folders the account no longer has went, and how
// many stay and where. Nothing is brought in unasked.
class KeptAsideOffer {
public:
    // The notice with its action, when the model holds an offer for the
    // signed-in account (taken: it is made once).
    static void showFor(AppModel &model);
    // What a bringing in did, in `texts`' words; `folder` is where the rest
    // stays.
    static QString outcomeText(const KeptAsideIntake &intake, const QString &folder,
                               const AppLocalizations &texts);

private:
    static QCoro::Task<void> bringIn(QPointer<AppModel> model, QString address, QString folder);
};
