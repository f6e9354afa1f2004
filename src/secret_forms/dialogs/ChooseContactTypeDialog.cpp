/*
 * Offers the kinds of contact as a radio list and answers the chosen one as a number. The
 * constructor builds the rows from a fixed table, and the list's callback writes each selection to
 * the chosen kind. The frame reads the answer from choice().
 */
#include "secret_forms/dialogs/ChooseContactTypeDialog.h"

#include "controls/RadioMenu.h"
#include "icons/ContactIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/KindExtension.h"
#include "navigation/AppContext.h"

ChooseContactTypeDialog::ChooseContactTypeDialog(QWidget *parent)
    : ChooserFrame(AppContext::intlOf(parent).contactTypeTitle(), parent) {
    setObjectName(QStringLiteral("dialog:contact-type"));
    // Enter chooses the focused kind and confirms, as in the type chooser.
    setKeyHandling(true);
    const AppLocalizations &intl = AppContext::intlOf(parent);
    QList<RadioMenuItem> items;
    // Not the enumeration's order: people first, then organizations.
    const std::pair<Kind, QString> kinds[] = {{Kind::individual, QStringLiteral("individual")},
                                              {Kind::org, QStringLiteral("org")},
                                              {Kind::group, QStringLiteral("group")},
                                              {Kind::location, QStringLiteral("location")}};
    for (const auto &[kind, name] : kinds) {
        // The enumeration's number, not the row's position, identifies the kind in the menu and
        // picks its icon. Reordering the table therefore leaves the answers unchanged.
        const int index = static_cast<int>(kind);
        items.append({QVariant(index), KindExtension::title(kind, intl),
                      ContactIcon::codePointFor(index), QStringLiteral("contact-type:") + name});
    }
    _list =
        new RadioMenu(QVariant(static_cast<int>(_chosen)), items, [this](const QVariant &value) {
            // Reverses the cast used for the row values, so only numbers put into the items above
            // come back here.
            _chosen = static_cast<Kind>(value.toInt());
        });
    _list->setObjectName(QStringLiteral("contact-type:list"));
    setBody(_list);
}

QVariant ChooseContactTypeDialog::choice() const {
    return QVariant(static_cast<int>(_chosen));
}
