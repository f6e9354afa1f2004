/*
 * Keeps the contact's addresses in a list and makes the section's widgets from it. Adding or
 * removing an address follows one order: the fields leave the form, the list changes, the section
 * is rebuilt, and the keyboard focus is put in a sensible place.
 */
#include "secret_forms/contact/AddressSection.h"

#include "controls/ControlCatalogue.h"
#include "icons/GlyphIconEngine.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "secret_forms/contact/DeliveryAddressFields.h"
#include "secret_forms/dialogs/AddressNameDialog.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

AddressSection::AddressSection(ContactSectionInputs inputs, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:address-section"), parent) {
    // The parameter has been moved from by now, so the vCard is read through the base class's
    // accessor.
    if (this->inputs().vcard)
        _addresses = this->inputs().vcard->address;
    // Called here because the list must be filled first, and because a base constructor could not
    // yet reach this class's build.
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
                // The position at the time of building; it stays right because adding and removing
                // rebuild the whole section.
                o.index = index;
                o.onRemove = [this](int i) { removeAddress(i); };
                // The list cell's callback takes only the changed entry, so the index is dropped.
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
    // Done while the old cells still match the list; the insertion below moves each existing
    // address up by one.
    unregisterAllFields();
    AddressProperty entry;
    // The name is stored as an extension value of the address's type parameter.
    entry.parameters = Parameters{
        .types = std::vector<TypeParameter>{TypeParameter(TypeParameter_Extension_{name})}};
    _addresses.insert(_addresses.begin(), std::move(entry));
    rebuild();
    // The keyboard goes on in the new address.
    focusEntry(QStringLiteral("address"), 0);
}

void AddressSection::removeAddress(int index) {
    // An index outside the list is ignored before any field is unregistered.
    if (index < 0 || index >= int(_addresses.size()))
        return;
    unregisterAllFields();
    _addresses.erase(_addresses.begin() + index);
    // Has to be read before the rebuild, which takes away the button that may hold the focus.
    const bool hadFocus = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    rebuild();
    // The Delete pressed from the keyboard is gone: the keyboard goes on in
    // the address that took its place, or on "Add address".
    if (!hadFocus)
        return;
    if (!_addresses.empty()) {
        // Removing index 2 of three addresses leaves two, so min(2, 1) picks the new last one;
        // removing index 0 stays at 0.
        focusEntry(QStringLiteral("address"), std::min(size_t(index), _addresses.size() - 1));
    } else {
        // Waits for the next turn of the event loop and looks the button up only then. With this
        // as context, the call is dropped if the section is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (auto *add = findChild<QWidget *>(QStringLiteral("contact:add-address")))
                if (add->isVisible())
                    add->setFocus(Qt::OtherFocusReason);
        });
    }
}

QCoro::Task<void> AddressSection::askForAddress() {
    QPointer<AddressSection> self(this);
    std::optional<QString> name = co_await openAddressNameDialog(this);
    // The section may be destroyed while the dialog is open, so self is tested before any member
    // is used; a dialog that gives no name adds nothing.
    if (!self || !name)
        co_return;
    self->addAddress(*name);
}
