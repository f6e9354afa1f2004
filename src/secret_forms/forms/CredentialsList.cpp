#include "secret_forms/forms/CredentialsList.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "controls/TabOrder.h"
#include "forms/ArrayFormCell.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "icons/GlyphIconEngine.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t addRowGlyph = 0xE145;
constexpr int editableRowGap = 16;
const QString listName = QStringLiteral("credentials");

} // namespace

CredentialsList::CredentialsList(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _credentials(_options.credentials),
      _column(new QVBoxLayout(this)) {
    // By key, code unit by code unit: "A" before "a", a prefix before the longer key.
    std::stable_sort(_credentials.begin(), _credentials.end(),
                     [](const Credential &a, const Credential &b) { return a.name < b.name; });
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(editableRowGap);
    if (_options.readOnly && _credentials.empty()) {
        hide();
        return;
    }
    if (!_options.readOnly) {
        auto *add = new QPushButton(
            GlyphIconEngine::icon(addRowGlyph, palette().color(QPalette::ButtonText)),
            controlCatalogue(this).addCredentials());
        add->setObjectName(QStringLiteral("list:add-credentials"));
        connect(add, &QPushButton::clicked, this, &CredentialsList::addRow);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(add);
        row->addStretch(1);
        _column->addLayout(row);
    }
    rebuild();
}

bool CredentialsList::isUniqueName(int index, const QString &name) const {
    for (size_t i = 0; i < _credentials.size(); ++i)
        if (int(i) != index && _credentials[i].name == name)
            return false;
    return true;
}

void CredentialsList::addRow() {
    unregisterAllFields();
    _credentials.insert(_credentials.begin(), Credential{});
    rebuild();
    // The new row takes the focus, where the person goes on typing its key;
    // once it is shown: a hidden field takes no focus.
    QTimer::singleShot(0, _rows, [rows = _rows] {
        if (auto *key =
                rows->findChild<QLineEdit *>(QStringLiteral("list:credentials_0_name-input")))
            key->setFocus(Qt::OtherFocusReason);
    });
}

void CredentialsList::removeRow(int index) {
    if (index < 0 || size_t(index) >= _credentials.size())
        return;
    _credentials.erase(_credentials.begin() + index);
    unregisterAllFields();
    const bool focusWasInRows =
        _rows && QApplication::focusWidget() && _rows->isAncestorOf(QApplication::focusWidget());
    rebuild();
    // The row's Delete pressed from the keyboard is gone: the keyboard goes
    // on at "Add credentials", which stays.
    if (focusWasInRows || !QApplication::focusWidget())
        if (auto *add = findChild<QWidget *>(QStringLiteral("list:add-credentials")))
            add->setFocus(Qt::OtherFocusReason);
}

void CredentialsList::unregisterAllFields() {
    FormBuilderForm *form = _options.formKey ? _options.formKey->currentForm() : nullptr;
    if (!form)
        return;
    if (FormField *list = form->field(listName))
        form->unregisterField(list);
    // One more than the rows now: after a removal the last index is gone.
    for (size_t i = 0; i <= _credentials.size(); ++i) {
        const QString row = listName + QLatin1Char('_') + QString::number(i);
        for (const QString &suffix : {QStringLiteral("_name"), QStringLiteral("_pass")})
            if (FormField *field = form->field(row + suffix))
                form->unregisterField(field);
    }
}

void CredentialsList::rebuild() {
    if (_rows) {
        // A row's own delete button may be what runs this: the old rows go
        // once it has returned.
        _rows->hide();
        _rows->setParent(nullptr);
        _rows->deleteLater();
    }
    QVariantList items;
    for (const Credential &row : _credentials)
        items.append(QVariant::fromValue(row));
    _rows = new ArrayFormCell(
        listName, _options.formKey, items,
        [this](const QString &fieldName, int index, int count, const QVariant &item,
               ArrayFormCell::ChangeCallback changed) {
            return buildRow(fieldName, index, count, item, std::move(changed));
        },
        _options.readOnly ? 0 : editableRowGap);
    _column->addWidget(_rows);
    // Built anew, the rows would otherwise be reached last by Tab.
    TabOrder::placeInLayoutOrder(_rows);
}

QWidget *CredentialsList::buildRow(const QString &fieldName, int index, int count,
                                   const QVariant &item, ArrayFormCell::ChangeCallback changed) {
    KeyValueField::Options o;
    o.formKey = _options.formKey;
    o.rowCount = count;
    o.rowIndex = index;
    o.fieldName = fieldName;
    o.row = item.value<Credential>();
    o.readOnly = _options.readOnly;
    o.errorText = _options.errorText;
    o.onSubmit = _options.onSubmit;
    o.onRemove = [this](int row) { removeRow(row); };
    o.keyCheck = [this, index](const QString &name, const QString &text) {
        return _options.nameValidator(name, text, isUniqueName(index, text));
    };
    o.valueCheck = _options.valueValidator;
    // Every keystroke reaches the rows here and the form's hidden list.
    o.onKeyChanged = [this, index, changed](const NameChangeEvent &event) {
        _credentials[size_t(index)].name = event.name;
        changed(QVariant::fromValue(_credentials[size_t(index)]));
    };
    o.onValueChanged = [this, index, changed](const QString &text) {
        _credentials[size_t(index)].value = text;
        changed(QVariant::fromValue(_credentials[size_t(index)]));
    };
    return new KeyValueField(std::move(o));
}
