#pragma once

#include <QColor>
#include <QList>

#include <optional>

class QBoxLayout;
class QWidget;

// Fills a layout with widgets and a rule (margin 0) between neighbours.
class DividerBetweenExtension {
public:
    static void withDividerBetween(QBoxLayout *layout, const QList<QWidget *> &widgets,
                                   std::optional<QColor> color = {});
};
