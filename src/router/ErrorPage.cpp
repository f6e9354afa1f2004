/*
 * Shows an error as a page: an app bar with the title, and below it a centred body that scrolls.
 * errorPage() is the short way in, wrapping a plain detail text in a warning alert before it
 * builds the page.
 */
#include "router/ErrorPage.h"

#include "controls/Alert.h"
#include "controls/PagePadding.h"
#include "icons/AppBarText.h"
#include "router/ErrorBody.h"
#include "router/PageAppBar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

ErrorPage::ErrorPage(QWidget *body, const QString &title, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("error-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleText = new AppBarText(title);
    titleText->setObjectName(QStringLiteral("error-page:title"));
    layout->addWidget(buildPageAppBar(titleText, false, {}, this));

    auto *column = new QWidget;
    auto *row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    body->setMaximumWidth(maxBodyWidth);
    row->addStretch(1);
    // The 1:100:1 stretches give a narrow page almost wholly to the body; once the body reaches
    // maxBodyWidth, the two sides share what is left and centre it.
    row->addWidget(body, 100);
    row->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new PagePadding(column));
    // Only the body is inside the scroll area, so the app bar stays in place.
    layout->addWidget(scroll, 1);
}

QWidget *errorPage(const QString &title, const QString &detail, QWidget *parent) {
    auto *alert = new Alert(detail, AlertKind::warn);
    alert->setObjectName(QStringLiteral("error-page:detail"));
    return new ErrorPage(new ErrorBody({alert}, parent), title, parent);
}
