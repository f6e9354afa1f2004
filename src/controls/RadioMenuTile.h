#pragma once

#include "controls/RadioMenuItem.h"

#include <QWidget>

#include <functional>

class QLabel;
class GlyphIcon;

// One dense row of a RadioMenu: leading icon, title and a radio mark that
// takes no input of its own; the whole row is the target.
class RadioMenuTile : public QWidget {
    Q_OBJECT
public:
    RadioMenuTile(const RadioMenuItem &item, int borderRadius, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    bool isHovered() const { return _hovered; }
    // The colour of title, icon and mark while selected.
    static QColor selectedContentColor();

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void restyle();

    int _borderRadius;
    bool _selected = false;
    bool _hovered = false;
    GlyphIcon *_leading = nullptr;
    QLabel *_title;
};
