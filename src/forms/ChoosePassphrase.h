#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "forms/ChoosePassphraseType.h"

#include <QWidget>

#include <functional>
#include <optional>

class ChoosePassphraseForm;
class FormNavigation;
class QVBoxLayout;

// The step that sets a new account password: a generated passphrase or a
// typed one, and Next, which turns on only while the password the form holds
// now scores 4, and hands that password to onChoose once.
class ChoosePassphrase : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &)> onChoose;
        QList<QWidget *> children;
        std::optional<PassphraseSelectionType> initialType;
    };

    explicit ChoosePassphrase(Options options, QWidget *parent = nullptr);

    PassphraseSelectionType type() const { return _type; }
    const std::optional<GeneratedPassword> &password() const { return _password; }
    bool isStrong() const { return _password && _password->score == 4; }
    ChoosePassphraseForm *form() const { return _form; }
    FormNavigation *navigation() const { return _navigation; }
    ChoosePassphraseType *typeChoice() const { return _typeChoice; }

private:
    void choose(PassphraseSelectionType type);
    void buildForm();
    void buildNavigation();
    void keepTabOrder();
    void passwordReported(const std::optional<GeneratedPassword> &password);

    Options _options;
    PassphraseSelectionType _type;
    std::optional<GeneratedPassword> _password;
    QVBoxLayout *_column;
    ChoosePassphraseType *_typeChoice;
    ChoosePassphraseForm *_form = nullptr;
    FormNavigation *_navigation = nullptr;
    bool _navigationStrong = false;
};
