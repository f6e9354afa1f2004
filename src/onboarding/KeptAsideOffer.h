#pragma once

#include "ffi/api/types/KeptAsideIntake.h"
#include "model/AppModel.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class AppLocalizations;

// The offer to bring in what a pairing kept aside of this device's
// archive-made copy, or of its folder of the account from before its
// revocation. The pairing says it before the account is signed in; once it
// is, the same notice comes again, with an action that brings this
// device's own secrets into the account through the core library when
// there are any, then says how many came in, where those of folders the
// account no longer has went, and how many stay and where. What other
// devices wrote that the account refused is named apart, by its writer,
// and never brought in by the action. Nothing is brought in unasked.
class KeptAsideOffer {
public:
    // The notice with its action, when the model holds an offer for the
    // signed-in account (taken: it is made once).
    static void showFor(AppModel &model);
    // What was kept aside, in `texts`' words: this device's own secrets,
    // then each writer's refused ones.
    static QString noticeText(const AppModel::KeptAside &kept, const AppLocalizations &texts);
    // What a bringing in did, in `texts`' words; `folder` is where the rest
    // stays.
    static QString outcomeText(const KeptAsideIntake &intake, const QString &folder,
                               const AppLocalizations &texts);

private:
    static QCoro::Task<void> bringIn(QPointer<AppModel> model, QString address, QString folder);
};
