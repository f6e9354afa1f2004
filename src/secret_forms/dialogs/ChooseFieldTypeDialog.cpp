/*
 * Leads through two steps to a new custom field: choosing its type, then entering its label. Both
 * steps are pages of one stacked layout, and the label page is built only when next() leaves the
 * first step. A second call of next() submits the label form, whose callback labelChosen() creates
 * the field and closes the chooser. choice() answers that field, so it has to exist before
 * submit() is called.
 */
#include "secret_forms/dialogs/ChooseFieldTypeDialog.h"

#include "controls/RadioMenu.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "icons/FieldTypeIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "secret_forms/fields/CustomField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>

namespace {

// The offered types in their order, with their control keys.
const std::pair<FieldType, const char *> offered[] = {
    {FieldType::Note, "secret:add-field:note"},
    {FieldType::Password, "secret:add-field:password"},
    {FieldType::Attachment, "secret:add-field:attachment"},
    {FieldType::Link, "secret:add-field:link"},
};

// The label step's title: "New note" and the like.
QString labelTitle(FieldType type, const AppLocalizations &texts) {
    // Only the first letter is lowered, because the word lands inside a phrase: "Note" becomes
    // "note". The check for an empty title protects the access to its first character.
    QString title = FieldTypeExtension::title(type, texts);
    if (!title.isEmpty())
        title[0] = title[0].toLower();
    return texts.fieldLabelTitle(title);
}

} // namespace

ChooseFieldTypeDialog::ChooseFieldTypeDialog(bool fillsWindow, QWidget *parent)
    : ChooserFrame(AppContext::intlOf(parent).fieldTypeTitle(), parent) {
    setObjectName(QStringLiteral("dialog:field-type"));
    setFillsWindow(fillsWindow);
    setFocusPolicy(Qt::StrongFocus);
    setKeyHandling(true);
    const AppLocalizations &texts = AppContext::intlOf(parent);

    QList<RadioMenuItem> items;
    for (const auto &[type, key] : offered)
        items.append({QVariant(int(type)), FieldTypeExtension::title(type, texts),
                      FieldTypeIcon::codePointFor(int(type)), QString::fromLatin1(key)});
    _list = new RadioMenu(QVariant(int(_type)), items, [this](const QVariant &value) {
        _type = static_cast<FieldType>(value.toInt());
    });
    _list->setObjectName(QStringLiteral("field-type:list"));

    auto *body = new QWidget;
    _steps = new QStackedLayout(body);
    _steps->addWidget(_list);
    setBody(body);

    // "Ok" moves through the steps instead of closing at once.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("dialog-submit"))) {
        // Drops every connection from the button's click to this dialog. If the frame's own one
        // stayed, a click would also submit the chooser during the type step.
        disconnect(ok, &QPushButton::clicked, this, nullptr);
        connect(ok, &QPushButton::clicked, this, &ChooseFieldTypeDialog::next);
    }
}

// Handles both steps: the first call builds the label page, and later calls submit its form. The
// type can no longer change after the first call, since the list is taken away.
void ChooseFieldTypeDialog::next() {
    if (_step == Step::ChooseLabel) {
        detached(_form->submit(), QStringLiteral("custom field label"));
        return;
    }
    _step = Step::ChooseLabel;
    const AppLocalizations &texts = AppContext::intlOf(this);
    // The new heading below carries the same object name, so the old title is looked up before
    // that label exists.
    if (auto *title = findChild<QLabel *>(QStringLiteral("dialog:title")))
        title->hide();

    _labelStep = new QWidget;
    auto *column = new QVBoxLayout(_labelStep);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ChooserFrame::inset);
    // Filling the window, the app bar carries the step's title.
    setTitleText(labelTitle(_type, texts));
    auto *heading = new QWidget;
    heading->setObjectName(QStringLiteral("field-type:label-title"));
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new FieldTypeIcon(int(_type)));
    auto *text = new QLabel(labelTitle(_type, texts));
    text->setObjectName(QStringLiteral("dialog:title"));
    text->setTextFormat(Qt::PlainText);
    QFont font = text->font();
    // A 10 point font becomes 13 points.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    text->setFont(font);
    row->addWidget(text, 1);
    column->addWidget(heading);
    // The heading shows only when the dialog does not fill the window. Otherwise the title would
    // appear twice.
    heading->setVisible(!fillsWindow());

    FormWidgetState::Options o;
    o.formKey = &FormKeys::newFieldFormKey();
    o.key = &FormKeys::newFieldForm();
    o.autofocusField = QStringLiteral("name");
    NameForm::NameOptions n;
    n.label = texts.label();
    // The form's callback may run after the dialog is deleted. It then answers false from a small
    // coroutine of the same task type and touches nothing else.
    QPointer<ChooseFieldTypeDialog> self(this);
    _form = new NameForm(o, n, std::nullopt, [self](NameFormState state) {
        return self ? self->labelChosen(state.name)
                    : []() -> QCoro::Task<std::optional<bool>> { co_return false; }();
    });
    _form->setObjectName(QStringLiteral("newFieldForm"));
    column->addWidget(_form);
    // The frame shrinks to the label step.
    _steps->addWidget(_labelStep);
    // The label page is made current before the list is removed, so the stack has a page to show
    // throughout. A stacked layout sizes itself by its largest page, and a hidden list left in it
    // would keep the dialog at the list's size.
    _steps->setCurrentWidget(_labelStep);
    _steps->removeWidget(_list);
    // removeWidget() neither deletes nor hides the widget. The list stays a child of the body, and
    // list() still returns a valid pointer.
    _list->hide();
    updateGeometry();
    // The label field takes the focus, so that typing goes straight into it.
    // Focusing the form itself would leave the focus on its frame.
    if (FormField *field = _form->form()->field(QStringLiteral("name")))
        if (QWidget *target = field->focusTarget())
            target->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<std::optional<bool>> ChooseFieldTypeDialog::labelChosen(QString label) {
    // The field is made once. A repeated submission keeps the first field and its label, even if
    // the text has changed since.
    if (!_field)
        _field = CustomField::newCustomField(label, _type);
    submit();
    co_return true;
}

QVariant ChooseFieldTypeDialog::choice() const {
    // Holds a null pointer until the label step has made the field.
    return QVariant::fromValue(_field);
}
