#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

// The frame of a first-run setup page: the content, inset and centred,
// scrolling above a row that holds, at its end, the page's own button or
// "Next" (key "account-setup-next"), which runs onNext.
class PageScrollLayout : public QWidget {
    Q_OBJECT
public:
    PageScrollLayout(std::function<void()> onNext, QWidget *content,
                     QAbstractButton *button = nullptr, QWidget *parent = nullptr);
};
