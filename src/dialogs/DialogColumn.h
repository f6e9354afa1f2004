#pragma once

class QWidget;

// The scrollable body most dialogs share: a column in a box between
// minWidth and maxWidth wide, as tall as it needs up to the window.
class DialogColumn {
public:
    static QWidget *scrolled(QWidget *column, int minWidth, int maxWidth);
};
