#pragma once

#include <QWidget>

#include <functional>

// A signed-out page with an app bar: the title, the back button running
// onBack (the router's pop when empty) and the content with the page inset
// over the home background.
class HomeAppBarPage : public QWidget {
    Q_OBJECT
public:
    HomeAppBarPage(const QString &title, QWidget *content, std::function<void()> onBack,
                   QWidget *parent = nullptr);
};
