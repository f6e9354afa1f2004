#pragma once

#include "ffi/api/vcard/Kind.h"
#include "forms/NameFormCell.h"
#include "secret_forms/contact/ContactListSection.h"

// The name (editable modes) and, for a person, the nicknames: one entry at
// least while editing, none added or removed here.
class GeneralSection : public ContactListSection {
    Q_OBJECT
public:
    // `name`: the name cell's options but its frame.
    GeneralSection(ContactSectionInputs inputs, Kind kind, NameFormCell::NameOptions name,
                   QWidget *parent = nullptr);

    NameFormCell *nameCell() const { return _nameCell; }
    // Whether the view mode shows it: the card has nicknames.
    static bool shownInView(const Vcard &card) { return !card.nickname.empty(); }

protected:
    QWidget *build() override;

private:
    Kind _kind;
    NameFormCell::NameOptions _name;
    NameFormCell *_nameCell = nullptr;
    std::vector<TextProperty> _nicknames;
};
