#include "settings/SettingsPage.h"

#include "controls/PagePadding.h"

#include <QVBoxLayout>

QVBoxLayout *SettingsPage::column(QWidget *page) {
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    layout->addStretch(1);
    return column;
}

void SettingsPage::replace(QVBoxLayout *column, QWidget *&current, QWidget *next) {
    if (current) {
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    }
    current = next;
    column->addWidget(current);
}
