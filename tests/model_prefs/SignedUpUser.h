#pragma once

// The real core library over a fresh documents folder with one account
// signed up in it, and its user model, for the tests of pieces that ask the
// signed-in account without a window around them.

#include "Awaited.h"
#include "ModelTestSupport.h"
#include "fakes/FakeAppNavigator.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "model/user/User.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace tvmtest {

struct SignedUpUser {
    QTemporaryDir documents;
    std::shared_ptr<ApplicationImpl> application;
    std::shared_ptr<AccountUser> handle;
    FakeAppNavigator navigator;
    std::unique_ptr<User> user;

    // Loads the core library, boots it over the documents folder and signs
    // up an account of the given name, with the four special folders.
    void signUp(const QString &accountName) {
        if (!documents.isValid())
            throw std::runtime_error("no temporary documents folder");
        finish(awaited(CoreLib::init()));
        application = ApplicationImpl::create(documents.path());
        finish(awaited(application->bootup(QStringLiteral("{}"))));
        handle = AccountUserImpl::create();
        const SignInResponse response = finish(awaited(
            handle->signUp(accountName, QStringLiteral("correct horse battery"), false,
                           QStringLiteral("Documents"), QStringLiteral("Archive"),
                           QStringLiteral("Authenticator"), QStringLiteral("Contacts"))));
        UserServices services;
        services.navigator = &navigator;
        user = User::fromResponse(handle, response, services);
    }

    // Drops the user model and signs the account out; nothing to do when
    // signUp never got that far.
    void signOut() {
        user.reset();
        if (handle)
            finish(awaited(handle->signOut()));
        handle.reset();
    }
};

} // namespace tvmtest
