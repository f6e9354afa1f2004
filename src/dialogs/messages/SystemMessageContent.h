#pragma once

#include "ffi/api/types/SysMessage.h"

#include <QString>
#include <QWidget>

class QLabel;

// The body of an opened message: its content as plain text and the action
// its key carries, if any.
class SystemMessageContent : public QWidget {
    Q_OBJECT
public:
    SystemMessageContent(const QString &key, const SysMessage &message, QWidget *parent = nullptr);

    void setMessage(const SysMessage &message);

private:
    QLabel *_content;
};
