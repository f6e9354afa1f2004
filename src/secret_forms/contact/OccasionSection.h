#pragma once

#include "secret_forms/contact/ContactSectionInputs.h"

#include <QWidget>

class DateTimeFormCell;
class ExpandFormSection;

// Birthday and anniversary ("bday", "anniversary"). Editable, an
// expandable group, open when the card has either date; its date cells stay
// in the form (hidden) while it is collapsed, so a save keeps them. A stored
// value the cell cannot show as a day shows empty and is saved back as
// stored unless the cell is set or cleared.
class OccasionSection : public QWidget {
    Q_OBJECT
public:
    explicit OccasionSection(const ContactSectionInputs &inputs, QWidget *parent = nullptr);

    ExpandFormSection *group() const { return _group; }
    DateTimeFormCell *birthdayCell() const { return _birthday; }
    DateTimeFormCell *anniversaryCell() const { return _anniversary; }

    static bool shownInView(const Vcard &card) {
        return card.bday.has_value() || card.anniversary.has_value();
    }

private:
    ExpandFormSection *_group = nullptr;
    QWidget *_cells = nullptr;
    DateTimeFormCell *_birthday = nullptr;
    DateTimeFormCell *_anniversary = nullptr;
};
