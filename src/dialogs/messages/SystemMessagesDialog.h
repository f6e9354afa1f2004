#pragma once

#include <QWidget>

class SystemMessagesPanel;
class User;

// The full-screen list of the account's system messages, titled "Messages",
// with the Clear or Close action in its app bar.
class SystemMessagesDialog : public QWidget {
    Q_OBJECT
public:
    explicit SystemMessagesDialog(User &user, QWidget *parent = nullptr);

    SystemMessagesPanel *panel() const { return _panel; }

private:
    SystemMessagesPanel *_panel;
};
