#pragma once

#include "ffi/api/vcard/AddressProperty.h"
#include "secret_forms/contact/ContactSectionInputs.h"

#include <QWidget>

#include <functional>

// One address of the address section. Editable: a group titled with the
// address's name, with a delete button, over six cells named prefix +
// "_extended", "_street", "_locality", "_region", "_postalCode" and
// "_country"; each edit replaces that one part and keeps the others, the
// post-office box, the group and the parameters. Read-only: a
// ReadOnlyAddress.
class DeliveryAddressFields : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // "address_0"
        QString prefix;
        AddressProperty entry;
        int index = 0;
        std::function<void(int index)> onRemove;
        std::function<void(int index, const AddressProperty &entry)> onChanged;
    };

    DeliveryAddressFields(const ContactSectionInputs &inputs, Options options,
                          QWidget *parent = nullptr);

    const AddressProperty &entry() const { return _options.entry; }

private:
    Options _options;
};
