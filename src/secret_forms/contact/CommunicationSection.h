#pragma once

#include "forms/ContactLinkFormCell.h"
#include "secret_forms/contact/ContactListSection.h"

// Telephones, e-mail, web and messaging addresses ("tel", "email", "url",
// "impp"), each entry with its TYPE from a drop-down. Editing starts with
// one telephone and one e-mail entry when the card has none.
class CommunicationSection : public ContactListSection {
    Q_OBJECT
public:
    explicit CommunicationSection(ContactSectionInputs inputs, QWidget *parent = nullptr);

    // The TYPE choices of each list, with the entry's own type added at the
    // end when it is not one of them.
    static QList<TypeParameter> telTypes(const std::optional<TypeParameter> &own);
    static QList<TypeParameter> emailTypes(const std::optional<TypeParameter> &own);
    static QList<TypeParameter> urlTypes(const std::optional<TypeParameter> &own);
    static QList<TypeParameter> imppTypes(const std::optional<TypeParameter> &own);

    static bool shownInView(const Vcard &card) {
        return !card.tel.empty() || !card.email.empty() || !card.url.empty() ||
               !card.impp.empty();
    }

protected:
    QWidget *build() override;

private:
    QWidget *getTelFields();
    QWidget *getEmailFields();
    QWidget *getUrlFields();
    QWidget *getImppFields();
    QWidget *uriFields(const QString &name, std::vector<UriProperty> &list, const QString &label,
                       QStringList schemes,
                       QList<TypeParameter> (*types)(const std::optional<TypeParameter> &));
    // The options of a telephone or e-mail cell but its change action.
    ContactLinkFormCell::LinkOptions linkCell(const QString &childName, int index,
                                              const QString &title, const QString &value,
                                              const std::optional<TypeParameter> &type,
                                              QList<TypeParameter> types);
    std::optional<QString> labelOf(int index, const QString &listTitle,
                                   const std::optional<TypeParameter> &type);

    std::vector<TextOrUriProperty> _tel;
    std::vector<TextProperty> _email;
    std::vector<UriProperty> _url;
    std::vector<UriProperty> _impp;
};
