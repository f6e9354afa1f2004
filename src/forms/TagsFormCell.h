#pragma once

#include "forms/FormCell.h"

#include <QStringList>

class TagEditor;

// The tags of a secret under the field name "tags": chips, and when editable
// a field that adds tags. The cell reports every new list; the form keeps it.
class TagsFormCell : public FormCell {
    Q_OBJECT
public:
    struct TagsOptions {
        QString name = QStringLiteral("tags");
        std::function<void(const QStringList &)> onChanged;
        FormKey *formKey = nullptr;
        QString fieldKey;
        CellDecoration cellDecoration;
        QStringList initialValue;
        std::optional<QString> label;
        std::optional<QString> errorText;
        bool readOnly = false;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        // The account's tag names; the signed-in user's when absent.
        std::optional<QStringList> suggestions;
        // Enter in the field while no suggestions show, after the typed
        // text became tags.
        std::function<void(const QString &)> onSubmitted;
    };

    explicit TagsFormCell(TagsOptions options, QWidget *parent = nullptr);

    TagEditor *editor() const;
};
