/*
 * Appends to the layout in list order, with a rule before each widget but the first: three widgets
 * give two rules, and one gives none.
 */
#include "controls/DividerBetweenExtension.h"

#include "controls/HorizontalRule.h"

#include <QBoxLayout>

void DividerBetweenExtension::withDividerBetween(QBoxLayout *layout,
                                                 const QList<QWidget *> &widgets,
                                                 std::optional<QColor> color) {
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (i > 0)
            layout->addWidget(new HorizontalRule(0, color));
        layout->addWidget(widgets[i]);
    }
}
