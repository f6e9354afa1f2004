#include "secret_forms/contact/ContactListSection.h"

#include "controls/ControlCatalogue.h"
#include "controls/IconPopupMenu.h"
#include "controls/TabOrder.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/FormSection.h"
#include "l10n/AppLocalizations.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QCoro::Task<std::optional<QString>> copiedText(QString value) {
    co_return value;
}
} // namespace

ContactListSection::ContactListSection(ContactSectionInputs inputs, const QString &key,
                                       QWidget *parent)
    : QWidget(parent), _inputs(std::move(inputs)), _layout(new QVBoxLayout(this)) {
    setObjectName(key);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

void ContactListSection::rebuild() {
    if (_content) {
        unregisterFields();
        // The tap that asked for this may come from inside the old content;
        // its cells leave the form now, before the new ones take their names.
        _layout->removeWidget(_content);
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
        _content = nullptr;
    }
    _content = build();
    if (!_content)
        return;
    _layout->addWidget(_content);
    // Content built again joins the end of the window's focus chain; Tab
    // reads it where it stands, after the section laid out above.
    TabOrder::placeInLayoutOrder(_content);
}

void ContactListSection::unregisterFields() {
    // Names carry the index: the old cells leave the form before new ones
    // take their names, so none takes over another's value.
    FormBuilderForm *form = _inputs.formKey ? _inputs.formKey->currentForm() : nullptr;
    if (!form || !_content)
        return;
    const QList<FormField *> fields = _content->findChildren<FormField *>();
    for (FormField *field : fields)
        form->unregisterField(field);
}

void ContactListSection::focusEntry(const QString &name, size_t index) {
    const QString child = name + QLatin1Char('_') + QString::number(index);
    // Once the new content is shown: a hidden entry takes no focus.
    QTimer::singleShot(0, this, [this, child] {
        if (!_content)
            return;
        for (FormCell *cell : _content->findChildren<FormCell *>()) {
            // An entry of several cells (an address) starts at its first.
            if (cell->name() != child && !cell->name().startsWith(child + QLatin1Char('_')))
                continue;
            // Its text entry, not the type drop-down before it.
            for (QLineEdit *entry : cell->findChildren<QLineEdit *>()) {
                if (entry->isVisible() && (entry->focusPolicy() & Qt::TabFocus)) {
                    entry->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
            cell->setFocus(Qt::OtherFocusReason);
            return;
        }
    });
}

QWidget *ContactListSection::titledGroup(const QString &title, QWidget *content,
                                         const QList<AddItem> &items, bool titleClosesGroup) {
    FormSection::Options s;
    s.title = title;
    s.child = content;
    s.formKey = _inputs.formKey;
    s.showTitle = !isReadOnly();
    CellDecoration d;
    d.first = true;
    d.last = titleClosesGroup;
    s.cellDecoration = d;
    if (!isReadOnly() && !items.isEmpty()) {
        QList<PopupMenuCallback> records;
        for (const AddItem &item : items) {
            PopupMenuCallback record;
            record.callback = item.append;
            record.itemBuilder = [item] {
                AppMenuEntry entry;
                entry.key = item.key;
                entry.text = item.text;
                return entry;
            };
            records.append(record);
        }
        const QString tooltip = controlCatalogue(this).addField();
        const QString key = objectName() + QStringLiteral(":add-field");
        s.trailing = [records, tooltip, key](FormCell *, QWidget *) -> QWidget * {
            return new IconPopupMenu(addGlyph, records, key, tooltip, false);
        };
    }
    return new FormSection(std::move(s));
}

void ContactListSection::startCells(int count, bool titled) {
    _cellCount = count;
    _cellIndex = 0;
    _titled = titled;
}

CellDecoration ContactListSection::nextCell() {
    CellDecoration d;
    d.first = _cellIndex == 0 && !_titled;
    d.last = _cellIndex == _cellCount - 1;
    ++_cellIndex;
    return d;
}

TextFormCell::TextOptions ContactListSection::textCell(const QString &childName, int index,
                                                       const QString &label, const QString &value) {
    TextFormCell::TextOptions t;
    t.name = childName;
    t.formKey = _inputs.formKey;
    t.fieldKey = childName + QStringLiteral("-input");
    t.cellDecoration = nextCell();
    t.label = firstLabel(index, label);
    t.errorText = _inputs.errorOf(childName);
    t.optional = true;
    t.readOnly = isReadOnly();
    t.initialValue = value;
    t.onSubmitted = _inputs.submitAs(childName);
    t.readOnlyPopupMenuItems = copyMenu(value);
    return t;
}

QList<PopupMenuCallback> ContactListSection::copyMenu(const QString &value) {
    return {copyValueMenuItem(this, [value] { return copiedText(value); })};
}
