#pragma once

#include "controls/Alert.h"

// Asks to keep the pairing dialog open until the pairing has completed.
class KeepOpenMessage : public Alert {
    Q_OBJECT
public:
    explicit KeepOpenMessage(QWidget *parent = nullptr);
};
