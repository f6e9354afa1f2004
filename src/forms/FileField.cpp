#include "forms/FileField.h"

#include "colors/TextStyles.h"
#include "controls/ControlCatalogue.h"
#include "controls/StartAlignment.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"
#include "l10n/AppLocalizations.h"


FileField::FileField(Options options, QWidget *parent)
    : QLineEdit(parent), _options(std::move(options)),
      _field(new FormField(_options.name, _options.filePath.value_or(QString()), this)),
      _path(_options.filePath.value_or(QString())) {
    setObjectName(_options.fieldKey);
    setFrame(false);
    setReadOnly(true);
    // Not disabled: a disabled entry draws even its text in the faint
    // disabled colour, so a chosen file would read as none. Presses go
    // through to the cell, which chooses the file.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(TextStyles::textFieldStyle(true));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // At the start of the form's direction like every other value: a Latin
    // file name in a right-to-left form would otherwise follow its own
    // direction to the far side.
    StartAlignment::apply(this);
    _field->setValidator(_options.validator);
    _field->setFocusTarget(this);
    connect(_field, &FormField::valueRestored, this, [this](const QVariant &value) {
        _path = value.toString();
        showPath();
    });
    showPath();
    if (_options.formKey && _options.formKey->currentForm())
        _options.formKey->currentForm()->registerField(_field);
}

FileField::~FileField() {
    if (_options.formKey && _options.formKey->currentForm())
        _options.formKey->currentForm()->unregisterField(_field);
}

QString FileField::fileName(const QString &path) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

void FileField::setPath(const QString &path) {
    _path = path;
    _field->didChange(path);
    showPath();
}

void FileField::showPath() {
    setPlaceholderText(controlCatalogue(this).selectFile());
    setText(fileName(_path));
    // The start of a long name stays in view.
    setCursorPosition(0);
}
