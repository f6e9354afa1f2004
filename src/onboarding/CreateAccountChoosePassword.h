#pragma once

#include <QWidget>

class AppModel;
class ChoosePassphrase;

// Step 3 of account creation: the account password, a generated passphrase
// or the person's own, accepted only at the top strength.
class CreateAccountChoosePassword : public QWidget {
    Q_OBJECT
public:
    explicit CreateAccountChoosePassword(AppModel &model, QWidget *parent = nullptr);

    ChoosePassphrase *chooser() const { return _chooser; }

private:
    ChoosePassphrase *_chooser;
};
