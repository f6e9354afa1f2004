#pragma once

#include "controls/CustomRoundedRectangleBorder.h"
#include "forms/CellDecoration.h"

#include <QMargins>
#include <QWidget>

#include <optional>

// The frame of a form cell: 2-pixel sides drawn with the per-side border so
// that stacked cells share one line, rounded only at a group's ends, the
// whole frame in the focus colour while the cell has the focus.
class FormCellDecoration : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal sideWidth = 2;
    static constexpr QRgb focusedColor = 0xFF1056CF;

    FormCellDecoration(CellDecoration decoration, std::optional<QMargins> padding,
                       std::optional<QColor> color, QWidget *parent = nullptr);

    void setFocused(bool focused);
    bool isFocused() const { return _focused; }
    const CellDecoration &decoration() const { return _decoration; }
    // The border as it is drawn now.
    CustomRoundedRectangleBorder border() const;
    // The layout that holds the cell's content, inside the padding.
    QLayout *contentLayout() const { return layout(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CellDecoration _decoration;
    std::optional<QColor> _color;
    bool _focused = false;
};
