/*
 * Adds widgets to a box layout in list order, putting the gap before each one but the first, so
 * three widgets get two gaps.
 */
#include "controls/ListSpaceBetweenExtension.h"

#include <QBoxLayout>

void ListSpaceBetweenExtension::withSpaceBetween(QBoxLayout *layout,
                                                 const QList<QWidget *> &widgets, int gap) {
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (i > 0)
            layout->addSpacing(gap);
        layout->addWidget(widgets[i]);
    }
}
