/*
 * Stacks the logo above the given content in a column of limited width and, on request, lays the
 * software update button over it. The button needs an AppModel found from the parent; without one,
 * softwareUpdate() returns null.
 */
#include "onboarding/LogoLayout.h"

#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/BuildNumber.h"
#include "onboarding/HomeSoftwareUpdate.h"
#include "onboarding/LogoImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

LogoLayout::LogoLayout(QWidget *child, bool compact, bool showSoftwareUpdate, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("logo-layout"));
    auto *column = new QWidget(this);
    column->setMaximumWidth(maxWidth);
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    _logo = new LogoImage(compact, column);
    rows->addWidget(_logo, 0, Qt::AlignHCenter);
    rows->addWidget(child);
    rows->addStretch(1);

    // Stretched to 480 where the room allows, centred.
    auto *row = new QWidget(this);
    auto *centred = new QHBoxLayout(row);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    // With stretches of 1, 100 and 1 a narrow window goes almost wholly to the column. In one 1000
    // wide the column stops at its maximum of 480 and each side gets 260.
    centred->addWidget(column, 100);
    centred->addStretch(1);

    // Both widgets go into cell 0, 0 and so overlap. The update button is created after the row,
    // which puts it on top.
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(row, 0, 0);
    AppModel *model = showSoftwareUpdate ? AppModelScope::of(parent) : nullptr;
    if (model) {
        QString build;
        try {
            // If this throws, build stays empty and is passed on like that.
            build = model->buildNumber().current();
        } catch (const std::exception &) {
            // No package information: nothing to compare with, so no button.
        }
        _update = new HomeSoftwareUpdate(model->softwareUpdate(), build, this);
        // Over the column, centred.
        stack->addWidget(_update, 0, 0, Qt::AlignCenter);
    }
}
