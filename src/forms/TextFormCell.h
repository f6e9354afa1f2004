/*
 * Declares a form cell whose options cover both the labelled frame and the single-line input in
 * it, and gives typed access to that input.
 */
#pragma once

#include "forms/FormCell.h"
#include "forms/SingleLineField.h"

// Any one-line text in a labelled cell; always monospaced.
class TextFormCell : public FormCell {
    Q_OBJECT
public:
    struct TextOptions {
        QString name;
        FormKey *formKey = nullptr;
        QString fieldKey;
        CellDecoration cellDecoration;
        std::optional<QString> label;
        std::optional<QString> errorText;
        std::optional<QString> hint;
        bool optional = false;
        bool readOnly = false;
        bool autofocus = false;
        std::optional<QString> initialValue;
        std::function<void(const QString &)> onSubmitted;
        FormField::Validator validator;
        std::function<void(const QString &)> onChanged;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        // A plain pointer handed on to the field; this class neither creates nor deletes the
        // validator.
        QValidator *inputFormatter = nullptr;
    };

    explicit TextFormCell(TextOptions options, QWidget *parent = nullptr);

    // The unchecked cast relies on the field builder in the source file returning a
    // SingleLineField; change both together.
    SingleLineField *lineField() const { return static_cast<SingleLineField *>(field()); }
};
