/*
 * Stacks the sections of a contact kind in the order contactSectionsOf gives them. When editing,
 * each of them is created; read-only, a section is created only if its own class finds something
 * to show in the card, so a read-only form without a card stays empty. The sections all get the
 * same inputs, and with them the same form key and error map.
 */
#include "secret_forms/contact/ContactTypeForm.h"

#include "secret_forms/contact/AddressSection.h"
#include "secret_forms/contact/CommunicationSection.h"
#include "secret_forms/contact/GeneralSection.h"
#include "secret_forms/contact/GeographicSection.h"
#include "secret_forms/contact/MembersSection.h"
#include "secret_forms/contact/OccasionSection.h"
#include "secret_forms/contact/OrganizationalSection.h"
#include "secret_forms/contact/SecuritySection.h"

#include <QVBoxLayout>

// Hands the question to the section's class, so what counts as content is decided beside the code
// that shows it. There is no default case, which lets a compiler warn when a new section is not
// handled.
bool ContactTypeForm::shownInView(ContactSection section, const Vcard &card) {
    switch (section) {
    case ContactSection::general:
        return GeneralSection::shownInView(card);
    case ContactSection::communication:
        return CommunicationSection::shownInView(card);
    case ContactSection::address:
        return AddressSection::shownInView(card);
    case ContactSection::organization:
        return OrganizationalSection::shownInView(card);
    case ContactSection::location:
        return GeographicSection::shownInView(card);
    case ContactSection::occasion:
        return OccasionSection::shownInView(card);
    case ContactSection::key:
        return SecuritySection::shownInView(card);
    case ContactSection::members:
        return MembersSection::shownInView(card);
    }
    return false;
}

ContactTypeForm::ContactTypeForm(Kind kind, const ContactSectionInputs &inputs,
                                 NameFormCell::NameOptions name, User *user, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("contact:sections"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Throws for a kind the form does not know, before anything is built.
    const std::vector<ContactSection> sections = contactSectionsOf(kind);
    for (ContactSection section : sections) {
        // The test for a card has to come first, because the call after it dereferences the
        // optional.
        if (inputs.readOnly && (!inputs.vcard || !shownInView(section, *inputs.vcard)))
            continue;
        // Only a person's general section has anything to show.
        if (inputs.readOnly && section == ContactSection::general && kind != Kind::individual)
            continue;
        // Each known section sets this pointer. A new one needs a case here as well as in
        // shownInView, or a null widget would reach the layout.
        QWidget *widget = nullptr;
        switch (section) {
        case ContactSection::general:
            widget = new GeneralSection(inputs, kind, name, this);
            break;
        case ContactSection::communication:
            widget = new CommunicationSection(inputs, this);
            break;
        case ContactSection::address:
            widget = new AddressSection(inputs, this);
            break;
        case ContactSection::organization:
            widget = new OrganizationalSection(inputs, this);
            break;
        case ContactSection::location:
            widget = new GeographicSection(inputs, this);
            break;
        case ContactSection::occasion:
            widget = new OccasionSection(inputs, this);
            break;
        case ContactSection::key:
            widget = new SecuritySection(inputs, this);
            break;
        case ContactSection::members:
            widget = new MembersSection(inputs, user, this);
            break;
        }
        column->addWidget(widget);
    }
}
