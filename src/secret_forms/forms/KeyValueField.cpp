/*
 * Builds one credentials row, either as a titled section with key and value cells or as a single
 * viewed cell; readOnly decides which, once, in the constructor. Both ways the field names derive
 * from fieldName, so validators, error lookups and the surrounding form speak of the same cells.
 * Edits, submission and removal leave through the callbacks in the options; the row does not
 * change the list itself.
 */
#include "secret_forms/forms/KeyValueField.h"

#include "controls/ControlCatalogue.h"
#include "forms/FormSection.h"
#include "forms/NameFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "l10n/AppLocalizations.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"

#include <QPushButton>
#include <QVBoxLayout>

// The names are built from _options, not from the parameter, which has been moved from by then;
// this relies on _options being declared before them. "credentials_0" gives "credentials_0_name"
// and "credentials_0_pass".
KeyValueField::KeyValueField(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)),
      _nameFieldName(_options.fieldName + QStringLiteral("_name")),
      _passFieldName(_options.fieldName + QStringLiteral("_pass")) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_options.readOnly ? viewedRow() : editableRow());
}

QWidget *KeyValueField::editableRow() {
    const AppLocalizations &messages = controlCatalogue(this);
    const auto submit = [this](const QString &) {
        if (_options.onSubmit)
            _options.onSubmit();
    };
    auto *cells = new QWidget;
    auto *column = new QVBoxLayout(cells);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    NameFormCell::NameOptions key;
    key.name = _nameFieldName;
    key.formKey = _options.formKey;
    key.fieldKey = QStringLiteral("list:") + _nameFieldName + QStringLiteral("-input");
    key.label = messages.keyInput();
    // errorText is called here, and the two checks at validation, without testing them, so an
    // editable row needs all three set; an empty std::function throws when called.
    key.errorText = _options.errorText(_nameFieldName);
    key.initialValue = _options.row.name;
    key.onSubmitted = submit;
    // The closure holds copies of the check and the name, so nothing in it refers back to this
    // row.
    key.validator = [check = _options.keyCheck, name = _nameFieldName](const QVariant &value) {
        return check(name, value.toString());
    };
    key.onNameChanged = _options.onKeyChanged;
    key.key = QStringLiteral("list:") + _nameFieldName + QStringLiteral("-cell");
    column->addWidget(new NameFormCell(std::move(key)));

    PassphraseFormCell::PassOptions value;
    value.name = _passFieldName;
    value.formKey = _options.formKey;
    value.fieldKey = QStringLiteral("list:") + _passFieldName + QStringLiteral("-input");
    value.cellDecoration.last = true;
    value.label = messages.valueInput();
    value.errorText = _options.errorText(_passFieldName);
    value.initialValue = _options.row.value;
    value.onSubmitted = submit;
    value.validator = [check = _options.valueCheck, name = _passFieldName](const QVariant &v) {
        return check(name, v.toString());
    };
    value.onChanged = _options.onValueChanged;
    value.options.viewable = true;
    value.options.passwordAssistant = true;
    column->addWidget(new PassphraseFormCell(std::move(value)));

    FormSection::Options section;
    section.title = messages.credentials();
    section.child = cells;
    section.formKey = _options.formKey;
    // A lone row gets no delete button. rowCount is read once here, so a row has to be built again
    // when the list grows from one to two.
    if (_options.rowCount >= 2)
        section.trailing = [this](FormCell *, QWidget *) -> QWidget * {
            auto *remove = new QPushButton(controlCatalogue(this).delete_());
            remove->setObjectName(QStringLiteral("list:") + _options.fieldName +
                                  QStringLiteral("-delete"));
            remove->setFlat(true);
            connect(remove, &QPushButton::clicked, this, [this] {
                if (_options.onRemove)
                    _options.onRemove(_options.rowIndex);
            });
            return remove;
        };
    return new FormSection(std::move(section));
}

QWidget *KeyValueField::viewedRow() {
    const QString label = _options.row.name;
    const QString text = _options.row.value;
    PassphraseFormCell::PassOptions value;
    value.name = _passFieldName;
    value.formKey = _options.formKey;
    value.fieldKey = QStringLiteral("list:") + _passFieldName + QStringLiteral("-input");
    // The rows are one group: the first opens it, the last closes it.
    value.cellDecoration.first = _options.rowIndex == 0;
    // With three rows, index 2 is the last; with a single row, index 0 equals 1 - 1 and the cell
    // both opens and closes the group.
    value.cellDecoration.last = _options.rowIndex == _options.rowCount - 1;
    value.label = label;
    value.readOnly = true;
    value.initialValue = text;
    value.readOnlyPopupMenuItems = keyValuePopupMenu(
        this, [label] { return label; }, [text] { return text; });
    value.options.viewable = true;
    return new PassphraseFormCell(std::move(value));
}
