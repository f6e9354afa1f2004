#pragma once

#include "controls/Alert.h"

// Tells where the other device offers the pairing: its devices settings.
class AcceptChooseDeviceMessage : public Alert {
    Q_OBJECT
public:
    explicit AcceptChooseDeviceMessage(QWidget *parent = nullptr);
};
