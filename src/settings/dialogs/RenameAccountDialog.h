#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class NameForm;
class User;

// A new name for the signed-in account: the name form filled with the
// current name. A name is free unless another account of this device has it,
// ignoring case. Submitting the current name unchanged does nothing; another
// name is given to the core library and the dialog closes with true. A
// failure shows in the error banner and the dialog stays open. A typed name
// is not lost unasked: Escape or a tap beside the dialog asks first.
class RenameAccountDialog : public QWidget {
    Q_OBJECT
public:
    // accounts: the accounts known on this device.
    RenameAccountDialog(User &user, QList<AccountInfo> accounts, QWidget *parent = nullptr);

    NameForm *form() const { return _form; }

    // Whether no account other than the one at `ownAddress` has the name,
    // compared in lower case.
    static bool isAvailable(const QList<AccountInfo> &accounts, const QString &ownAddress,
                            const QString &name);

private:
    QCoro::Task<std::optional<bool>> rename(QString name);

    User &_user;
    QList<AccountInfo> _accounts;
    NameForm *_form;
    bool _renaming = false;
};

// Opens the rename dialog over the signed-in account; true after a rename,
// false when closed without one.
QCoro::Task<bool> openRenameAccountDialog();
