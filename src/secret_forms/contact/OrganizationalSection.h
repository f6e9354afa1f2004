#pragma once

#include "secret_forms/contact/ContactListSection.h"

// Companies, job titles and roles ("org", "title", "role"). A company is
// edited as its parts joined with ";".
class OrganizationalSection : public ContactListSection {
    Q_OBJECT
public:
    explicit OrganizationalSection(ContactSectionInputs inputs, QWidget *parent = nullptr);

    // "Acme;Research" from the company's non-empty parts, and back (an
    // empty text is a company without parts).
    static QString companyText(const TextListProperty &company);
    static TextListProperty companyOf(const QString &text);

    static bool shownInView(const Vcard &card) {
        return !card.org.empty() || !card.title.empty() || !card.role.empty();
    }

protected:
    QWidget *build() override;

private:
    QWidget *textFields(const QString &name, std::vector<TextProperty> &list, const QString &label);

    std::vector<TextListProperty> _org;
    std::vector<TextProperty> _title;
    std::vector<TextProperty> _role;
};
