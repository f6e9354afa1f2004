/*
 * Declares a form whose whole result is one string, with a few display options that are handed
 * over at construction.
 */
#pragma once

#include "forms/FormWidget.h"

#include <QColor>

class PassphraseFormCell;

struct PassphraseFormState {
    QString passphrase;
};

// One password field (sign-in, confirmations, verification, folder import).
class PassphraseForm : public FormWidget<PassphraseFormState> {
    Q_OBJECT
public:
    struct PassOptions {
        // When absent, the cell gets no hint text.
        std::optional<QString> hintText;
        std::optional<QColor> cellBorderColor;
        bool onDarkSurface = false;
    };

    PassphraseForm(Options options, PassOptions passOptions,
                   std::optional<PassphraseFormState> initialValue, SubmitHandler onSubmit,
                   QWidget *parent = nullptr);

    PassphraseFormCell *cell() const { return _cell; }

protected:
    QCoro::Task<PassphraseFormState> getFormDataType(FormData data) override;

private:
    // Created in the constructor and placed in the form's cell layout.
    PassphraseFormCell *_cell;
};
