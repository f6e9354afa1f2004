#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class FileDialogs;
class User;

// The second setup page: the apps whose exports can be imported and the
// Import button, which opens the import-secrets dialog. A new folder is
// announced by a toast whose Open action shows it; the page stays.
class ImportPage : public QWidget {
    Q_OBJECT
public:
    ImportPage(User &user, FileDialogs *fileDialogs, std::function<void()> onNext,
               QWidget *parent = nullptr);

private:
    QCoro::Task<void> importSecrets();

    QPointer<User> _user;
    FileDialogs *_fileDialogs;
};
