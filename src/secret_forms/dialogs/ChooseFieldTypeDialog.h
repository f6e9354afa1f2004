#pragma once

#include "dialogs/ChooserFrame.h"
#include "model/FieldType.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class CustomField;
class NameForm;
class QLabel;
class QStackedLayout;
class RadioMenu;

// The type and label of a new custom field, in two steps: the type (Note
// first and chosen), then its label. "Ok" or Enter moves on from the type
// step and submits the label; the dialog closes with an empty field of that
// type and label. In a narrow window it fills the window.
class ChooseFieldTypeDialog : public ChooserFrame {
    Q_OBJECT
public:
    enum class Step { ChooseFieldType, ChooseLabel };

    explicit ChooseFieldTypeDialog(bool fillsWindow, QWidget *parent = nullptr);

    Step step() const { return _step; }
    FieldType fieldType() const { return _type; }
    RadioMenu *list() const { return _list; }
    NameForm *nameForm() const { return _form; }
    // The field made by the label step; null until then.
    const std::shared_ptr<CustomField> &field() const { return _field; }

    // "Ok": the next step, or the label's submission.
    void next();

protected:
    QVariant choice() const override;
    void enterPressed() override {
        if (_step == Step::ChooseFieldType)
            chooseFocusedRow();
        next();
    }

private:
    QCoro::Task<std::optional<bool>> labelChosen(QString label);

    Step _step = Step::ChooseFieldType;
    FieldType _type = FieldType::Note;
    QStackedLayout *_steps;
    RadioMenu *_list;
    QWidget *_labelStep = nullptr;
    NameForm *_form = nullptr;
    std::shared_ptr<CustomField> _field;
};
