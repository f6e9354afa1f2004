#include "secret_forms/fields/CustomFieldWidget.h"

#include "controls/ControlCatalogue.h"
#include "controls/IconPopupMenu.h"
#include "dialogs/RenameFieldDialog.h"
#include "forms/FileFormCell.h"
#include "forms/MultiLineFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "forms/UrlFormCell.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QHBoxLayout>
#include <QPointer>

#include <stdexcept>

namespace {

constexpr char32_t actionsGlyph = 0xE5D4;
constexpr char32_t renameGlyph = 0xE3C9;
constexpr char32_t deleteGlyph = 0xE872;
constexpr char32_t dragGlyph = 0xE25D;

enum class FieldAction { Rename, Delete };

QCoro::Task<void>
renameField(QPointer<QWidget> context, std::shared_ptr<CustomField> field,
            std::function<void(const std::shared_ptr<CustomField> &, QString)> rename) {
    std::optional<QString> label = co_await openRenameFieldDialog(context, field);
    if (label && rename)
        rename(field, *label);
}

} // namespace

FormCell *getCustomFieldWidget(CustomFieldWidgetOptions o) {
    CustomField &field = *o.field;
    const QString key = QStringLiteral("custom-field:") + QString::number(o.index);
    const QString inputKey = key + QStringLiteral("-input");
    const bool readOnly = o.readOnly || o.editMode;
    FormCell *cell = nullptr;
    switch (field.type()) {
    case FieldType::Note: {
        MultiLineFormCell::MultiLineOptions m;
        m.name = field.fieldName();
        m.formKey = o.formKey;
        m.fieldKey = inputKey;
        m.cellDecoration = o.cellDecoration;
        m.label = field.label();
        m.errorText = o.errorText;
        m.hideCopyButton = o.editMode;
        m.readOnly = readOnly;
        m.autofocus = field.getAutoFocus();
        m.initialValue = field.value();
        m.readOnlyPopupMenuItems = o.readOnlyPopupMenuItems;
        m.onChanged = o.onChanged;
        m.trailingBuilder = o.trailingBuilder;
        cell = new MultiLineFormCell(std::move(m));
        break;
    }
    case FieldType::Link: {
        UrlFormCell::UrlOptions u;
        u.name = field.fieldName();
        u.formKey = o.formKey;
        u.fieldKey = inputKey;
        u.cellDecoration = o.cellDecoration;
        u.label = field.label();
        u.errorText = o.errorText;
        u.hideCopyButton = o.editMode;
        u.readOnly = readOnly;
        u.autofocus = field.getAutoFocus();
        u.initialValue = field.value();
        u.readOnlyPopupMenuItems = o.readOnlyPopupMenuItems;
        u.onSubmitted = o.onSubmitted;
        if (o.onUrlChanged)
            u.onUrlChanged = [changed = o.onUrlChanged](const QString &address,
                                                        const TypeParameter &) {
                changed(address);
            };
        u.schemes = {QStringLiteral("https:"), QStringLiteral("http:")};
        u.trailingBuilder = o.trailingBuilder;
        cell = new UrlFormCell(std::move(u));
        break;
    }
    case FieldType::Password: {
        PassphraseFormCell::PassOptions p;
        p.name = field.fieldName();
        p.formKey = o.formKey;
        p.fieldKey = inputKey;
        p.cellDecoration = o.cellDecoration;
        p.label = field.label();
        p.errorText = o.errorText;
        p.hideCopyButton = o.editMode;
        p.readOnly = readOnly;
        p.autofocus = field.getAutoFocus();
        p.initialValue = field.value();
        p.readOnlyPopupMenuItems = o.readOnlyPopupMenuItems;
        p.onSubmitted = o.onSubmitted;
        p.onChanged = o.onChanged;
        p.options.viewable = true;
        p.options.passwordAssistant = !o.readOnly;
        p.options.pin = false;
        // In edit mode the actions and drag handle stand where the eye and
        // the assistant button were.
        p.useTrailingBuilder = o.editMode && o.trailingBuilder;
        p.trailingBuilder = o.trailingBuilder;
        cell = new PassphraseFormCell(std::move(p));
        break;
    }
    case FieldType::Attachment: {
        FileFormCell::FileOptions f;
        f.name = field.fieldName();
        f.formKey = o.formKey;
        f.fieldKey = inputKey;
        f.cellDecoration = o.cellDecoration;
        f.label = field.label();
        f.errorText = o.errorText;
        f.hideCopyButton = o.editMode;
        f.readOnly = readOnly;
        f.filePath = field.value();
        f.readOnlyPopupMenuItems = o.readOnlyPopupMenuItems;
        f.onChanged = o.onChanged;
        f.trailingBuilder = o.trailingBuilder;
        f.fileDialogs = o.fileDialogs;
        cell = new FileFormCell(std::move(f));
        break;
    }
    }
    if (!cell)
        throw std::invalid_argument("unsupported custom field type");
    cell->setObjectName(key);
    return cell;
}

FormCell::TrailingBuilder
writeTrailingBuilder(std::shared_ptr<CustomField> field,
                     std::function<void(const std::shared_ptr<CustomField> &, QString)> rename,
                     std::function<void()> deleteAction, bool editMode, int index) {
    if (!editMode)
        return [](FormCell *, QWidget *) -> QWidget * {
            auto *empty = new QWidget;
            empty->setFixedSize(0, 0);
            return empty;
        };
    return [field, rename, deleteAction, index](FormCell *cell, QWidget *) -> QWidget * {
        const AppLocalizations &texts = controlCatalogue(cell);
        const QString key = QStringLiteral("custom-field:") + QString::number(index);
        auto *row = new QWidget;
        row->setObjectName(key + QStringLiteral(":trailing"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        IconPopupMenu::MenuOptions menu;
        menu.icon = actionsGlyph;
        menu.buttonKey = key + QStringLiteral(":actions");
        menu.tooltip = texts.actions();
        menu.items = {
            AppMenuEntry{key + QStringLiteral(":rename"), texts.rename(), renameGlyph,
                         QVariant(int(FieldAction::Rename))},
            AppMenuEntry{key + QStringLiteral(":delete"), texts.delete_(), deleteGlyph,
                         QVariant(int(FieldAction::Delete))},
        };
        QPointer<QWidget> context(row);
        menu.onSelected = [field, rename, deleteAction, context](const QVariant &value) {
            switch (static_cast<FieldAction>(value.toInt())) {
            case FieldAction::Rename:
                detached(renameField(context, field, rename), QStringLiteral("rename field"));
                break;
            case FieldAction::Delete:
                if (deleteAction)
                    deleteAction();
                break;
            }
        };
        layout->addWidget(new IconPopupMenu(std::move(menu)));
        auto *handle = new GlyphIcon(dragGlyph);
        handle->setObjectName(key + QStringLiteral(":drag-handle"));
        layout->addWidget(handle);
        return row;
    };
}
