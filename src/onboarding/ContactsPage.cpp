/*
 * Offers a vCard import during account setup and moves on once it has succeeded. The button starts
 * importContacts as a detached task, which gathers the account handle, the dialogs, the toast and
 * the banner into an AccountContext and runs importVcard with it. The person can leave or sign out
 * while that runs, so page and user are held in guarded pointers and tested afterwards.
 * PageScrollLayout is handed the same _onNext that a completed import calls.
 */
#include "onboarding/ContactsPage.h"

#include "controls/AppBanner.h"
#include "controls/AppToastPresenter.h"
#include "controls/ControlCatalogue.h"
#include "controls/Toast.h"
#include "dialogs/AppDialogOpeners.h"
#include "helpers/AccountContext.h"
#include "helpers/QtFileDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/Clock.h"
#include "model/ContactsTransfer.h"
#include "model/Detached.h"
#include "model/ports/AppNavigator.h"
#include "model/user/User.h"
#include "onboarding/PageBanner.h"
#include "onboarding/PageScrollLayout.h"
#include "onboarding/SetupHeadline.h"

#include <QPushButton>
#include <QVBoxLayout>

ContactsPage::ContactsPage(User &user, Summary contacts, FileDialogs *fileDialogs,
                           std::function<void()> onNext, QWidget *parent)
    : QWidget(parent), _user(&user), _contacts(std::move(contacts)), _fileDialogs(fileDialogs),
      _onNext(std::move(onNext)) {
    setObjectName(QStringLiteral("account-setup:contacts"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    column->addWidget(new SetupHeadline(texts.setupImportContacts(), content));
    auto *import = new QPushButton(texts.importVcard(), content);
    import->setObjectName(QStringLiteral("account-setup:import-vcard"));
    connect(import, &QPushButton::clicked, this,
            [this] { detached(importContacts(), QStringLiteral("setup vcard import")); });
    column->addWidget(import, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScrollLayout(_onNext, content, nullptr, this));
}

QCoro::Task<void> ContactsPage::importContacts() {
    if (!_user)
        co_return;
    // The context is given these objects for an import that can stay suspended for long, even
    // after the page is gone; being static, they outlive it. platformFiles serves only when the
    // page was built without file dialogs of its own.
    static AppDialogOpeners dialogs;
    static AppToastPresenter toast;
    static QtFileDialogs platformFiles;
    QPointer<ContactsPage> self(this);
    QPointer<User> user = _user;
    // Failures show over the setup, where the person is.
    PageBanner banner(this);
    AccountContext context{user->accountHandle(),
                           dialogs,
                           _fileDialogs ? *_fileDialogs : platformFiles,
                           toast,
                           banner,
                           AppNavigator::current(),
                           Clock::system(),
                           []() -> const AppLocalizations & { return AppLocalizations::current(); },
                           {},
                           {},
                           window()};
    std::optional<bool> imported;
    std::exception_ptr failure;
    // A failure that importVcard does not show itself goes to the banner.
    try {
        // The context lives in this coroutine's frame and so stays valid until importVcard has
        // finished.
        QCoro::Task<std::optional<bool>> running = importVcard(context, _contacts, false);
        imported = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppBanner::showErrorMessage(failure, self);
        co_return;
    }
    // Only a result of true with the page still there goes further. An empty result and false both
    // leave the page as it is, and the optional has to be tested before its value is read.
    if (!imported || !*imported || !self)
        co_return;
    // The user can be gone while the page is still there, hence the separate test. The counts load
    // on their own, and the toast does not wait for them.
    if (user)
        detached(user->loadDocumentCount(), QStringLiteral("document counts after vcard import"));
    Toast::showSuccessMessage(controlCatalogue(self).vcardImportComplete(), self);
    // This comes last because moving on may take the page down, and nothing after it touches self.
    if (self->_onNext)
        self->_onNext();
}
