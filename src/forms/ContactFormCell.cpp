#include "forms/ContactFormCell.h"

#include "colors/TextStyles.h"
#include "forms/FormCell.h"
#include "forms/TextFormCell.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString memberPrefix = QStringLiteral("urn:tvm:member:");

ContactFormCell::MemberViewFactory &memberViewFactory() {
    static ContactFormCell::MemberViewFactory factory;
    return factory;
}
} // namespace

bool ContactFormCell::isMemberReference(const std::optional<QString> &value) {
    return value && value->startsWith(memberPrefix);
}

void ContactFormCell::setMemberViewFactory(MemberViewFactory factory) {
    memberViewFactory() = std::move(factory);
}

ContactFormCell::ContactFormCell(Options options, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (isMemberReference(options.value)) {
        // A member registers no field: the reference is kept by the list it belongs to.
        FormCell::Options o;
        o.name = options.name;
        o.formKey = options.formKey;
        o.cellDecoration = options.cellDecoration;
        o.readOnly = true;
        o.hideCopyButton = true;
        o.contentPadding = QMargins(0, 8, 12, 8);
        o.key = options.name + QStringLiteral("-cell");
        const QString urn = *options.value;
        const std::function<void()> onTap = options.onTap;
        o.fieldBuilder = [urn, onTap](FormCell *cell) -> QWidget * {
            if (memberViewFactory())
                return memberViewFactory()(cell, urn, onTap);
            // Until the contact view is installed the reference shows as it is stored.
            auto *label = new QLabel(urn);
            label->setObjectName(QStringLiteral("member-reference"));
            label->setTextFormat(Qt::PlainText);
            label->setFont(TextStyles::textFieldStyle(true));
            return label;
        };
        _content = new FormCell(std::move(o));
    } else {
        TextFormCell::TextOptions t;
        t.name = options.name;
        t.formKey = options.formKey;
        t.cellDecoration = options.cellDecoration;
        t.errorText = options.errorText;
        t.optional = true;
        t.readOnly = options.readOnly;
        t.initialValue = options.value;
        t.onSubmitted = options.onSubmitted;
        t.onChanged = options.onChanged;
        t.readOnlyPopupMenuItems = options.readOnlyPopupMenuItems;
        t.fieldKey = options.name + QStringLiteral("-input");
        _content = new TextFormCell(std::move(t));
    }
    layout->addWidget(_content);
    setFocusProxy(_content);
}
