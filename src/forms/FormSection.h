#pragma once

#include "forms/CellDecoration.h"
#include "forms/FormCell.h"

#include <QWidget>

#include <functional>
#include <optional>

class FormKey;
class TitleFormCell;

// A titled group of cells: a title cell, when shown, over the content.
class FormSection : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        // The section takes ownership.
        QWidget *child = nullptr;
        FormKey *formKey = nullptr;
        bool showTitle = true;
        FormCell::TrailingBuilder trailing;
        // A group's first cell with its frame when absent.
        std::optional<CellDecoration> cellDecoration;
        std::function<void()> onTap;
    };

    explicit FormSection(Options options, QWidget *parent = nullptr);

    TitleFormCell *titleCell() const { return _title; }
    QWidget *child() const { return _child; }

private:
    TitleFormCell *_title = nullptr;
    QWidget *_child;
};
