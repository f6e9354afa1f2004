/*
 * Builds a form cell whose field is just a label, fixed as read-only and left out of the tab order
 * whatever the caller passes.
 */
#include "forms/TitleFormCell.h"

#include "controls/StartAlignment.h"

#include <QLabel>

namespace {
FormCell::Options titleOptions(const TitleFormCell::TitleOptions &t) {
    FormCell::Options o;
    o.name = t.name;
    o.formKey = t.formKey;
    o.cellDecoration = t.cellDecoration;
    o.trailingBuilder = t.trailingBuilder;
    o.onTap = t.onTap;
    o.contentPadding = t.contentPadding;
    o.readOnly = true;
    o.skipTraversal = true;
    const QString title = t.title;
    o.fieldBuilder = [title](FormCell *) -> QWidget * {
        auto *label = new QLabel(title);
        label->setObjectName(QStringLiteral("title"));
        // Plain text keeps a title such as "<b>" visible as typed; a label would otherwise detect
        // and render markup.
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setFocusPolicy(Qt::NoFocus);
        StartAlignment::apply(label);
        return label;
    };
    return o;
}
} // namespace

TitleFormCell::TitleFormCell(TitleOptions options, QWidget *parent)
    : FormCell(titleOptions(options), parent) {
    // The label refuses focus in its builder; the cell has to refuse it as well, or a click could
    // still focus the frame around it.
    setFocusPolicy(Qt::NoFocus);
}
