#pragma once

#include "controls/PopupMenuCallback.h"
#include "forms/CellDecoration.h"
#include "forms/FormField.h"

#include <QWidget>

#include <functional>
#include <optional>

class FormKey;

// A member of a contact group: a reference to a contact ("urn:tvm:member:"
// and its id) shows that contact, any other value is edited as text.
class ContactFormCell : public QWidget {
    Q_OBJECT
public:
    // Builds the view of a referenced contact; vault browsing installs it.
    using MemberViewFactory = std::function<QWidget *(QWidget *context, const QString &memberUrn,
                                                      std::function<void()> onTap)>;

    struct Options {
        QString name;
        FormKey *formKey = nullptr;
        bool readOnly = false;
        std::optional<QString> value;
        CellDecoration cellDecoration;
        std::optional<QString> errorText;
        std::function<void(const QString &)> onSubmitted;
        std::function<void(const QString &)> onChanged;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        std::function<void()> onTap;
    };

    explicit ContactFormCell(Options options, QWidget *parent = nullptr);

    static bool isMemberReference(const std::optional<QString> &value);
    static void setMemberViewFactory(MemberViewFactory factory);

    QWidget *content() const { return _content; }

private:
    QWidget *_content;
};
