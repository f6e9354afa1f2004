#pragma once

#include <QList>

class QBoxLayout;
class QWidget;

// Fills a layout with widgets and a fixed gap between neighbours, none at the ends.
class ListSpaceBetweenExtension {
public:
    static void withSpaceBetween(QBoxLayout *layout, const QList<QWidget *> &widgets, int gap);
};
