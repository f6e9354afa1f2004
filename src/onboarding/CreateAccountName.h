#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppModel;
class NameForm;

// Step 2 of account creation: the account's name, which no account of this
// device may already have (compared exactly, as typed).
class CreateAccountName : public QWidget {
    Q_OBJECT
public:
    CreateAccountName(AppModel &model, std::optional<QString> name, QWidget *parent = nullptr);

    NameForm *form() const { return _form; }

    // No account of the list has exactly this name.
    static bool isAvailable(const QList<AccountInfo> &accounts, const QString &name);

private:
    NameForm *_form;
};
