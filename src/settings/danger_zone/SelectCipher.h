#pragma once

#include "settings/danger_zone/CipherSelection.h"

#include <QWidget>

#include <functional>

class QPushButton;
class RadioMenu;
class User;

// The choice of a new cipher and key derivation. Next is live only while
// the choice differs from what the account uses now. A current cipher that
// is never offered (x25519) shows no chosen item until one is chosen.
class SelectCipher : public QWidget {
    Q_OBJECT
public:
    SelectCipher(User &user, CipherSelection current,
                 std::function<void(const CipherSelection &)> onSelected,
                 QWidget *parent = nullptr);

    const CipherSelection &selection() const { return _selection; }
    bool changed() const { return _changed; }
    QPushButton *nextButton() const { return _next; }

private:
    void select(CipherSelection selection);

    CipherSelection _current;
    std::function<void(const CipherSelection &)> _onSelected;
    CipherSelection _selection;
    bool _changed = false;
    QPushButton *_next;
};
