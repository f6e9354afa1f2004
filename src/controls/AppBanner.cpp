/*
 * Shows an error as a banner in the messenger found for a context, and removes it again. An
 * exception is first turned into text and then follows the same path as a plain string. Without a
 * messenger, both showing and removing do nothing.
 */
#include "controls/AppBanner.h"

#include "controls/ErrorMessage.h"
#include "controls/MessageCase.h"
#include "controls/Messenger.h"
#include "controls/MiniBanner.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"

#include <QPointer>

void AppBanner::showErrorMessage(std::exception_ptr error, const QWidget *context) {
    showErrorMessage(ErrorMessage::messageOf(error), context);
}

void AppBanner::showErrorMessage(const QString &error, const QWidget *context) {
    Messenger *messenger = Messenger::of(context);
    if (!messenger)
        return;
    const QString dismiss = MessageCase::upperLabel(
        AppContext::intlOf(context ? context : AppContext::currentContext()).dismiss(),
        AppContext::languageCode());
    auto *banner = new MiniBanner(error, dismiss);
    const QPointer<Messenger> owner(messenger);
    const QPointer<MiniBanner> shown(banner);
    // The banner may have been replaced by the time its signal arrives, so it is removed only
    // while it is still the messenger's current one. The guarded pointers turn null once their
    // object is gone.
    QObject::connect(banner, &MiniBanner::dismissed, messenger, [owner, shown] {
        if (owner && shown && owner->banner() == shown)
            owner->removeBanner();
    });
    messenger->showBanner(banner);
}

void AppBanner::remove() {
    if (Messenger *messenger = Messenger::of(nullptr))
        messenger->removeBanner();
}
