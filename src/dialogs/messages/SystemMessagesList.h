#pragma once

#include "model/user/SystemMessagesNotifier.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class SystemMessage;
class User;

// One row per message in the list's order, each with a rule below it. A row
// whose key stays in the list is kept, flags and all.
class SystemMessagesList : public QWidget {
    Q_OBJECT
public:
    SystemMessagesList(User &user, const QList<SystemMessagesNotifier::Entry> &messages,
                       QWidget *parent = nullptr);

    void setMessages(const QList<SystemMessagesNotifier::Entry> &messages);
    const QList<SystemMessage *> &rows() const { return _rows; }

private:
    QPointer<User> _user;
    QVBoxLayout *_layout;
    QList<SystemMessage *> _rows;
    QList<QWidget *> _rules;
};
