#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "forms/BuilderFormCell.h"

class QProgressBar;

// How strong a password is: "Strength is …" over a full bar in the score's colour.
class PassphraseQualityFormCell : public BuilderFormCell {
    Q_OBJECT
public:
    explicit PassphraseQualityFormCell(std::optional<GeneratedPassword> password,
                                       CellDecoration cellDecoration = {},
                                       QWidget *parent = nullptr);

    void setPassword(const std::optional<GeneratedPassword> &password);
    QProgressBar *bar() const;

private:
    void show(const std::optional<GeneratedPassword> &password);
};
