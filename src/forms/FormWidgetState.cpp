#include "forms/FormWidgetState.h"

#include "controls/ControlCatalogue.h"
#include "controls/FixedOutlinedButton.h"
#include "forms/FormActions.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCell.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/NameFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Lets the next submission start once this one ends, however it ends.
struct SubmissionGuard {
    QPointer<FormWidgetState> state;
    bool *flag;
    ~SubmissionGuard() {
        if (state)
            *flag = false;
    }
};
} // namespace

FormWidgetState::FormWidgetState(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)),
      _form(new FormBuilderForm(_options.clearValueOnUnregister, this)), _cells(new QVBoxLayout) {
    if (!_options.formKey)
        throw std::invalid_argument("A form needs a form key");
    _options.formKey->attach(_form);
    if (_options.key)
        _options.key->attach(this);
    _cells->setContentsMargins(0, 0, 0, 0);
    _cells->setSpacing(0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(_cells);
    for (QWidget *child : _options.children)
        column->addWidget(child);
    if (_options.showActions) {
        _actions = formActions();
        column->addWidget(_actions);
    }
    connect(this, &FormWidgetState::errorsChanged, this, &FormWidgetState::showErrorsInCells);
}

FormWidgetState::~FormWidgetState() = default;

bool FormWidgetState::hasChanges() const {
    return !_saving && !_cancelled && (_form->hasChanges() || hasOwnChanges());
}

bool FormWidgetState::event(QEvent *event) {
    if (event->type() == QEvent::LayoutRequest)
        keepActionsLast();
    return QWidget::event(event);
}

void FormWidgetState::keepActionsLast() {
    if (!_actions)
        return;
    QWidget *last = nullptr;
    for (QWidget *at = nextInFocusChain(); at && at != this; at = at->nextInFocusChain())
        if (isAncestorOf(at) && !_actions->isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus))
            last = at;
    if (!last)
        return;
    for (QWidget *action :
         {_actions->cancelButton(), static_cast<QWidget *>(_actions->submitButton())}) {
        if (!action)
            continue;
        QWidget::setTabOrder(last, action);
        last = action;
    }
}

void FormWidgetState::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    keepActionsLast();
    if (_shownOnce)
        return;
    _shownOnce = true;
    if (!_options.autofocusField)
        return;
    if (FormField *field = _form->field(*_options.autofocusField))
        if (QWidget *target = field->focusTarget())
            target->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<bool> FormWidgetState::submit() {
    // A second Enter while the first submission waits would save twice.
    if (_submitting)
        co_return false;
    _submitting = true;
    QPointer<FormWidgetState> self(this);
    SubmissionGuard guard{self, &_submitting};

    // A name typed just before Enter may not have been checked yet: its
    // answer decides, never the one for an earlier text.
    QList<QPointer<NameFormCell>> nameCells;
    for (NameFormCell *cell : findChildren<NameFormCell *>())
        nameCells << cell;
    for (const QPointer<NameFormCell> &cell : nameCells) {
        if (!cell)
            continue;
        QCoro::Task<void> settling = cell->settle();
        co_await settling;
        if (!self)
            co_return false;
    }

    clearErrors();
    _form->save();
    const bool fieldsValid = _form->validate();
    const FormData data = getFormData();

    bool extraValid = true;
    const Validators validators = getExtraValidators();
    for (const auto &[name, value] : data) {
        const auto found = validators.constFind(name);
        if (found == validators.cend())
            continue;
        const AsyncValidator validator = *found;
        std::optional<QString> message = co_await validator(value);
        if (!self)
            co_return false;
        if (!message)
            continue;
        extraValid = false;
        // A message is kept only when the cells themselves passed, so it
        // never hides the cells' own messages.
        if (!fieldsValid)
            continue;
        _errors.set(name, *message);
        if (FormField *field = _form->field(name)) {
            field->invalidate(QString());
            field->validate(false);
        }
    }
    emit errorsChanged();

    const bool stateValid = co_await validate();
    if (!self)
        co_return false;
    emit errorsChanged();
    if (!fieldsValid || !extraValid || !stateValid)
        co_return false;
    // A page left by its own save (a new secret opening its page) asks
    // nothing: the navigation it asked for runs before the next turn ends
    // the saving, after which a failed save asks again.
    _saving = true;
    std::optional<bool> answer = co_await submitRecord(data);
    if (!self)
        co_return false;
    QTimer::singleShot(0, this, [this] { _saving = false; });
    const bool saved = answer.value_or(false);
    if (saved)
        _form->rebase();
    co_return saved;
}

