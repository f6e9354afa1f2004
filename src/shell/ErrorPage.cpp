/*
 * Wraps a body in a centred, width-limited column, then in padding and a dashboard that carries
 * the title. errorPage() first builds that body, a warning alert inside an ErrorBody.
 */
#include "shell/ErrorPage.h"

#include "controls/Alert.h"
#include "controls/PagePadding.h"
#include "icons/AppBarText.h"
#include "shell/DashboardLayout.h"
#include "shell/ErrorBody.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ErrorPage::ErrorPage(QWidget *body, const QString &title, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("error-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titleText = new AppBarText(title);
    titleText->setObjectName(QStringLiteral("error-page:title"));

    auto *column = new QWidget;
    auto *row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    body->setMaximumWidth(maxBodyWidth);
    row->addStretch(1);
    // The body takes nearly all the width until it meets its maximum; past that the side stretches
    // share the rest. A row 1000 wide leaves 260 on each side.
    row->addWidget(body, 100);
    row->addStretch(1);
    DashboardLayout::Options options;
    options.title = titleText;
    layout->addWidget(new DashboardLayout(new PagePadding(column), options, this));
}

QWidget *errorPage(const QString &title, const QString &detail, QWidget *parent) {
    auto *alert = new Alert(detail, AlertKind::warn);
    alert->setObjectName(QStringLiteral("error-page:detail"));
    return new ErrorPage(new ErrorBody({alert}, parent), title, parent);
}
