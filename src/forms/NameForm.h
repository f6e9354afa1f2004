#pragma once

#include "forms/CellDecoration.h"
#include "forms/FormWidget.h"
#include "forms/NameFormCell.h"

struct NameFormState {
    QString name;
};

// Asks for one name (a folder, a field, an account, a confirmation), with an
// optional live availability check; a taken name fails the submission.
class NameForm : public FormWidget<NameFormState> {
    Q_OBJECT
public:
    struct NameOptions {
        NameFormCell::AvailabilityCheck checkAvailability;
        std::function<void(const NameChangeEvent &)> onNameChanged;
        std::optional<QString> label;
        std::optional<CellDecoration> cellDecoration;
    };

    NameForm(Options options, NameOptions nameOptions, std::optional<NameFormState> initialValue,
             SubmitHandler onSubmit, QWidget *parent = nullptr);

    NameFormCell *cell() const { return _cell; }

protected:
    QCoro::Task<NameFormState> getFormDataType(FormData data) override;

private:
    NameOptions _nameOptions;
    NameFormCell *_cell;
};

// The state of a name form, as hosts name it.
using NameFormHandler = NameForm;
