#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class AppModel;
class CheckboxLabel;
class PassphraseForm;

// Step 4 of account creation: the password typed again, whether to keep it
// on this device, and "Create account", which signs the account up in the
// progress overlay, shows the first-run setup and then the signed-in pages.
class CreateAccountConfirmPassword : public QWidget {
    Q_OBJECT
public:
    explicit CreateAccountConfirmPassword(AppModel &model, QWidget *parent = nullptr);

    PassphraseForm *form() const { return _form; }
    bool savePassword() const { return _savePassword; }

private:
    QCoro::Task<std::optional<bool>> confirm(QString typed);

    AppModel &_model;
    PassphraseForm *_form;
    bool _savePassword = true;
};
