#include "forms/ContactLinkFormCell.h"

#include "colors/TextStyles.h"
#include "controls/ControlCatalogue.h"
#include "controls/HyperLink.h"
#include "forms/EmailField.h"
#include "forms/LinkLauncher.h"
#include "forms/PhoneField.h"
#include "forms/TypeParamDropDown.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>

namespace {
QString schemeOf(ContactLinkFormCell::Kind kind) {
    return kind == ContactLinkFormCell::Kind::Email ? QStringLiteral("mailto:")
                                                    : QStringLiteral("tel:");
}
} // namespace

FormCell::Options ContactLinkFormCell::cellOptions(Kind kind, const LinkOptions &l,
                                                   const std::shared_ptr<Current> &current) {
    Options o;
    o.name = l.name;
    o.formKey = l.formKey;
    o.cellDecoration = l.cellDecoration;
    o.label = l.label;
    o.errorText = l.errorText;
    o.readOnly = l.readOnly;
    o.readOnlyPopupMenuItems = l.readOnlyPopupMenuItems;
    o.optional = true;
    if (l.readOnly) {
        o.getValue = [l]() -> std::optional<QString> { return l.initialValue; };
        o.fieldBuilder = [kind, l](FormCell *cell) -> QWidget * {
            const AppLocalizations &messages = controlCatalogue(cell);
            const QString address = schemeOf(kind) + l.initialValue.value_or(QString());
            auto *link = new HyperLink(l.initialValue.value_or(QString()),
                                       kind == Kind::Email ? messages.openEmailTooltip()
                                                           : messages.openPhoneTooltip(),
                                       TextStyles::textFieldStyle(true));
            link->setObjectName(QStringLiteral("link"));
            QObject::connect(link, &HyperLink::clicked, link,
                             [address] { LinkLauncher::open(address); });
            return link;
        };
        return o;
    }
    o.fieldBuilder = [kind, l, current](FormCell *cell) -> QWidget * {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kind == Kind::Phone ? 4 : 0);
        auto *self = static_cast<ContactLinkFormCell *>(cell);
        auto *types = new TypeParamDropDown(
            l.types, current->type, [self, current](const TypeParameter &type) {
                current->type = type;
                if (self->_linkOptions.onChanged)
                    self->_linkOptions.onChanged(current->value, current->type);
            });
        layout->addWidget(types);
        SingleLineField::Options f;
        f.name = l.name;
        f.formKey = l.formKey;
        f.initialValue = l.initialValue;
        f.onSubmitted = l.onSubmitted;
        f.monospace = true;
        f.key = l.name + QStringLiteral("-input");
        f.onChanged = [self, current](const QString &text) {
            current->value = text;
            if (self->_linkOptions.onChanged)
                self->_linkOptions.onChanged(current->value, current->type);
        };
        SingleLineField *field = nullptr;
        if (kind == Kind::Email) {
            field = new EmailField(std::move(f));
            field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        } else {
            field = new PhoneField(std::move(f));
            field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        }
        layout->addWidget(field, 1);
        row->setFocusProxy(field);
        return row;
    };
    return o;
}

ContactLinkFormCell::ContactLinkFormCell(Kind kind, LinkOptions options, QWidget *parent)
    : ContactLinkFormCell(
          kind, options,
          std::make_shared<Current>(
              Current{options.initialValue.value_or(QString()),
                      options.type ? *options.type
                                   : (options.types.isEmpty() ? TypeParameter(TypeParameter_Home{})
                                                              : options.types.first())}),
          parent) {}

ContactLinkFormCell::ContactLinkFormCell(Kind kind, LinkOptions options,
                                         std::shared_ptr<Current> current, QWidget *parent)
    : FormCell(cellOptions(kind, options, current), parent), _kind(kind),
      _linkOptions(std::move(options)), _current(std::move(current)) {}

QString ContactLinkFormCell::linkAddress() const {
    return schemeOf(_kind) + _linkOptions.initialValue.value_or(QString());
}
