#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "forms/FormWidget.h"

class PassphraseFormCell;
class PassphraseQualityFormCell;
class StrengthMeasurer;

struct RotatePasswordFormState {
    QString name;
    QString password;
    std::optional<QString> website;
    std::optional<QString> newPassword;
};

// A secret's new password: its name, website and current password shown
// read-only, the new one typed or generated with its strength. The record
// holds only the new password.
class RotatePasswordForm : public FormWidget<RotatePasswordFormState> {
    Q_OBJECT
public:
    RotatePasswordForm(Options options, GeneratedPassword suggestion,
                       std::function<void(const GeneratedPassword &)> onPassword,
                       RotatePasswordFormState initialValue, SubmitHandler onSubmit,
                       QWidget *parent = nullptr);

    const std::optional<GeneratedPassword> &password() const { return _password; }
    PassphraseFormCell *newPasswordCell() const { return _newPassword; }
    PassphraseQualityFormCell *qualityCell() const { return _quality; }

protected:
    QCoro::Task<RotatePasswordFormState> getFormDataType(FormData data) override;

private:
    std::function<void(const GeneratedPassword &)> _onPassword;
    std::optional<GeneratedPassword> _password;
    StrengthMeasurer *_measurer;
    PassphraseFormCell *_newPassword;
    PassphraseQualityFormCell *_quality;
};
