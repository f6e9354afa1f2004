#pragma once

#include "ffi/api/types/SysMessage.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class ElidedLabel;
class FilledCircle;
class SlideReveal;
class SysMessageIcon;
class SystemMessageContent;
class User;

// One system message: level icon, title, subtitle and an unread dot; a tap
// opens the body (marking the message read the first time) or closes it.
// The expanded and read flags live as long as the row.
class SystemMessage : public QWidget {
    Q_OBJECT
public:
    SystemMessage(User &user, QString key, SysMessage message, QWidget *parent = nullptr);

    const QString &key() const { return _key; }
    bool isExpanded() const { return _expanded; }
    bool isRead() const { return _read; }
    // The message as last loaded; the flags stay as they are.
    void setMessage(const SysMessage &message);

    // What a tap on the tile does.
    QCoro::Task<void> tap();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QPointer<User> _user;
    QString _key;
    SysMessage _message;
    bool _expanded = false;
    bool _read = false;
    bool _marking = false;
    QWidget *_tile;
    SysMessageIcon *_icon;
    ElidedLabel *_title;
    ElidedLabel *_subtitle;
    FilledCircle *_dot;
    SystemMessageContent *_content;
    SlideReveal *_reveal;
};