void FormWidgetState::onTextFieldSubmitted() {
    detached(submit(), QStringLiteral("form submit"));
}

void FormWidgetState::setError(const QString &field, const QString &message) {
    _errors.set(field, message);
    emit errorsChanged();
}

void FormWidgetState::removeError(const QString &field) {
    _errors.remove(field);
    emit errorsChanged();
}

QCoro::Task<bool> FormWidgetState::validate() {
    co_return true;
}

FormWidgetState::Validators FormWidgetState::getStateValidators() {
    return {};
}

FormWidgetState::Validators FormWidgetState::getExtraValidators() {
    Validators merged = _options.extraValidators;
    const Validators own = getStateValidators();
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

FormWidgetState::FormData FormWidgetState::getFormData() const {
    FormData data;
    for (const auto &[name, value] : _form->values())
        data.append({name, value.isNull() ? QVariant(QString()) : value});
    return data;
}

QVariant FormWidgetState::dataValue(const FormData &data, const QString &field) {
    for (const auto &[name, value] : data)
        if (name == field)
            return value;
    return {};
}

void FormWidgetState::clearErrors() {
    _errors.clear();
    emit errorsChanged();
}

std::optional<QString> FormWidgetState::requiredValidator(const QString &field,
                                                          const QVariant &value) {
    if (!value.isNull() && !value.toString().trimmed().isEmpty())
        return std::nullopt;
    _errors.set(field, controlCatalogue(this).isRequired());
    emit errorsChanged();
    return QString();
}

std::optional<QString> FormWidgetState::nameValidator(const QVariant &value) {
    if (std::optional<QString> missing = requiredValidator(QStringLiteral("name"), value))
        return missing;
    if (_nameAvailable)
        return std::nullopt;
    _errors.set(QStringLiteral("name"), controlCatalogue(this).isTaken());
    emit errorsChanged();
    return QString();
}

void FormWidgetState::nameTakenHint(const NameChangeEvent &event) {
    _nameAvailable = event.available;
    const QString taken = controlCatalogue(this).isTaken();
    const QString name = QStringLiteral("name");
    if (event.available) {
        // A required-field message stays.
        if (_errors.value(name) == taken)
            _errors.remove(name);
    } else {
        _errors.set(name, taken);
    }
    emit errorsChanged();
}

std::optional<QString> FormWidgetState::getOptionalFieldValue(const FormData &data,
                                                              const QString &field) {
    const QVariant value = dataValue(data, field);
    if (value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

bool FormWidgetState::isOptionalFieldEmpty(const std::optional<QString> &value) const {
    // Blanks alone (a comment that is one line break) would show as a cell
    // with nothing in it.
    return _options.readOnly && (!value || value->trimmed().isEmpty());
}

FormActions *FormWidgetState::formActions() {
    auto *submitButton = new QPushButton(_options.submitLabel.value_or(QStringLiteral("Submit")));
    submitButton->setObjectName(QStringLiteral("form-submit"));
    submitButton->setEnabled(_options.submitEnabled);
    if (_options.submitEnabled)
        connect(submitButton, &QPushButton::clicked, this,
                [this] { detached(submit(), QStringLiteral("form submit")); });
    QWidget *cancel = nullptr;
    if (_options.onCancel) {
        // Cancel is the person's own answer: leaving after it asks nothing.
        QPointer<FormWidgetState> self(this);
        cancel = new FixedOutlinedButton(controlCatalogue(this).cancel(), [self] {
            if (!self)
                return;
            self->_cancelled = true;
            self->_options.onCancel();
        });
        cancel->setObjectName(QStringLiteral("form-cancel"));
    }
    return new FormActions(submitButton, cancel);
}

void FormWidgetState::showErrorsInCells() {
    for (FormCell *cell : findChildren<FormCell *>())
        cell->setErrorText(_errors.value(cell->name()));
}
