#include "forms/SingleLineField.h"

#include "colors/TextStyles.h"
#include "controls/StartAlignment.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"

#include <QValidator>

SingleLineField::SingleLineField(Options options, QWidget *parent)
    : QLineEdit(parent), _options(std::move(options)),
      _field(new FormField(_options.name, _options.initialValue.value_or(QString()), this)) {
    if (!_options.key.isEmpty())
        setObjectName(_options.key);
    setFrame(false);
    setFont(TextStyles::textFieldStyle(_options.monospace));
    setText(_options.initialValue.value_or(QString()));
    // A long value shows its beginning.
    setCursorPosition(0);
    setPlaceholderText(_options.hint.value_or(QString()));
    QPalette p = palette();
    // The cell draws the frame and the fill.
    p.setColor(QPalette::Base, Qt::transparent);
    if (_options.color)
        p.setColor(QPalette::Text, *_options.color);
    if (_options.hintColor)
        p.setColor(QPalette::PlaceholderText, *_options.hintColor);
    setPalette(p);
    // Under a style sheet of an ancestor (the signed-out pages' scroll area)
    // the style would fill the field with the palette's base again.
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    if (_options.textDirection)
        setLayoutDirection(*_options.textDirection);
    // The text starts at the start edge of the page, whatever its own direction.
    StartAlignment::apply(this);
    if (_options.obscureText)
        setEchoMode(QLineEdit::Password);
    if (_options.inputFormatter) {
        _options.inputFormatter->setParent(this);
        setValidator(_options.inputFormatter);
    }
    if (_options.readOnly) {
        // Selectable with the pointer and a Tab stop, from which the cell's
        // menu opens with the menu key.
        setReadOnly(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    _field->setValidator(_options.validator);
    _field->setValueTransformer(_options.valueTransformer);
    _field->setFocusTarget(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        _field->didChange(text);
        if (_options.onChanged)
            _options.onChanged(text);
    });
    connect(_field, &FormField::valueRestored, this,
            [this](const QVariant &value) { setText(value.toString()); });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (_options.onSubmitted)
            _options.onSubmitted(text());
    });
    if (_options.formKey && _options.formKey->currentForm())
        _options.formKey->currentForm()->registerField(_field);
}

SingleLineField::~SingleLineField() {
    if (_options.formKey && _options.formKey->currentForm())
        _options.formKey->currentForm()->unregisterField(_field);
}

void SingleLineField::showEvent(QShowEvent *event) {
    QLineEdit::showEvent(event);
    if (_shownOnce)
        return;
    _shownOnce = true;
    if (_options.autofocus && !_options.readOnly)
        setFocus(Qt::OtherFocusReason);
}
