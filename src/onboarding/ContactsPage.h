#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class FileDialogs;
class User;

// The setup page for importing contacts into the account's contacts folder
// from a vCard file. A completed import reloads the counts, says so and
// moves on; a cancelled choice of file leaves the page as it is.
class ContactsPage : public QWidget {
    Q_OBJECT
public:
    ContactsPage(User &user, Summary contacts, FileDialogs *fileDialogs,
                 std::function<void()> onNext, QWidget *parent = nullptr);

private:
    QCoro::Task<void> importContacts();

    QPointer<User> _user;
    Summary _contacts;
    FileDialogs *_fileDialogs;
    std::function<void()> _onNext;
};
