/*
 * Offers the kinds of secret as a radio list and answers the chosen one by its numeric id. The
 * rows come from the shared list of shortcut kinds, in that list's order. Selecting a row updates
 * the chosen type, which choice() converts back to an id for the frame.
 */
#include "secret_forms/dialogs/ChooseSecretTypeDialog.h"

#include "controls/RadioMenu.h"
#include "icons/SecretIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/preferences/ShortcutPreferences.h"
#include "navigation/AppContext.h"


ChooseSecretTypeDialog::ChooseSecretTypeDialog(bool fillsWindow, QWidget *parent)
    : ChooserFrame(AppContext::intlOf(parent).secretTypeTitle(), parent) {
    setObjectName(QStringLiteral("dialog:secret-type"));
    setFillsWindow(fillsWindow);
    setFocusPolicy(Qt::StrongFocus);
    setKeyHandling(true);
    const AppLocalizations &intl = AppContext::intlOf(parent);
    QList<RadioMenuItem> items;
    for (SecretType type : ShortcutPreferences::getShortcutKinds()) {
        // The same id serves as the row's value and selects its icon, while the type's name only
        // forms the control key.
        const int id = SecretTypeConvert::toSecretTypeId(type);
        items.append({QVariant(id), SecretTypeAction{type, true}.title(intl),
                      SecretIcon::codePointFor(id),
                      QStringLiteral("choose-") + SecretTypeConvert::toSecretTypeName(type)});
    }
    _list = new RadioMenu(
        QVariant(SecretTypeConvert::toSecretTypeId(_chosen)), items,
        [this](const QVariant &value) { _chosen = fromSecretTypeId(value.toLongLong()); });
    _list->setObjectName(QStringLiteral("secret-type:list"));
    setBody(_list);
}

QVariant ChooseSecretTypeDialog::choice() const {
    // Answers an id, not the enumeration value, so a caller has to convert it as the list's
    // callback does.
    return QVariant(SecretTypeConvert::toSecretTypeId(_chosen));
}
