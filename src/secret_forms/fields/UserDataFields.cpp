#include "secret_forms/fields/UserDataFields.h"

#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "controls/TabOrder.h"
#include "forms/FormSection.h"
#include "l10n/AppLocalizations.h"
#include "secret_forms/fields/UserFieldsEditor.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr char32_t editGlyph = 0xE3C9;
constexpr char32_t editDoneGlyph = 0xE876;
} // namespace

UserDataFields::UserDataFields(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("custom-fields"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
    build();
}

void UserDataFields::setOptions(Options options) {
    _options = std::move(options);
    build();
}

void UserDataFields::refresh() {
    build();
}

void UserDataFields::build() {
    // The control that has the focus is made anew (the edit button that
    // was pressed, a row's actions): its new self takes the focus over.
    const QWidget *focus = QApplication::focusWidget();
    const QString focused = focus && isAncestorOf(focus) ? focus->objectName() : QString();
    buildContent();
    // A section rebuilt after the rest of the form still reads in its
    // place. The new content is placed, not the section: the old content,
    // still there until deleted, would be taken for part of it.
    for (int i = 0; i < _layout->count(); ++i)
        if (QWidget *part = _layout->itemAt(i)->widget())
            TabOrder::placeInLayoutOrder(part);
    if (focused.isEmpty())
        return;
    QPointer<UserDataFields> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, focused] {
            QWidget *again = self ? self->findChild<QWidget *>(focused) : nullptr;
            if (again && again->isVisible() && (again->focusPolicy() & Qt::TabFocus))
                again->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void UserDataFields::buildContent() {
    // The old content may be running the action that asked for this build
    // (a menu entry of a row): it goes once that has returned.
    while (QLayoutItem *item = _layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setObjectName(QString());
            for (QWidget *child : old->findChildren<QWidget *>())
                child->setObjectName(QString());
            old->deleteLater();
        }
        delete item;
    }
    _section = nullptr;
    _editor = nullptr;
    _toggle = nullptr;
    _error = nullptr;

    UserFieldsEditor::Options e;
    e.folder = _options.folder;
    e.secretId = _options.secretId;
    e.formKey = _options.formKey;
    e.fields = _options.fields;
    e.callbacks = _options.callbacks;
    e.readOnly = _options.readOnly;
    e.errorText = _options.errorText;
    e.editMode = _options.editMode;

    if (_options.error) {
        _error = new ErrorMessage(*_options.error, std::nullopt, this);
        _error->setObjectName(QStringLiteral("custom-fields:error"));
        _layout->addWidget(_error);
    }
    const bool empty = _options.fields.empty();
    setVisible(!empty || _error);
    if (empty)
        return;
    if (_options.readOnly) {
        _editor = new UserFieldsEditor(std::move(e), this);
        _layout->addWidget(_editor);
        return;
    }
    const AppLocalizations &texts = controlCatalogue(this);
    FormSection::Options s;
    s.title = texts.customFields();
    // The fields are built after the title with its edit button, so that
    // Tab reads them in the order they stand.
    auto *fields = new QWidget;
    auto *fieldsColumn = new QVBoxLayout(fields);
    fieldsColumn->setContentsMargins(0, 0, 0, 0);
    s.child = fields;
    s.formKey = _options.formKey;
    s.showTitle = true;
    const bool editMode = _options.editMode;
    const auto changed = _options.callbacks.editModeChanged;
    const QString tooltip = texts.editFieldsTooltip();
    s.trailing = [this, editMode, changed, tooltip](FormCell *, QWidget *) -> QWidget * {
        AppIconButton::Options o;
        o.icon = editGlyph;
        o.selectedIcon = editDoneGlyph;
        o.buttonKey = QStringLiteral("custom-fields:edit");
        o.tooltip = tooltip;
        o.isSelected = editMode;
        o.onToggle = [changed](bool on) {
            if (changed)
                changed(on);
        };
        _toggle = new AppIconButton(std::move(o));
        return _toggle;
    };
    _section = new FormSection(std::move(s), this);
    _section->setObjectName(QStringLiteral("custom-fields:section"));
    _editor = new UserFieldsEditor(std::move(e), fields);
    fieldsColumn->addWidget(_editor);
    _layout->addWidget(_section);
}
