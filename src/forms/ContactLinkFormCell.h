#pragma once

#include "ffi/api/vcard/TypeParameter.h"
#include "forms/FormCell.h"

#include <memory>

// An e-mail address or telephone number with its vCard TYPE: edited as text
// beside a TYPE chooser, viewed as a link that opens the mail program or the
// telephone handler. EmailFormCell and PhoneFormCell are its two kinds.
class ContactLinkFormCell : public FormCell {
    Q_OBJECT
public:
    enum class Kind { Email, Phone };

    struct LinkOptions {
        QString name;
        FormKey *formKey = nullptr;
        CellDecoration cellDecoration;
        std::optional<QString> label;
        std::optional<QString> errorText;
        bool readOnly = false;
        std::optional<QString> initialValue;
        std::optional<TypeParameter> type;
        QList<TypeParameter> types{TypeParameter(TypeParameter_Home{})};
        std::function<void(const QString &)> onSubmitted;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        std::function<void(const QString &value, const TypeParameter &type)> onChanged;
    };

    struct Current {
        QString value;
        TypeParameter type;
    };

    ContactLinkFormCell(Kind kind, LinkOptions options, QWidget *parent = nullptr);

    const QString &value() const { return _current->value; }
    const TypeParameter &type() const { return _current->type; }
    // "mailto:" or "tel:" and the stored text.
    QString linkAddress() const;

private:
    ContactLinkFormCell(Kind kind, LinkOptions options, std::shared_ptr<Current> current,
                        QWidget *parent);
    static Options cellOptions(Kind kind, const LinkOptions &l,
                               const std::shared_ptr<Current> &current);

    Kind _kind;
    LinkOptions _linkOptions;
    std::shared_ptr<Current> _current;
};
