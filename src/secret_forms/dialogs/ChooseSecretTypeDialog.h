#pragma once

#include "dialogs/ChooserFrame.h"
#include "ffi/api/types/SecretType.h"

class RadioMenu;

// Which kind of secret to create: the nine types with a form of their own
// ("choose-login" first). In a narrow window it fills the window. Enter
// chooses, Escape cancels.
class ChooseSecretTypeDialog : public ChooserFrame {
    Q_OBJECT
public:
    explicit ChooseSecretTypeDialog(bool fillsWindow, QWidget *parent = nullptr);

    SecretType chosen() const { return _chosen; }
    RadioMenu *list() const { return _list; }

protected:
    QVariant choice() const override;

private:
    SecretType _chosen = SecretType::account;
    RadioMenu *_list;
};
