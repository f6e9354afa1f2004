#pragma once

#include "secret_forms/contact/ContactListSection.h"

// Places as "geo:" positions ("geo"): edited after a fixed "geo:" scheme,
// shown as a link to the map's search page.
class GeographicSection : public ContactListSection {
    Q_OBJECT
public:
    explicit GeographicSection(ContactSectionInputs inputs, QWidget *parent = nullptr);

    // The link text of a place: the map's host, "/" and the value without its "geo:".
    static QString placeLabel(const QString &value);

    static bool shownInView(const Vcard &card) { return !card.geo.empty(); }

protected:
    QWidget *build() override;

private:
    std::vector<UriProperty> _geo;
};
