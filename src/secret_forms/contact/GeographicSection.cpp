/*
 * Lists the places of a contact as cells that are edited as "geo:" addresses or shown as map
 * links. The section works on its own copy of the card's places: the constructor fills it, the add
 * action appends to it, and each build draws from it. After an entry is added the section must be
 * rebuilt before the new cell can take the focus.
 */
#include "secret_forms/contact/GeographicSection.h"

#include "controls/ControlCatalogue.h"
#include "forms/LinkLauncher.h"
#include "forms/UrlFormCell.h"
#include "l10n/AppLocalizations.h"

QString GeographicSection::placeLabel(const QString &value) {
    QString rest = value;
    if (rest.startsWith(QLatin1String("geo:")))
        rest = rest.mid(4);
    if (rest.startsWith(QLatin1String("//")))
        rest = rest.mid(2);
    return LinkLauncher::mapHost() + QLatin1Char('/') + rest;
}

GeographicSection::GeographicSection(ContactSectionInputs inputs, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:location"), parent) {
    if (this->inputs().vcard)
        _geo = this->inputs().vcard->geo;
    // Comes after the copy because build() reads _geo; a card that is absent leaves the list
    // empty.
    rebuild();
}

QWidget *GeographicSection::build() {
    const AppLocalizations &texts = controlCatalogue(this);
    startCells(int(_geo.size()), !isReadOnly());
    // Stays null when there is nothing to render, so the group is then made without a list.
    QWidget *places = nullptr;
    if (!isListFieldEmptyForRender(_geo, isReadOnly())) {
        const QString label = texts.place();
        places = listCell<UriProperty>(
            QStringLiteral("geo"), _geo,
            [this, label](const QString &childName, int index, const UriProperty &entry,
                          std::function<void(UriProperty)> onChanged) -> QWidget * {
                const AppLocalizations &texts = controlCatalogue(this);
                UrlFormCell::UrlOptions u;
                u.name = childName;
                u.formKey = inputs().formKey;
                u.fieldKey = childName + QStringLiteral("-input");
                u.cellDecoration = nextCell();
                u.label = firstLabel(index, label);
                u.errorText = inputs().errorOf(childName);
                u.hint = texts.latLongHint();
                u.optional = true;
                u.readOnly = isReadOnly();
                u.initialValue = entry.value;
                u.schemes = {QStringLiteral("geo:")};
                u.onSubmitted = inputs().submitAs(childName);
                u.readOnlyPopupMenuItems = copyMenu(entry.value);
                // The transformer decides which address the link opens, while linkLabel below
                // changes only the text shown for it.
                u.linkTransformer = &LinkLauncher::geoOpenStreetMapTransformer;
                u.linkLabel = [](const QString &value, const QString &) {
                    return placeLabel(value);
                };
                u.linkTooltip = texts.showOnMap();
                // The second argument is ignored because a place is kept here as its address
                // alone, without a type.
                u.onUrlChanged = [onChanged](const QString &address, const TypeParameter &) {
                    onChanged(UriProperty{.value = address});
                };
                auto *cell = new UrlFormCell(std::move(u));
                if (isReadOnly())
                    cell->setObjectName(childName + QStringLiteral("-input"));
                return cell;
            });
    }
    const QList<AddItem> items{{texts.place(), QStringLiteral("add-geo"), [this] {
                                    // The order matters: the cell for the new entry exists only
                                    // after rebuild(), and the last index is the one just added.
                                    // With two places stored, the third is pushed and entry 2 gets
                                    // the focus.
                                    _geo.push_back(UriProperty{});
                                    rebuild();
                                    focusEntry(QStringLiteral("geo"), _geo.size() - 1);
                                }}};
    return titledGroup(texts.location(), places, items, _geo.empty());
}
