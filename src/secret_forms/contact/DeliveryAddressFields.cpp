/*
 * Shows one postal address, either as a single read-only view or as a titled group of text cells
 * that all write into the same entry. The cells come from a table that ties a name suffix to the
 * address part it reads, the change it sets and its hint. An edit updates the held entry first and
 * then reports that whole entry with its index, so entry() and the owner's callback agree.
 */
#include "secret_forms/contact/DeliveryAddressFields.h"

#include "controls/ControlCatalogue.h"
#include "forms/FormSection.h"
#include "forms/TextFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/DeliveryAddressExtension.h"
#include "secret_forms/contact/ReadOnlyAddress.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Part = std::optional<QString> DeliveryAddress::*;
using Change = std::optional<QString> DeliveryAddressExtension::Changes::*;

// Member pointers let a single loop serve all the parts: `part` reads the current value, `change`
// picks the field an edit sets, and both must name the same part or an edit lands in the wrong
// place.
struct Component {
    const char *suffix;
    Part part;
    Change change;
    QString (AppLocalizations::*hint)() const;
};

// The table order is the order on screen. The country has to stay at the end, because the loop
// closes the group's frame at that entry.
const Component components[] = {
    {"_extended", &DeliveryAddress::extendedAddress,
     &DeliveryAddressExtension::Changes::extendedAddress, &AppLocalizations::extendedAddressInput},
    {"_street", &DeliveryAddress::streetAddress, &DeliveryAddressExtension::Changes::streetAddress,
     &AppLocalizations::streetAddressInput},
    {"_locality", &DeliveryAddress::locality, &DeliveryAddressExtension::Changes::locality,
     &AppLocalizations::localityAddressInput},
    {"_region", &DeliveryAddress::region, &DeliveryAddressExtension::Changes::region,
     &AppLocalizations::regionAddressInput},
    {"_postalCode", &DeliveryAddress::postalCode, &DeliveryAddressExtension::Changes::postalCode,
     &AppLocalizations::postalCodeAddressInput},
    {"_country", &DeliveryAddress::countryName, &DeliveryAddressExtension::Changes::countryName,
     &AppLocalizations::countryAddressInput},
};

} // namespace

DeliveryAddressFields::DeliveryAddressFields(const ContactSectionInputs &inputs, Options options,
                                             QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(_options.prefix);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The read-only view is complete here: returning early means no form cells are made and
    // neither callback is ever used.
    if (inputs.readOnly) {
        layout->addWidget(new ReadOnlyAddress(_options.entry, this));
        return;
    }
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *cells = new QWidget;
    auto *column = new QVBoxLayout(cells);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Component &c : components) {
        const QString name = _options.prefix + QLatin1String(c.suffix);
        TextFormCell::TextOptions t;
        t.name = name;
        t.formKey = inputs.formKey;
        t.fieldKey = name + QStringLiteral("-input");
        t.cellDecoration.last = c.part == &DeliveryAddress::countryName;
        t.errorText = inputs.errorOf(name);
        t.hint = (texts.*c.hint)();
        t.initialValue = (_options.entry.value.*c.part).value_or(QString());
        t.onSubmitted = inputs.submitAs(name);
        t.onChanged = [this, change = c.change](const QString &text) {
            // Only the edited part is set, so copyWith leaves the others alone. Typing in the
            // "_region" cell fills changes.region and nothing else; clearing it sets an empty
            // string, not an absent value.
            DeliveryAddressExtension::Changes changes;
            changes.*change = text;
            _options.entry.value =
                DeliveryAddressExtension::copyWith(_options.entry.value, changes);
            if (_options.onChanged)
                _options.onChanged(_options.index, _options.entry);
        };
        column->addWidget(new TextFormCell(std::move(t)));
    }

    FormSection::Options s;
    s.title = ReadOnlyAddress::heading(_options.entry, parent);
    s.child = cells;
    s.formKey = inputs.formKey;
    s.trailing = [this, label = texts.delete_()](FormCell *, QWidget *) -> QWidget * {
        auto *remove = new QPushButton(label);
        remove->setObjectName(_options.prefix + QStringLiteral(":delete"));
        remove->setProperty("variant", QStringLiteral("text"));
        connect(remove, &QPushButton::clicked, this, [this] {
            // The index is the one given at construction and never changes here. If the owner
            // drops address 1 of 0, 1 and 2, the old address 2 still reports 2 until its fields
            // are made again.
            if (_options.onRemove)
                _options.onRemove(_options.index);
        });
        return remove;
    };
    layout->addWidget(new FormSection(std::move(s)));
}
