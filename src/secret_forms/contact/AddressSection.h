#pragma once

#include "secret_forms/contact/ContactListSection.h"

#include <QCoro/QCoroTask>

// The postal addresses: an "Add address" button (edit mode) that asks for
// the new address's name and puts it first, then one DeliveryAddressFields
// per address, 16 pixels apart. The list cell "address" is built again
// whenever an address is added or removed.
class AddressSection : public ContactListSection {
    Q_OBJECT
public:
    explicit AddressSection(ContactSectionInputs inputs, QWidget *parent = nullptr);

    const std::vector<AddressProperty> &addresses() const { return _addresses; }
    // Adds an address of that name first, as the dialog's answer does.
    void addAddress(const QString &name);
    void removeAddress(int index);
    // The cells of the shown addresses leave the form.
    void unregisterAllFields() { unregisterFields(); }

    static bool shownInView(const Vcard &card) { return !card.address.empty(); }

protected:
    QWidget *build() override;

private:
    QCoro::Task<void> askForAddress();

    std::vector<AddressProperty> _addresses;
};
