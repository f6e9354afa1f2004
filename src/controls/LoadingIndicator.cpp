/*
 * Puts a spinner and an optional text in a row without outer margins, as a block that does not
 * stretch with its surroundings.
 */
#include "controls/LoadingIndicator.h"

#include "controls/AppCircularProgress.h"

#include <QHBoxLayout>
#include <QLabel>

LoadingIndicator::LoadingIndicator(std::optional<QString> label, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("loading"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new AppCircularProgress(this));
    if (label) {
        auto *text = new QLabel(*label, this);
        text->setObjectName(QStringLiteral("loading:label"));
        // Characters that look like markup in the label are shown as they stand.
        text->setTextFormat(Qt::PlainText);
        row->addWidget(text);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
