#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class AccountSetupPages;
class AppModel;
class FileDialogs;
class User;

// The first-run setup of the signed-in account, full screen, titled "Setup"
// with no back button: it is left only through the Finish of its last page.
class AccountSetupDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t setupGlyph = 0xE8B8;

    AccountSetupDialog(AppModel &model, User &user, FileDialogs *fileDialogs = nullptr,
                       QWidget *parent = nullptr);

    AccountSetupPages *pages() const { return _pages; }

private:
    AccountSetupPages *_pages;
};

// Shows the setup over the signed-in pages and answers when it is closed;
// guarded, so it shows nothing once signed out. fileDialogs: the platform's
// when none is given.
QCoro::Task<void> openAccountSetupDialog(FileDialogs *fileDialogs = nullptr);
