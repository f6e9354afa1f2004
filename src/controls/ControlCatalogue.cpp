/*
 * Resolves texts at call time by walking up from the widget itself, so a null widget skips
 * straight to the active scope and then to English.
 */
#include "controls/ControlCatalogue.h"

#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/lookupAppLocalizations.h"

#include <QWidget>

const AppLocalizations &controlCatalogue(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *scope = qobject_cast<const AppLocalizationsScope *>(w))
            return scope->localizations();
    }
    if (AppLocalizationsScope *active = AppLocalizationsScope::active())
        return active->localizations();
    // Built on first need and kept, so the returned reference stays valid.
    static const auto english = lookupAppLocalizations(QStringLiteral("en"));
    return *english;
}
