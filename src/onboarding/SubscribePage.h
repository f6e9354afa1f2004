#pragma once

#include <QWidget>

#include <functional>

// The last setup page: features still to come, a "Coming soon" button that
// never reacts, and Finish (key "account-setup-finish"), which runs onFinish.
class SubscribePage : public QWidget {
    Q_OBJECT
public:
    SubscribePage(std::function<void()> onFinish, QWidget *parent = nullptr);
};
