#pragma once

#include "ffi/api/vcard/AddressProperty.h"

#include <QWidget>

// One postal address for reading: a titled box headed by its name (or
// "Address") with one line per part that is not empty. A tap offers
// "Copy value", which copies every present part, each on its own line; so
// do Space, Enter and the menu key while the address has the focus.
class ReadOnlyAddress : public QWidget {
    Q_OBJECT
public:
    explicit ReadOnlyAddress(AddressProperty entry, QWidget *parent = nullptr);

    // The address's name in sentence case, or "Address".
    static QString heading(const AddressProperty &entry, QWidget *context);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void offerCopy(QRect anchor);

    AddressProperty _entry;
};
