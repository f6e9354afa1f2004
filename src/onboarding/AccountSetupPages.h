#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AppModel;
class FileDialogs;
class QPropertyAnimation;
class QStackedWidget;
class User;

// The first-run setup of the signed-in account, one page at a time across
// the full width: the theme, an import of passwords, an import of contacts
// (only when the account has a contacts folder) and what is still to come,
// whose Finish runs onFinish. Next slides to the following page over 300 ms,
// at once while animations are off.
class AccountSetupPages : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMilliseconds = 300;

    AccountSetupPages(AppModel &model, User &user, std::function<void()> onFinish,
                      FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);

    int pageCount() const;
    int currentPage() const;
    QWidget *page(int index) const;

public slots:
    void nextPage();

private:
    QStackedWidget *_stack;
    QPointer<QPropertyAnimation> _slide;
};
