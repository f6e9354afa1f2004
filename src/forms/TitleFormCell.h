#pragma once

#include "forms/FormCell.h"

// A section title shown as a read-only cell; Tab passes over it.
class TitleFormCell : public FormCell {
    Q_OBJECT
public:
    struct TitleOptions {
        QString name;
        FormKey *formKey = nullptr;
        CellDecoration cellDecoration;
        TrailingBuilder trailingBuilder;
        std::function<void()> onTap;
        QString title;
        std::optional<QMargins> contentPadding;
    };

    explicit TitleFormCell(TitleOptions options, QWidget *parent = nullptr);
};
