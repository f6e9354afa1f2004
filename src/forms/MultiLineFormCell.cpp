#include "forms/MultiLineFormCell.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Everything the cell's parts share: the field, once built.
struct Shared {
    QPointer<MultilineTextField> field;
};

FormCell::Options multiLineOptions(const MultiLineFormCell::MultiLineOptions &m,
                                   const std::shared_ptr<Shared> &shared, QWidget *parent) {
    FormCell::Options o;
    o.name = m.name;
    o.formKey = m.formKey;
    o.cellDecoration = m.cellDecoration;
    o.label = m.label;
    o.errorText = m.errorText;
    o.optional = m.optional;
    o.readOnly = m.readOnly;
    o.trailingBuilder = m.trailingBuilder;
    o.hideCopyButton = m.hideCopyButton;
    o.readOnlyPopupMenuItems = m.readOnlyPopupMenuItems;
    if (m.readOnly && m.obscureText && m.viewable && !m.readOnlyPopupMenuItems.isEmpty()) {
        const AppLocalizations &texts = controlCatalogue(parent);
        const QString show = texts.showValue();
        const QString hide = texts.hideValue();
        PopupMenuCallback reveal{[shared] {
                                     if (shared->field)
                                         shared->field->setObscured(!shared->field->isObscured());
                                 },
                                 [shared, show, hide] {
                                     const bool hidden =
                                         shared->field && shared->field->isObscured();
                                     AppMenuEntry entry;
                                     entry.key = hidden ? QStringLiteral("view-secret:show-value")
                                                        : QStringLiteral("view-secret:hide-value");
                                     entry.text = hidden ? show : hide;
                                     entry.icon = hidden ? 0xE8F4 : 0xE8F5;
                                     return entry;
                                 }};
        o.readOnlyPopupMenuItems.append(reveal);
    }
    o.fieldBuilder = [m, shared](FormCell *cell) -> QWidget * {
        MultilineTextField::Options f;
        f.name = m.name;
        f.formKey = m.formKey;
        f.validator = m.validator;
        f.initialValue = m.initialValue;
        f.autofocus = m.autofocus;
        f.readOnly = cell->isReadOnly();
        f.onChanged = m.onChanged;
        f.obscureText = m.obscureText;
        f.key = m.fieldKey;
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        layout->setSpacing(0);
        auto *field = new MultilineTextField(std::move(f), holder);
        layout->addWidget(field);
        holder->setFocusProxy(field);
        holder->setFocusPolicy(field->editor()->focusPolicy());
        shared->field = field;
        // Text with a line break gets 8 pixels of room below it.
        auto fit = [layout, field] {
            const bool breaks = field->text().contains(QLatin1Char('\n'));
            layout->setContentsMargins(0, 0, 0, breaks ? MultiLineFormCell::lineBreakGap : 0);
        };
        fit();
        QObject::connect(field->formField(), &FormField::valueChanged, holder, fit);
        return holder;
    };
    return o;
}

} // namespace

MultiLineFormCell::MultiLineFormCell(MultiLineOptions options, QWidget *parent)
    : FormCell(multiLineOptions(options, std::make_shared<Shared>(), parent), parent) {
    _text = field()->findChild<MultilineTextField *>();
}

bool MultiLineFormCell::isObscured() const {
    return _text && _text->isObscured();
}

int MultiLineFormCell::gapBelowField() const {
    return field()->layout()->contentsMargins().bottom();
}
