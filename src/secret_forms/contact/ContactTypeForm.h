#pragma once

#include "ffi/api/vcard/Kind.h"
#include "forms/NameFormCell.h"
#include "secret_forms/contact/ContactVcard.h"
#include "secret_forms/contact/ContactSectionInputs.h"

#include <QWidget>

class User;

// The sections of one contact kind, 16 pixels apart. Editable, every
// section of the kind; read-only, those the card has something for.
class ContactTypeForm : public QWidget {
    Q_OBJECT
public:
    ContactTypeForm(Kind kind, const ContactSectionInputs &inputs, NameFormCell::NameOptions name,
                    User *user, QWidget *parent = nullptr);

    // Whether the view mode shows the section for this card.
    static bool shownInView(ContactSection section, const Vcard &card);
};
