/*
 * Builds the top group of the contact form: the name cell while editing, followed by the nicknames
 * when the kind is an individual. The constructor copies the nicknames out of the card, and every
 * build works from that copy and the stored name options.
 */
#include "secret_forms/contact/GeneralSection.h"

#include "controls/ControlCatalogue.h"
#include "forms/TextFormCell.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

GeneralSection::GeneralSection(ContactSectionInputs inputs, Kind kind,
                               NameFormCell::NameOptions name, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:general"), parent), _kind(kind),
      _name(std::move(name)) {
    const std::vector<TextProperty> stored =
            this->inputs().vcard ? this->inputs().vcard->nickname : std::vector<TextProperty>{};
    // Editing starts from at least one entry, so a card without nicknames still offers an empty
    // cell; the read-only view keeps the list as stored.
    _nicknames = isReadOnly() ? stored : toListWithDefault(stored, TextProperty{});
    // Called here because a virtual call from the base constructor would not reach this class's
    // build(), and only after the list it reads is filled.
    rebuild();
}

QWidget *GeneralSection::build() {
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool nicknames = _kind == Kind::individual && !isListFieldEmptyForRender(_nicknames, isReadOnly());
    // The name cell counts too: editing a person with two nicknames gives 1 + 2 = 3, while viewing
    // the same card gives 2.
    startCells((isReadOnly() ? 0 : 1) + (nicknames ? int(_nicknames.size()) : 0), false);
    if (!isReadOnly()) {
        // A copy is handed to the cell, since moving _name itself would leave nothing for the next
        // rebuild.
        NameFormCell::NameOptions n = _name;
        n.cellDecoration = nextCell();
        _nameCell = new NameFormCell(std::move(n));
        column->addWidget(_nameCell);
    }
    if (nicknames) {
        const QString label = controlCatalogue(this).nicknameInput();
        column->addWidget(listCell<TextProperty>(
            QStringLiteral("nickname"), _nicknames,
            [this, label](const QString &childName, int index, const TextProperty &entry,
                          std::function<void(TextProperty)> onChanged) -> QWidget * {
                TextFormCell::TextOptions t = textCell(childName, index, label, entry.value);
                t.onChanged = [onChanged](const QString &text) {
                    onChanged(TextProperty{.value = text});
                };
                return new TextFormCell(std::move(t));
            }));
    }
    return group;
}
