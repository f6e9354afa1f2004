#pragma once

#include "forms/FormCell.h"
#include "forms/MultilineTextField.h"

// Notes, certificates and comments: a multi-line field in a cell. Viewed
// obscured, its menu starts with "Show value" / "Hide value"; the copy
// button copies the real text also while it is hidden.
class MultiLineFormCell : public FormCell {
    Q_OBJECT
public:
    static constexpr int lineBreakGap = 8;

    struct MultiLineOptions {
        QString name;
        FormKey *formKey = nullptr;
        QString fieldKey;
        CellDecoration cellDecoration;
        std::optional<QString> label;
        std::optional<QString> errorText;
        bool optional = false;
        bool hideCopyButton = false;
        bool readOnly = false;
        bool autofocus = false;
        std::optional<QString> initialValue;
        FormField::Validator validator;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        std::function<void(const QString &)> onChanged;
        // Start hidden.
        bool obscureText = false;
        // Offer the show and hide entry.
        bool viewable = false;
        TrailingBuilder trailingBuilder;
    };

    explicit MultiLineFormCell(MultiLineOptions options, QWidget *parent = nullptr);

    MultilineTextField *textField() const { return _text; }
    bool isObscured() const;
    // The gap below the field now: 8 while the text holds a line break.
    int gapBelowField() const;

private:
    MultilineTextField *_text = nullptr;
};
