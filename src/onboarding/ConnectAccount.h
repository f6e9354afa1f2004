#pragma once

#include <QWidget>

class LargeButton;

// The page that joins an account living on another device. Pairing is not
// offered yet, so its Pair button is disabled.
class ConnectAccount : public QWidget {
    Q_OBJECT
public:
    explicit ConnectAccount(QWidget *parent = nullptr);

    LargeButton *pairButton() const { return _pair; }

private:
    LargeButton *_pair;
};
