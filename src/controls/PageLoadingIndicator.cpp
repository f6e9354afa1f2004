/*
 * Centres a spinner at its own size between equal margins, so that extra space goes around it, not
 * into it.
 */
#include "controls/PageLoadingIndicator.h"

#include "controls/LoadingIndicator.h"

#include <QVBoxLayout>

PageLoadingIndicator::PageLoadingIndicator(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("page-loading"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new LoadingIndicator(std::nullopt, this), 0, Qt::AlignCenter);
}
