#include "secret_forms/fields/CustomFieldWidget.h"

#include "controls/ControlCatalogue.h"
#include "controls/IconPopupMenu.h"
#include "forms/FileFormCell.h"
#include "forms/MultiLineFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "forms/UrlFormCell.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "secret_forms/dialogs/RenameFieldDialog.h"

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

// What the cells of every field type take alike from the field and the
// options.
template <typename CellOptions>
CellOptions sharedOptions(const CustomFieldWidgetOptions &o, const QString &inputKey) {
    const CustomField &field = *o.field;
    CellOptions c;
    c.name = field.fieldName();
    c.formKey = o.formKey;
    c.fieldKey = inputKey;
    c.cellDecoration = o.cellDecoration;
    c.label = field.label();
    c.errorText = o.errorText;
    c.hideCopyButton = o.editMode;
    c.readOnly = o.readOnly || o.editMode;
    c.readOnlyPopupMenuItems = o.readOnlyPopupMenuItems;
    c.trailingBuilder = o.trailingBuilder;
    return c;
}

// The shared options of a cell that shows the field's text as typed.
template <typename CellOptions>
CellOptions typedOptions(const CustomFieldWidgetOptions &o, const QString &inputKey) {
    auto c = sharedOptions<CellOptions>(o, inputKey);
    c.autofocus = o.field->getAutoFocus();
    c.initialValue = o.field->value();
    return c;
}

} // namespace

FormCell *getCustomFieldWidget(CustomFieldWidgetOptions o) {
    CustomField &field = *o.field;
    const QString key = QStringLiteral("custom-field:") + QString::number(o.index);
    const QString inputKey = key + QStringLiteral("-input");
    FormCell *cell = nullptr;
    switch (field.type()) {
    case FieldType::Note: {
        auto m = typedOptions<MultiLineFormCell::MultiLineOptions>(o, inputKey);
        m.onChanged = o.onChanged;
        cell = new MultiLineFormCell(std::move(m));
        break;
    }
    case FieldType::Link: {
        auto u = typedOptions<UrlFormCell::UrlOptions>(o, inputKey);
        u.onSubmitted = o.onSubmitted;
        if (o.onUrlChanged)
            u.onUrlChanged = [changed = o.onUrlChanged](const QString &address,
                                                        const TypeParameter &) {
                changed(address);
            };
        u.schemes = {QStringLiteral("https:"), QStringLiteral("http:")};
        cell = new UrlFormCell(std::move(u));
        break;
    }
    case FieldType::Password: {
        auto p = typedOptions<PassphraseFormCell::PassOptions>(o, inputKey);
        p.onSubmitted = o.onSubmitted;
        p.onChanged = o.onChanged;
        p.options.viewable = true;
        p.options.passwordAssistant = !o.readOnly;
        p.options.pin = false;
        // In edit mode the actions and drag handle stand where the eye and
        // the assistant button were.
        p.useTrailingBuilder = o.editMode && o.trailingBuilder;
        cell = new PassphraseFormCell(std::move(p));
        break;
    }
    case FieldType::Attachment: {
        auto f = sharedOptions<FileFormCell::FileOptions>(o, inputKey);
        f.filePath = field.value();
        f.onChanged = o.onChanged;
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
        // The theme's error colour (the palette's bright text).
        const QColor errorColor = cell->palette().color(QPalette::BrightText);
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
                         QVariant(int(FieldAction::Delete)), true, errorColor, errorColor},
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
