#pragma once

#include <QProxyStyle>

// Fusion, with the focus shown as a ring and never as a fill. The ring
// that follows the keyboard focus already goes round every control but the
// item views (a button standing on a view's rows included), so the style's
// own focus frame (a tinted box behind a button's label) is left out there;
// a link in a label and a row of an item view, which that ring does not
// mark, get an outline in the ring's colour.
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    FocusFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
