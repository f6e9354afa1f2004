/*
 * Wraps a page's content in a 16-pixel inset and hands it, with a title label and the back
 * handler, to a HomeLayout that fills the page.
 */
#include "onboarding/HomeAppBarPage.h"

#include "router/HomeLayout.h"

#include <QLabel>
#include <QVBoxLayout>

HomeAppBarPage::HomeAppBarPage(const QString &title, QWidget *content, std::function<void()> onBack,
                               QWidget *parent)
    : QWidget(parent) {
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("page:title"));
    // Keeps a title that contains markup characters from being read as rich text.
    heading->setTextFormat(Qt::PlainText);

    auto *inset = new QWidget;
    auto *padding = new QVBoxLayout(inset);
    padding->setContentsMargins(16, 16, 16, 16);
    // Adding the content makes the inset its parent, so the caller no longer owns it.
    padding->addWidget(content);

    HomeLayout::Options options;
    options.title = heading;
    options.showAppBar = true;
    options.gradientBackground = true;
    options.showBack = true;
    options.onBack = std::move(onBack);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HomeLayout(inset, std::move(options), this));
}
