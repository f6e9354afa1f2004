#pragma once

#include <functional>
#include <memory>

class AccountUser;
class AppLocalizations;
class AppNavigator;
class BannerPresenter;
class Clock;
class DialogOpeners;
class FileDialogs;
class QString;
class QWidget;
class ToastPresenter;

// The signed-in account and the parts of the interface that the file and
// contact helpers drive. The user model fills it in; tests use fakes. The
// ports must outlive every operation started with the context; the account
// handle is shared so that a running operation keeps it valid.
struct AccountContext {
    std::shared_ptr<AccountUser> account;
    DialogOpeners &dialogs;
    FileDialogs &fileDialogs;
    ToastPresenter &toast;
    BannerPresenter &banner;
    AppNavigator &navigator;
    const Clock &clock;
    // The catalogue of the interface language at the moment of asking.
    std::function<const AppLocalizations &()> texts;
    // Refreshes the account's document counts; started, not awaited.
    std::function<void()> loadDocumentCount;
    // Loads the list the location shows again, when it is open, for secrets
    // the core library wrote at once (an import); started, not awaited.
    std::function<void(const QString &location)> reloadList;
    // The window that the file dialogs belong to.
    QWidget *parent = nullptr;
};
