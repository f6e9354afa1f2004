#pragma once

#include "dialogs/DeviceType.h"
#include "ffi/api/types/PairUrl.h"

#include <QWidget>

// What the new device needs from a running offer: the QR code of the
// pairing link for a mobile, the server box that copies it for a desktop;
// then the keep-open notice.
class PairOfferView : public QWidget {
    Q_OBJECT
public:
    PairOfferView(const QString &pairingUrl, const PairUrl &url, DeviceType type,
                  QWidget *parent = nullptr);
};
