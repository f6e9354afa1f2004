#pragma once

#include "secret_forms/contact/ContactListSection.h"

// Public keys ("key"), titled "Security" in every language. An edited key
// is text, whatever it was stored as.
class SecuritySection : public ContactListSection {
    Q_OBJECT
public:
    explicit SecuritySection(ContactSectionInputs inputs, QWidget *parent = nullptr);

    static bool shownInView(const Vcard &card) { return !card.key.empty(); }

protected:
    QWidget *build() override;

private:
    std::vector<TextOrUriProperty> _keys;
};
