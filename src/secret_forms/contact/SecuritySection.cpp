/*
 * Edits or shows the public keys of a contact card under one heading. The constructor copies the
 * keys and calls rebuild(), and build() makes a text cell for each entry. Typed text replaces the
 * entry through its change callback, and the add action appends an empty key, rebuilds, and
 * focuses it.
 */
#include "secret_forms/contact/SecuritySection.h"

#include "controls/ControlCatalogue.h"
#include "forms/TextFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/TextOrUriPropertyExtension.h"

SecuritySection::SecuritySection(ContactSectionInputs inputs, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:security"), parent) {
    if (this->inputs().vcard)
        _keys = this->inputs().vcard->key;
    // Must follow the copy of the keys, since build() works on the member list and not on the
    // card.
    rebuild();
}

QWidget *SecuritySection::build() {
    const AppLocalizations &texts = controlCatalogue(this);
    startCells(int(_keys.size()), !isReadOnly());
    // Stays null when the key list is not to be rendered, and the group is then made without a
    // list widget.
    QWidget *keys = nullptr;
    if (!isListFieldEmptyForRender(_keys, isReadOnly())) {
        const QString label = texts.publicKey();
        keys = listCell<TextOrUriProperty>(
            QStringLiteral("key"), _keys,
            [this, label](const QString &childName, int index, const TextOrUriProperty &entry,
                          std::function<void(TextOrUriProperty)> onChanged) -> QWidget * {
                const QString value = TextOrUriPropertyExtension::value(entry);
                TextFormCell::TextOptions t = textCell(childName, index, label, value);
                // Whatever form the entry had, the edit yields the text alternative holding only
                // the typed value, so a key stored as a URI becomes text once it is edited.
                t.onChanged = [onChanged](const QString &typed) {
                    onChanged(TextOrUriProperty(TextOrUriProperty_Text{TextProperty{.value = typed}}));
                };
                return new TextFormCell(std::move(t));
            });
    }
    const QList<AddItem> items{{texts.publicKey(), QStringLiteral("add-key"), [this] {
                                    _keys.push_back(TextOrUriProperty(TextOrUriProperty_Text{}));
                                    rebuild();
                                    // Indexes start at zero, so the first key added to an empty
                                    // list is focused as entry 0.
                                    focusEntry(QStringLiteral("key"), _keys.size() - 1);
                                }}};
    // The same word in every language.
    return titledGroup(QStringLiteral("Security"), keys, items, _keys.empty());
}
