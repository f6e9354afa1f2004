/*
 * Gives the tests one fixture that builds a user with its services, plus helpers that make
 * folders, documents and remote results. Ids are derived from names, so a test can build the same
 * document again and compare ids. The user gets the addresses of the fixture's members and calls
 * the account fake, whose recorded calls viewsOf and archiveOf read back by position. Routes have
 * to be taught before a test looks a location up.
 */
#pragma once

// A signed-in user over the recording account fake, with in-memory
// preferences, its own list registry, an English message builder and a
// router that knows only the locations the test teaches it.

#include "FakePreferenceStore.h"
#include "ModelTestSupport.h"

#include "fakes/FakeAccountUser.h"
#include "fakes/FakeAnimatedListState.h"
#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeClock.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AutoLock.h"
#include "model/ListKeyRegistry.h"
#include "model/MessageBuilder.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/ListRouteNames.h"
#include "model/user/User.h"

#include <QStringList>
#include <QUuid>

#include <memory>

namespace usertest {

// A version 5 UUID is a hash of namespace and name, so a name gives the same id on each run.
// Callers put "folder:" or "secret:" in front, which keeps a folder and a secret both called
// "Work" apart.
inline QUuid idOf(const QString &name) {
    return QUuid::createUuidV5(QUuid(), name.toUtf8());
}

inline Summary folder(const QString &name, uint64_t flags = 0) {
    Summary summary;
    summary.id = idOf(QStringLiteral("folder:") + name);
    summary.name = name;
    summary.flags = flags;
    return summary;
}

inline const Summary defaultFolder = folder(QStringLiteral("Default"), 1);
inline const Summary archiveFolder = folder(QStringLiteral("Archive"), 4);
inline const Summary authenticatorFolder = folder(QStringLiteral("Authenticator"), 8);
inline const Summary contactsFolder = folder(QStringLiteral("Contacts"), 16);
inline const Summary workFolder = folder(QStringLiteral("Work"));

// A document whose secret id follows from its label.
inline Document doc(const QString &label, const Summary &in = defaultFolder,
                    SecretType kind = SecretType::note, bool favorite = false,
                    std::vector<QString> tags = {}) {
    Document document;
    document.folderId = in.id;
    // Only the label enters the id: doc("Zulu") and doc("Zulu", archiveFolder) are one secret in
    // two folders. To rename a secret, change the label on the finished document, since another
    // label passed here makes another secret.
    document.secretId = idOf(QStringLiteral("secret:") + label);
    document.meta.kind = kind;
    document.meta.label = label;
    document.meta.favorite = favorite;
    document.meta.tags = std::move(tags);
    return document;
}

inline QStringList labelsOf(const QList<MemoryDocumentPtr> &rows) {
    QStringList labels;
    for (const MemoryDocumentPtr &row : rows)
        labels << row->document().meta.label;
    return labels;
}

inline RemoteResult okResult(const QString &url, std::optional<MergeOutcome> outcome = {}) {
    return RemoteResult{Origin{url, url}, RemoteResultValue(RemoteResultValue_Ok{outcome})};
}

inline RemoteResult errResult(const QString &url, const QString &error) {
    return RemoteResult{Origin{url, url}, RemoteResultValue(RemoteResultValue_Err{error})};
}

// Members are built from top to bottom, each from those above it, so their order matters.
struct UserFixture {
    FakePreferenceStore store;
    AccountPreferences accountPreferences{store};
    AutoLock autoLock{accountPreferences};
    UserPreferences preferences{accountPreferences, autoLock};
    ListKeyRegistry lists;
    FakeClock clock;
    std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(QStringLiteral("en"));
    // Captures this, as the warning log does, so a fixture must stay at one address.
    MessageBuilder messageBuilder{clock, [this]() -> const AppLocalizations & { return *english; }};
    FakeAppNavigator navigator;
    QStringList warnings;
    std::shared_ptr<FakeAccountUser> account = std::make_shared<FakeAccountUser>();
    // Declared last and so destroyed first, while the services it points to still exist.
    std::unique_ptr<User> owned;

    static AccountInfo accountInfo() {
        return AccountInfo{QStringLiteral("0xa11ce"), QStringLiteral("Alice")};
    }
    static QList<Summary> standardFolders() {
        return {defaultFolder, archiveFolder, authenticatorFolder, contactsFolder, workFolder};
    }

    UserServices services() {
        UserServices built;
        built.preferences = &preferences;
        built.lists = &lists;
        built.messageBuilder = &messageBuilder;
        built.navigator = &navigator;
        built.warningLog = [this](const QString &line) { warnings << line; };
        built.transferDoneDelay = std::chrono::milliseconds(20);
        return built;
    }

    // Each call makes a separate user over the same account, list registry and preferences. It
    // must not outlive the fixture.
    std::unique_ptr<User> make(QList<Summary> folders = standardFolders()) {
        return std::make_unique<User>(account, TrustedDevice{},
                                      std::make_unique<UserFolders>(std::move(folders)),
                                      std::make_unique<UserName>(accountInfo()), services());
    }

    // The fixture's own user, made on first use.
    User &user() {
        // A test that wants other folders has to fill owned before the first call here.
        if (!owned)
            owned = make();
        return *owned;
    }

    // Teaches the router a list location: the route name and its one
    // parameter, if any.
    void route(const QString &location, const QString &name, const QString &parameter = {},
               const QString &value = {}) {
        RouteMatch match;
        match.name = name;
        match.uri = QUrl(location);
        if (!parameter.isEmpty())
            match.parameters.insert(parameter, value);
        navigator.routes.insert(location, match);
    }

    // The views and archive filter of the n-th loadDocuments call.
    std::vector<DocumentView> viewsOf(size_t call) const {
        // Counts from 0 over the loads of whole lists and the fetches of single secrets alike:
        // after one list load, the fetch for a created secret is call 1.
        return account->callsTo(QStringLiteral("loadDocuments"))
            .at(call)
            .argument<std::vector<DocumentView>>(0);
    }
    // An empty result means that the call carried no archive filter.
    std::optional<ArchiveFilter> archiveOf(size_t call) const {
        return account->callsTo(QStringLiteral("loadDocuments"))
            .at(call)
            .argument<std::optional<ArchiveFilter>>(1);
    }
};

} // namespace usertest
