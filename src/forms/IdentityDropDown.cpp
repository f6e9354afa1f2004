#include "forms/IdentityDropDown.h"

#include "colors/TextStyles.h"
#include "controls/ControlCatalogue.h"
#include "controls/DropDown.h"
#include "controls/FocusRing.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/HiddenField.h"
#include "model/IdentityKindConvert.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

IdentityDropDown::IdentityDropDown(const QString &name, IdentityKind kind, FormKey *formKey,
                                   bool readOnly, QWidget *parent)
    : QWidget(parent), _name(name), _formKey(formKey), _selected(kind),
      _hidden(new HiddenField(name, formKey, QVariant::fromValue(kind), this)) {
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (readOnly) {
        // A value to read: its title in the text colour, like every viewed value.
        _value = new QLineEdit(IdentityKindConvert::title(kind, messages), this);
        _value->setObjectName(QStringLiteral("identity-kind"));
        _value->setReadOnly(true);
        _value->setFrame(false);
        _value->setFont(TextStyles::textFieldStyle(true));
        _value->setFocusPolicy(Qt::StrongFocus);
        _value->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        _value->setCursorPosition(0);
        layout->addWidget(_value);
        setFocusProxy(_value);
        return;
    }
    DropDown::Options o;
    for (IdentityKind k : tvm::enumValues<IdentityKind>())
        o.items.append({IdentityKindConvert::title(k, messages), tvm::enumIndex(k),
                        QStringLiteral("identity-kind-%1").arg(tvm::enumIndex(k))});
    o.value = tvm::enumIndex(kind);
    o.monospace = true;
    o.isExpanded = true;
    QPointer<IdentityDropDown> self(this);
    o.onChanged = [self](const QVariant &value) -> QCoro::Task<std::optional<bool>> {
        if (self)
            if (std::optional<IdentityKind> k = tvm::enumFromIndex<IdentityKind>(value.toInt()))
                self->setSelected(*k);
        co_return true;
    };
    _dropDown = new DropDown(std::move(o));
    _dropDown->setObjectName(QStringLiteral("identity-kind"));
    // The cell gives the drop-down its whole inner width; its focus ring
    // needs room of its own on the sides and below, or it runs over the
    // cell's frame. Above, the label's own padding leaves room.
    layout->setContentsMargins(FocusRing::margin, 0, FocusRing::margin, FocusRing::margin);
    layout->addWidget(_dropDown);
    setFocusProxy(_dropDown);
}

void IdentityDropDown::setSelected(IdentityKind kind) {
    _selected = kind;
    if (_formKey && _formKey->currentForm())
        if (FormField *field = _formKey->currentForm()->field(_name))
            field->didChange(QVariant::fromValue(kind));
}
