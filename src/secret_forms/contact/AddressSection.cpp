#include "secret_forms/contact/AddressSection.h"

#include "controls/ControlCatalogue.h"
#include "icons/GlyphIconEngine.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "secret_forms/contact/DeliveryAddressFields.h"
#include "secret_forms/dialogs/AddressNameDialog.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddressSection::AddressSection(ContactSectionInputs inputs, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:address-section"), parent) {
    if (this->inputs().vcard)
        _addresses = this->inputs().vcard->address;
    rebuild();
}

QWidget *AddressSection::build() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    if (!isReadOnly()) {
        auto *add = new QPushButton(controlCatalogue(this).addAddress());
        add->setObjectName(QStringLiteral("contact:add-address"));
        add->setProperty("variant", QStringLiteral("text"));
        add->setIcon(GlyphIconEngine::icon(addGlyph, add->palette().color(QPalette::ButtonText)));
        add->setFocusPolicy(Qt::NoFocus);
        connect(add, &QPushButton::clicked, this,
                [this] { detached(askForAddress(), QStringLiteral("add address")); });
        column->addWidget(add, 0, Qt::AlignLeading);
    }
    if (!_addresses.empty()) {
        column->addWidget(listCell<AddressProperty>(
            QStringLiteral("address"), _addresses,
            [this](const QString &childName, int index, const AddressProperty &entry,
                   std::function<void(AddressProperty)> onChanged) -> QWidget * {
                DeliveryAddressFields::Options o;
                o.prefix = childName;
                o.entry = entry;
                o.index = index;
                o.onRemove = [this](int i) { removeAddress(i); };
                o.onChanged = [onChanged](int, const AddressProperty &changed) {
                    onChanged(changed);
                };
                return new DeliveryAddressFields(inputs(), std::move(o));
            },
            gap));
    }
    return content;
}

void AddressSection::addAddress(const QString &name) {
    unregisterAllFields();
    AddressProperty entry;
    entry.parameters = Parameters{.types = std::vector<TypeParameter>{
                                      TypeParameter(TypeParameter_Extension_{name})}};
    _addresses.insert(_addresses.begin(), std::move(entry));
    rebuild();
}

void AddressSection::removeAddress(int index) {
    if (index < 0 || index >= int(_addresses.size()))
        return;
    unregisterAllFields();
    _addresses.erase(_addresses.begin() + index);
    rebuild();
}

QCoro::Task<void> AddressSection::askForAddress() {
    QPointer<AddressSection> self(this);
    std::optional<QString> name = co_await openAddressNameDialog(this);
    if (!self || !name)
        co_return;
    self->addAddress(*name);
}
