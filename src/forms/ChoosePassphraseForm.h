#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "forms/FormWidget.h"

class DicewareFormCell;
class PassphraseFormCell;
class PassphraseQualityFormCell;
class StrengthMeasurer;

struct ChoosePassphraseFormState {
    QString passphrase;
};

// A new password: a generated six-word passphrase or a typed one, with its
// strength. onPassword hears every generation and measurement, and none at
// once whenever the typed text changes (its strength is then unknown).
class ChoosePassphraseForm : public FormWidget<ChoosePassphraseFormState> {
    Q_OBJECT
public:
    using PasswordHandler = std::function<void(const std::optional<GeneratedPassword> &)>;

    ChoosePassphraseForm(Options options, bool generated, PasswordHandler onPassword,
                         std::optional<ChoosePassphraseFormState> initialValue,
                         SubmitHandler onSubmit, QWidget *parent = nullptr);

    const std::optional<GeneratedPassword> &password() const { return _password; }
    // Tells onPassword the password held now once more, when one is known.
    void reportAgain();
    PassphraseQualityFormCell *qualityCell() const { return _quality; }
    DicewareFormCell *dicewareCell() const { return _diceware; }
    PassphraseFormCell *passphraseCell() const { return _typed; }

protected:
    QCoro::Task<ChoosePassphraseFormState> getFormDataType(FormData data) override;

private:
    void setPassword(const GeneratedPassword &password);

    PasswordHandler _onPassword;
    std::optional<GeneratedPassword> _password;
    StrengthMeasurer *_measurer;
    DicewareFormCell *_diceware = nullptr;
    PassphraseFormCell *_typed = nullptr;
    PassphraseQualityFormCell *_quality;
};
