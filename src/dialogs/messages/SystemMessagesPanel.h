#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class BannerPresenter;
class QLabel;
class QPushButton;
class SystemMessages;
class User;

// What the messages dialog holds: the account's system messages, scrollable
// (a line saying there are none while the list is empty), and its one action, which follows the
// message counts: "Clear" (deletes every message, then asks to close) while there is any, else
// "Close". A failed clear shows the error banner and leaves everything as it was.
class SystemMessagesPanel : public QWidget {
    Q_OBJECT
public:
    // Without a banner presenter, the application's error banner.
    SystemMessagesPanel(User &user, BannerPresenter *banner = nullptr, QWidget *parent = nullptr);
    ~SystemMessagesPanel() override;

    // The dialog's title text.
    QString title() const;
    // The action, for the dialog's app bar.
    QPushButton *action() const { return _action; }
    SystemMessages *messages() const { return _messages; }

signals:
    void closeRequested();

private:
    void refreshAction();
    QCoro::Task<void> act();

    QPointer<User> _user;
    BannerPresenter *_banner;
    std::unique_ptr<BannerPresenter> _ownBanner;
    QPushButton *_action;
    QLabel *_empty = nullptr;
    SystemMessages *_messages;
    bool _busy = false;
};
