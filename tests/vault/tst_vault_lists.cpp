// The secret list pages, their list control, the address book and the empty
// states, signed in to a real account of the core library in a temporary
// documents folder; failed loads go through the account fake.

#include "AppModelFixture.h"
#include "RoutedWindow.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/Messenger.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeFileDialogs.h"
#include "ffi/CoreLib.h"
#include "ffi/CoreLibError.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/vcard/Vcard.h"
#include "icons/AssetImage.h"
#include "icons/ContextMenuController.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/AutoLock.h"
#include "model/ListKeyRegistry.h"
#include "model/MemberUrn.h"
#include "model/MessageBuilder.h"
#include "model/SecretTypeConvert.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "secret_actions/ActionSupport.h"
#include "shell/RouterConfig.h"
#include "vault/contacts/ContactAvatar.h"
#include "vault/contacts/ContactAvatarStore.h"
#include "vault/contacts/ContactList.h"
#include "vault/contacts/ContactListDelegate.h"
#include "vault/contacts/ContactListItem.h"
#include "vault/contacts/ContactListModel.h"
#include "vault/contacts/ContactListView.h"
#include "vault/contacts/ContactLoader.h"
#include "vault/contacts/DocumentGroup.h"
#include "vault/contacts/GroupByFirstCharacter.h"
#include "vault/empty/EmptyLayout.h"
#include "vault/empty/EmptyStates.h"
#include "vault/lists/DocumentsList.h"
#include "vault/lists/DocumentsListItemDelegate.h"
#include "vault/lists/DocumentsListModel.h"
#include "vault/lists/ListRowTransitions.h"
#include "vault/lists/SecretDetail.h"
#include "vault/lists/SecretDetailLayout.h"
#include "vault/lists/SecretListPage.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "TestEntries.h"

namespace tst_vault_lists {

using tvmtest::AppModelFixture;
using tvmtest::initialiseBridge;
using tvmtest::shown;

namespace {

// The windows below create their accounts with this password, and the scroll test signs in with it
// a second time.
const QString password = QStringLiteral("correct horse battery staple");

// Reads a mutation stream to its done event; answers the secret's id.
QUuid runMutation(CoreStream<FileProgressEvent> progress) {
    // The two callbacks fill in one of these, and the wait below ends as soon as either is set.
    std::optional<QUuid> done;
    QString failure;
    // The callbacks write to the locals above by reference. The subscription is declared after
    // them, so it is taken down first and cannot reach a local that is gone.
    const Subscription subscription = progress.listen(
        [&done](const FileProgressEvent &event) {
            if (const auto *finished = event.as<FileProgressEvent_Done>())
                done = finished->secretId;
        },
        [&failure](std::exception_ptr error) {
            try {
                // The text inside an exception_ptr can only be had by throwing it again and
                // catching it.
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        });
    // qWaitFor keeps the event loop running, which the stream's events need to arrive. A failure
    // and a timeout both throw; after a timeout there is no text behind the colon.
    if (!QTest::qWaitFor([&] { return done || !failure.isEmpty(); }, 20000) || !done)
        throw std::runtime_error("the mutation failed: " + failure.toStdString());
    return *done;
}

// A signed-in user over the recording account fake, for loads that fail.
struct FakeUser {
    // The members stand in the order they depend on each other: the preferences use the store, the
    // lock the preferences, and so on down to the user. C++ builds them in this order and takes
    // them down in reverse, so the user goes first, while what it points to still exists.
    FakePreferenceStore store;
    AccountPreferences accountPreferences{store};
    AutoLock autoLock{accountPreferences};
    UserPreferences preferences{accountPreferences, autoLock};
    ListKeyRegistry lists;
    FakeClock clock;
    std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(QStringLiteral("en"));
    // The function captures this and reads the catalogue whenever a message is built, so a
    // FakeUser has to stay where it was made.
    MessageBuilder messageBuilder{clock, [this]() -> const AppLocalizations & { return *english; }};
    FakeAppNavigator navigator;
    std::shared_ptr<FakeAccountUser> account = std::make_shared<FakeAccountUser>();
    std::unique_ptr<User> user;

    explicit FakeUser(QList<Summary> folders) {
        // The services are plain pointers to members of this struct. They are filled in here in
        // the body, and the user is made last because it takes them in its constructor.
        UserServices services;
        services.preferences = &preferences;
        services.lists = &lists;
        services.messageBuilder = &messageBuilder;
        services.navigator = &navigator;
        services.warningLog = [](const QString &) {};
        // The user is built with its folders and name but login() is not called, so no streams are
        // open and an account call that shows up comes from what the test itself does.
        user = std::make_unique<User>(account, TrustedDevice{},
                                      std::make_unique<UserFolders>(std::move(folders)),
                                      std::make_unique<UserName>(AccountInfo{
                                          QStringLiteral("0xa11ce"), QStringLiteral("Alice")}),
                                      services);
    }
};

// The id is derived from the name, so the same name gives the same folder id in each call. The
// flags tell what kind of folder it is; the tests pass 1 for an ordinary one.
Summary folderNamed(const QString &name, uint64_t flags = 0) {
    Summary summary;
    summary.id = QUuid::createUuidV5(QUuid(), name.toUtf8());
    summary.name = name;
    summary.flags = flags;
    return summary;
}

// The id is random, unlike a folder's above, so two rows with the same label are still two
// documents.
MemoryDocumentPtr rowNamed(const QString &label) {
    Document document;
    document.secretId = QUuid::createUuid();
    document.meta.label = label;
    return std::make_shared<MemoryDocument>(document);
}

// A signed-in account in a window with the main navigator, on all secrets.
// The account is made once the router is there, so that the user model
// finds the lists through the router's navigator.
// How long a wait for a list read from the core library may take.
constexpr int loadTimeout = 30000;

// A person's contact card of only a name.
Secret contactNamed(const QString &name) {
    Vcard card;
    card.kind = KindProperty{std::nullopt, Kind::individual, std::nullopt};
    card.formattedName = {TextProperty{std::nullopt, name, std::nullopt}};
    return Secret(Secret_Contact{tvm::Box<Vcard>(card), {}});
}

// The real account in a window of the main navigator. A test changes the core library and then
// tells the user model about it, in the same order as the application, because the lists learn of
// a change from the event and not from the library. Pages and lists are rebuilt as the location or
// the contents change, so their pointers are best asked for again after a step that may do so.
struct Window : tvmtest::RoutedAccountWindow {
    explicit Window(int width = 1200) : RoutedAccountWindow(password, width, true) {
        go(QStringLiteral("/all-secrets"));
    }

    QString folderPath() const {
        return QStringLiteral("/folders/") + folder.id.toString(QUuid::WithoutBraces);
    }

    // The navigator can hold more than one of these pages, so the first one shown is taken.
    // isVisibleTo() asks about the page's place under the scope and does not depend on the window
    // itself being on the screen. The answer is null while another kind of page is up.
    SecretListPage *page() const {
        for (auto *page : scope->findChildren<SecretListPage *>()) {
            if (page->isVisibleTo(scope.get()))
                return page;
        }
        return nullptr;
    }
    // The shown page once its load ended: a read of the core library, which
    // a busy machine can hold up for many seconds.
    SecretListPage *loadedPage() const {
        // A page counts as loaded once its spinner is gone, so one with an empty state or an error
        // counts too. On a timeout the answer is null, which the tests check before they go on.
        if (!QTest::qWaitFor([this] { return page() && !find(QStringLiteral("list:loading")); },
                             loadTimeout))
            return nullptr;
        return page();
    }
    // Null has two meanings here: the page did not load in time, or it loaded and shows something
    // other than a list, such as its empty state.
    DocumentsList *list() const {
        SecretListPage *shownPage = loadedPage();
        return shownPage ? shownPage->documentsList() : nullptr;
    }

    // Creates a secret in the core library and tells the shown list, as the
    // secret actions do after a save.
    QUuid create(const QString &label, const Summary &in, SecretType kind = SecretType::note,
                 std::vector<QString> tags = {}, bool favorite = false,
                 std::optional<Secret> content = std::nullopt) {
        // Writes the secret first, since the event needs the id the core library gives it, and
        // then hands the event over with the current location. The time is fixed, so the rows do
        // not depend on when the test runs.
        SecretMeta meta;
        meta.kind = kind;
        meta.label = label;
        meta.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
        meta.tags = std::move(tags);
        meta.favorite = favorite;
        // Without content of its own the secret is a note, whatever kind was asked for, so a
        // caller that passes another kind passes matching content as well, as createContact()
        // does.
        const QUuid id = runMutation(user()->account().createSecret(
            in, meta, content.value_or(Secret(Secret_Note{QStringLiteral("text"), {}}))));
        // Waiting for the event to be dealt with means that the shown list has its new row when
        // create() returns; tests look at the model's signals right after the call.
        tvmtest::finish(user()->documents().onCreateSecret(*user(), router().location(),
                                                           SecretCreateEvent{in.id, id}));
        return id;
    }
    // The all-secrets list of new notes with these labels in the default folder.
    DocumentsList *allSecretsOf(const QStringList &labels) {
        // The secrets are made before the page is opened, so the list loads them in one go, in its
        // own order and not in the order of the labels given here.
        for (const QString &label : labels)
            create(label, folder);
        go(QStringLiteral("/all-secrets"));
        return list();
    }
    // The folder is dereferenced without a check: the account of this window comes with a contacts
    // folder.
    QUuid createContact(const QString &name) {
        return create(name, *user()->folders().contact(), SecretType::contact, {}, false,
                      contactNamed(name));
    }
    // The address book's page, once its list has loaded.
    bool showAddressBook() {
        go(QStringLiteral("/folders/") +
           user()->folders().contact()->id.toString(QUuid::WithoutBraces));
        // True for an empty address book as well; which of the two the page shows is for the test
        // to look at.
        return loadedPage() != nullptr;
    }
    void remove(const QUuid &id, const Summary &in) {
        // As in create(), the core library comes first and the model hears of it afterwards. There
        // is nothing to wait for after the event: the row has left the list when this returns.
        runMutation(user()->account().deleteSecret(in, id));
        user()->documents().onDeleteSecret(router().location(), SecretDeleteEvent{id});
    }
};

// Reads the labels through the model's display role, in row order, as the view would. The list
// must not be null.
QStringList labelsIn(DocumentsList *list) {
    QStringList labels;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        labels << list->model()->index(row, 0).data().toString();
    return labels;
}

// The whole application signed in at 1200 px, its file dialogs answered by
// the test: what runs through the window's own progress overlay, banner and
// toasts (a contact file's import) runs as a person sees it.
struct Application {
    // Declared before the window, so the dialogs outlive it when the members are taken down.
    FakeFileDialogs files;
    tvmtest::SignedInWindow app{QStringLiteral("Alice"), password};

    // The file dialogs are one setting for the whole process, so two of these cannot stand side by
    // side with dialogs of their own.
    Application() { secret_actions::setFileDialogs(&files); }
    ~Application() {
        // Runs before any member is destroyed, so the setting does not point at dialogs that are
        // already gone.
        secret_actions::setFileDialogs(nullptr);
        // The core library's streams end with the account, before the process does.
        if (app.model->user())
            tvmtest::finish(app.model->signOut(false));
    }
    // Valid while somebody is signed in, which the window sees to when it is built.
    User &user() const { return *app.model->user(); }
    QWidget *find(const QString &key) const { return shown(app.window.get(), key); }
    // In the core library only, before the address book is shown.
    void createContact(const QString &name) {
        // Unlike the Window's helper of the same name, this sends no event to the user model; the
        // page finds the contact when it loads.
        SecretMeta meta;
        meta.kind = SecretType::contact;
        meta.label = name;
        meta.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
        runMutation(
            user().account().createSecret(*user().folders().contact(), meta, contactNamed(name)));
    }

    bool speak(const QString &language) {
        // Setting the preference does not switch the language on the spot. The wait lasts until
        // the application reports the new code, so that pages opened afterwards are built in it.
        app.model->globalPreferences().language().setLanguagePreference(language);
        return QTest::qWaitFor([&language] { return AppContext::languageCode() == language; });
    }
    // The address book's page, once its list has loaded.
    bool showAddressBook() {
        AppContext::go(QStringLiteral("/folders/") +
                       user().folders().contact()->id.toString(QUuid::WithoutBraces));
        return QTest::qWaitFor(
            [this] {
                // The missing spinner alone would not do: the page may be there with its contents
                // still to come. So the wait also asks for one of the two things an address book
                // can end in, its empty state or its contacts.
                auto *page = app.window->findChild<SecretListPage *>();
                return page && page->isVisible() && !find(QStringLiteral("list:loading")) &&
                       (find(QStringLiteral("empty")) || find(QStringLiteral("contacts:view")));
            },
            loadTimeout);
    }
    QString bannerText() const {
        // No banner and a banner without text both read as empty, which lets a test wait for the
        // text and lets another assert that there was no refusal.
        QWidget *banner = Messenger::of(app.window.get())->banner();
        return banner ? tvmtest::byKey<QLabel>(banner, QStringLiteral("message:text"))->text()
                      : QString();
    }
    // The names on the address book's page, in its order; none while it
    // shows no list.
    QStringList contactNames() const {
        // The names come group by group, so they are in the order of the page and without its
        // letter headers.
        auto *view = qobject_cast<ContactListView *>(find(QStringLiteral("contacts:view")));
        QStringList names;
        if (!view)
            return names;
        for (const DocumentGroup &group : view->contacts()->groups())
            for (const MemoryDocumentPtr &row : group.documents)
                names << row->document().meta.label;
        return names;
    }
};

} // namespace

// Two kinds of surroundings serve these tests: a real account in a window where the lists have to
// agree with the core library, and FakeUser where a load has to fail at a chosen moment. The core
// library is started once for the whole class, while windows and accounts are made anew inside
// each test.
class VaultListsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        PackageData::instance().initialize(tvmtest::testPackage());
        // The accounts the tests sign in to live in the core library, so it has to be ready before
        // the first of them runs.
        tvmtest::finish(initialiseBridge());
    }
    // A test's own catalogue scope leaves none behind when it goes.
    void init() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
    }

    // Each page loads its list; what it shows follows from its rows.
    void pagesLoadTheirLists_data() {
        QTest::addColumn<QString>("location"); // F: the default folder, T: the note type
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("labels"); // the rows, or none for the empty state
        QTest::addColumn<QString>("emptyTitle");
        QTest::newRow("all") << "/all-secrets"
                             << "AllItemsView" << QStringList{"Alpha", "beta"} << "";
        QTest::newRow("favorites") << "/favorites"
                                   << "FavoritesView" << QStringList{"beta"} << "";
        QTest::newRow("folder") << "F"
                                << "FolderView" << QStringList{"Alpha", "beta"} << "";
        QTest::newRow("filter") << "/filter/note"
                                << "FilterView" << QStringList{"Alpha", "beta"} << "";
        QTest::newRow("empty filter") << "/filter/card"
                                      << "FilterView" << QStringList{} << "No cards yet";
        QTest::newRow("tag") << "/tag/h/home"
                             << "TagView" << QStringList{"Alpha"} << "";
        QTest::newRow("search") << "/search"
                                << "SearchView" << QStringList{"Alpha", "beta"} << "";
    }
    void pagesLoadTheirLists() {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QStringList, labels);
        QFETCH(QString, emptyTitle);
        Window w;
        // beta is made before Alpha, while the table expects Alpha first, so the order comes from
        // the label and not from the creation. Only beta is a favorite and only Alpha has a tag,
        // which tells the favorites and the tag page apart from the rest.
        w.create(QStringLiteral("beta"), w.folder, SecretType::note, {}, true);
        w.create(QStringLiteral("Alpha"), w.folder, SecretType::note, {QStringLiteral("home")});
        // Brings the user's counts up to date with the two secrets before the page is opened.
        tvmtest::finish(w.user()->loadDocumentCount());
        // The folder's path holds an id that exists only once the account has been made, so the
        // table says F and the path is put in here.
        w.go(location == QStringLiteral("F") ? w.folderPath() : location);
        SecretListPage *page = w.loadedPage();
        QVERIFY2(page, qPrintable(w.router().location()));
        if (!labels.isEmpty()) {
            // The spinner can be gone a moment before the list is in place, so the list is waited
            // for whenever rows are expected.
            QTRY_VERIFY(page->documentsList());
        }
        QCOMPARE(page->objectName(), screen);
        QVERIFY(!w.find(QStringLiteral("list:error")));
        if (!emptyTitle.isEmpty()) {
            auto *empty = qobject_cast<EmptyLayout *>(w.find(QStringLiteral("empty")));
            QVERIFY(empty);
            QCOMPARE(empty->title(), emptyTitle);
            // A page with an empty state has no list, and the row checks below do not apply to it.
            return;
        }
        DocumentsList *list = page->documentsList();
        QVERIFY(list);
        QCOMPARE(labelsIn(list), labels);
        // Rows are named "document:" and their index.
        QCOMPARE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("document:0"));
    }

    // A failed load shows the page's message above the failure's text.
    void aFailedLoadShowsThePageMessage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("heading");
        using K = SecretListPage::Kind;
        // The kind goes through the test table as a number and is turned back into the enum where
        // the page's target is made.
        QTest::newRow("all") << int(K::allSecrets) << "Failed to load all secrets";
        QTest::newRow("favorites") << int(K::favorites) << "Failed to load favorite documents";
        QTest::newRow("folder") << int(K::folder) << "Failed to load folder documents";
        QTest::newRow("filter") << int(K::filter) << "Failed to load secret type documents";
        QTest::newRow("tag") << int(K::tag) << "Failed to load tag documents";
        QTest::newRow("search") << int(K::search) << "Failed to load search documents";
    }
    void aFailedLoadShowsThePageMessage() {
        QFETCH(int, kind);
        QFETCH(QString, heading);
        FakeUser users({folderNamed(QStringLiteral("Work"), 1)});
        // The answer is held back before the page exists, because the page asks for its documents
        // as it is built. That keeps the spinner up long enough to be seen.
        auto pending = users.account->hold<std::vector<Document>>(QStringLiteral("loadDocuments"));
        // Every field is filled in whatever the kind, so one body serves the six of them.
        SecretListPage::Target target = SecretListPage::target(SecretListPage::Kind(kind));
        target.folder = users.user->folders().list().front();
        target.typeName = QStringLiteral("note");
        target.typeId = 2;
        target.tagName = QStringLiteral("home");
        SecretListPage *page = nullptr;
        // The scope calls this function to build its content under the catalogue given. The page
        // belongs to its parent; the pointer is kept only to look at it.
        AppLocalizationsScope scope(QStringLiteral("en"), [&](QWidget *parent) {
            page = new SecretListPage(*users.user, target, parent);
            return page;
        });
        scope.show();
        QVERIFY(page);
        // The spinner until the core library answers.
        QVERIFY(shown(&scope, QStringLiteral("list:loading")));
        // The error alone does not end the wait: the future also has to be finished, as with a
        // result.
        pending->setException(
            std::make_exception_ptr(CoreLibError(QStringLiteral("the index is locked"))));
        pending->finish();
        QTRY_VERIFY(shown(&scope, QStringLiteral("list:error")));
        QWidget *error = shown(&scope, QStringLiteral("list:error"));
        QStringList texts;
        // The heading and the failure's text may sit in labels of their own, so the texts are
        // gathered first and searched as one.
        for (QLabel *label : error->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.join('\n').contains(heading), qPrintable(texts.join('|')));
        QVERIFY2(texts.join('\n').contains(QStringLiteral("the index is locked")),
                 qPrintable(texts.join('|')));
        QVERIFY(!shown(&scope, QStringLiteral("list:loading")));
        // After a failure there is no list at all, not one without rows.
        QVERIFY(!page->documentsList());
    }

    void anEmptyTagPageShowsAnEmptyList() {
        Window w;
        const QUuid id = w.create(QStringLiteral("Tagged"), w.folder, SecretType::note,
                                  {QStringLiteral("gone")});
        // The counts are read while the tagged secret still exists; its removal comes after, so
        // that the tag page is opened for a tag that has just lost its last secret.
        tvmtest::finish(w.user()->loadDocumentCount());
        w.remove(id, w.folder);
        w.go(QStringLiteral("/tag/g/gone"));
        SecretListPage *page = w.loadedPage();
        QVERIFY(page);
        // A filter without secrets shows an empty state, but a tag page keeps its list and shows
        // it with no rows.
        QVERIFY(!w.find(QStringLiteral("empty")));
        QVERIFY(page->documentsList());
        QCOMPARE(page->documentsList()->model()->rowCount(), 0);
    }

    // Model code inserts and removes rows in place; the view never resets.
    void createdAndDeletedSecretsMoveRowsInPlace() {
        Window w;
        DocumentsList *list = w.allSecretsOf({QStringLiteral("b"), QStringLiteral("d")});
        QVERIFY(list);
        QCOMPARE(labelsIn(list), (QStringList{"b", "d"}));
        // Three spies for three ways a model can change. Inserted and removed rows let the view
        // keep its scroll offset and selection, which a reset would lose.
        QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(list->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        // A capital C between b and d: an order by character code would put it first, at row 0.
        const QUuid c = w.create(QStringLiteral("C"), w.folder);
        QCOMPARE(inserted.size(), 1);
        // The signal's arguments are the parent, the first and the last row, so index 1 is the row
        // where the secret went in.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(labelsIn(list), (QStringList{"b", "C", "d"}));
        // The same list stays on screen.
        QCOMPARE(w.list(), list);
        w.remove(c, w.folder);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(labelsIn(list), (QStringList{"b", "d"}));
        // Checked before the last rows go, since the page then puts its empty state in the list's
        // place.
        QCOMPARE(reset.size(), 0);
        // Removing the last rows leaves the page's empty state.
        const QList<MemoryDocumentPtr> rows = w.user()->documents().allSecrets().list();
        // The loop goes over a copy, because each removal takes a row out of the list itself.
        for (const MemoryDocumentPtr &row : rows)
            w.remove(row->document().secretId, w.folder);
        QTRY_VERIFY(w.find(QStringLiteral("empty")));
        QCOMPARE(qobject_cast<EmptyLayout *>(w.find(QStringLiteral("empty")))->title(),
                 QStringLiteral("No secrets yet"));
    }

    // A row inserted in view grows in while the rows below make way; a row
    // removed in view shrinks away; out of view nothing moves.
    void rowsInViewMoveInAndOut() {
        Window w;
        DocumentsList *list = w.allSecretsOf({QStringLiteral("b"), QStringLiteral("d")});
        QVERIFY(list);
        ListRowTransitions *moves = list->transitions();
        // The list may have been shown as its rows came in: those settle first.
        QTRY_VERIFY(!moves->isRunning());
        // The movements are looked at as the list takes the change in, after
        // the view (connected first): a busy machine may let a whole movement
        // pass before the change's call returns.
        struct Seen {
            // The starting values fail the checks below, so a look that did not take place is
            // noticed: -1 is not the one moving row expected, and an offset of 0 is neither above
            // nor below zero.
            int moving = -1;
            qreal growth0 = -1, growth1 = -1;
            int offset0 = -1, offset1 = 0, offset2 = 0;
        };
        Seen seen;
        const auto look = [&] {
            seen = {moves->movingRows(), moves->growthOf(0), moves->growthOf(1),
                    moves->offsetOf(0),  moves->offsetOf(1), moves->offsetOf(2)};
        };
        // Connected after the view, which means it is called after the view for the same signal
        // and finds the movement already started. It is disconnected after the one change, so that
        // later rows do not overwrite what was seen.
        QMetaObject::Connection looking =
            connect(list->model(), &QAbstractItemModel::rowsInserted, list, look);
        w.create(QStringLiteral("C"), w.folder);
        disconnect(looking);
        QCOMPARE(labelsIn(list), (QStringList{"b", "C", "d"}));
        // The new row at 1 is the one that moves and has not reached its full height. Row 2 starts
        // above its final place and slides down, hence its negative offset, while row 0 above
        // stays still.
        QCOMPARE(seen.moving, 1);
        QVERIFY(seen.growth1 < 1.0);
        QCOMPARE(seen.growth0, 1.0);
        QVERIFY(seen.offset2 < 0);
        QCOMPARE(seen.offset0, 0);
        QTRY_VERIFY(!moves->isRunning());
        // At rest a row has a growth of 1 and an offset of 0.
        QCOMPARE(moves->growthOf(1), 1.0);
        QCOMPARE(moves->offsetOf(2), 0);

        const QUuid gone = w.user()->documents().allSecrets().list().at(1)->document().secretId;
        // Cleared, so that the values of the insertion cannot pass for those of the removal.
        seen = {};
        looking = connect(list->model(), &QAbstractItemModel::rowsRemoved, list, look);
        w.remove(gone, w.folder);
        disconnect(looking);
        QCOMPARE(labelsIn(list), (QStringList{"b", "d"}));
        QCOMPARE(seen.moving, 1);
        // With C gone, d has become row 1. It is still drawn lower, where it stood before, and
        // moves up, so its offset starts above zero.
        QVERIFY(seen.offset1 > 0);
        QTRY_VERIFY(!moves->isRunning());
        QCOMPARE(moves->offsetOf(1), 0);

        // Far below the window's end: the rows change at once.
        for (int i = 0; i < 40; ++i)
            w.create(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), w.folder);
        // Some of the forty rows came in within view and are still moving. They have to settle, or
        // the count of moving rows below would include them.
        QTRY_VERIFY(!moves->isRunning());
        w.create(QStringLiteral("zz"), w.folder);
        QCOMPARE(labelsIn(list).last(), QStringLiteral("zz"));
        // Makes sure of the test's premise: the last row lies wholly outside the viewport.
        QVERIFY(!list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0))
                     .intersects(list->viewport()->rect()));
        // Read straight after the insertion and without a retry, as waiting would let a movement
        // that did start come to its end unnoticed.
        QCOMPARE(moves->movingRows(), 0);
    }

    // The open row takes its colour over 200 ms, not at once.
    void theOpenRowsColourChangesOver200Ms() {
        Window w;
        DocumentsList *list = w.allSecretsOf({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        QVERIFY(list);
        // repaint() paints at once and does not wait for the event loop. This first painting shows
        // the rows closed, so the second one, after the selection, has a colour to change from.
        list->viewport()->repaint();
        ListRowTransitions *moves = list->transitions();
        QTRY_VERIFY(!moves->isRunning());
        ResultSet &all = w.user()->documents().allSecrets();
        all.setSelectedItem(all.list().at(1));
        list->viewport()->repaint();
        QVERIFY(moves->isRunning());
        // Row 1 is the one selected above; its rectangle is in the viewport's coordinates, as
        // grab() wants it.
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QTRY_VERIFY(!moves->isRunning());
        list->viewport()->repaint();
        const QImage after = list->viewport()->grab(row).toImage();
        // The pixel is 4 from the right edge at half height, on the row's ground and away from the
        // text that starts at the other side.
        QCOMPARE(after.pixelColor(row.width() - 4, row.height() / 2).rgb(),
                 ThemeColors::current().surface1().rgb());
        // The selection belongs to the user's result set and not to the view, so it is taken back
        // when the test is through.
        all.clearSelection();
    }

    // Renaming the only secret of the shown list keeps its row: the list is
    // never left on its empty state.
    void aRenamedOnlyRowStaysListed() {
        Window w;
        const QUuid id = w.create(QStringLiteral("Solo"), w.folder);
        w.go(w.folderPath());
        DocumentsList *list = w.list();
        QVERIFY(list);
        QCOMPARE(labelsIn(list), QStringList{"Solo"});

        // This has to repeat what create() stored, the time and the note's text included, because
        // the event below gives the model the secret as it was and as it is.
        SecretData before;
        before.id = id;
        before.meta.kind = SecretType::note;
        before.meta.label = QStringLiteral("Solo");
        before.meta.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
        before.secret = Secret(Secret_Note{QStringLiteral("text"), {}});
        // A copy in which the label alone differs, so the event describes a rename and nothing
        // else.
        SecretData after = before;
        after.meta.label = QStringLiteral("Renamed");
        runMutation(
            w.user()->account().updateSecret(w.folder, id, after.meta, after.secret, std::nullopt));
        tvmtest::finish(w.user()->documents().onUpdateSecret(
            *w.user(), w.router().location(), SecretUpdateEvent{w.folder.id, id, before, after}));
        // The list is asked for again at each step from here, since the update may have put a new
        // one on the page.
        QTRY_VERIFY(w.list());
        QCOMPARE(labelsIn(w.list()), QStringList{"Renamed"});
        QVERIFY(!w.find(QStringLiteral("empty")));
    }

    void aClickOpensTheSecretBesideTheList() {
        Window w;
        const QUuid id = w.create(QStringLiteral("Door code"), w.folder);
        w.go(QStringLiteral("/all-secrets"));
        DocumentsList *list = nullptr;
        // The list is fetched anew at every try, so a list the page has replaced meanwhile is not
        // held on to, and it has to have a row for the click to land on.
        QTRY_VERIFY_WITH_TIMEOUT((list = w.list()) && list->model()->rowCount() > 0, loadTimeout);
        QSignalSpy activated(list, &DocumentsList::documentActivated);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // The signal comes during the click itself, while the change of location it leads to takes
        // a while and is waited for.
        QCOMPARE(activated.size(), 1);
        QTRY_VERIFY(w.router().location().contains(id.toString(QUuid::WithoutBraces)));
        // At 1200 the list stays beside the secret.
        QTRY_VERIFY(w.find(QStringLiteral("list:documents")));

        // A right click shows the row's context menu; a left click closes it.
        list = w.list();
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        // A simulated mouse click does not bring up a context menu event by itself, so one is made
        // by hand, with the place given both in the viewport and on the screen.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menuEvent);
        QMenu *menu = ContextMenuController::instance().shownMenu();
        QVERIFY(menu);
        QVERIFY(!menu->actions().isEmpty());
        // The press alone closes the menu. The release follows after the check, so that the button
        // is not left down.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!ContextMenuController::instance().shownMenu());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }

    // A row's own change repaints that row of each list showing it, and
    // nothing of a list without it.
    void aSelectedRowRepaintsAlone() {
        Window w;
        DocumentsList *list = w.allSecretsOf({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 2);
        ResultSet &all = w.user()->documents().allSecrets();
        // The model's function answers with a reference, so the empty rows have to live as long as
        // the model; a static sees to that.
        static const ResultSet::Rows none;
        DocumentsListModel other([]() -> const ResultSet::Rows & { return none; }, std::nullopt);
        // Within this test the name hides the helper function shown(), so widgets are looked up
        // through the window here.
        QSignalSpy shown(list->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy elsewhere(&other, &QAbstractItemModel::dataChanged);
        all.setSelectedItem(all.list().at(1));
        // Nothing was selected before, so the first selection changes one row. The two arguments
        // checked below are the first and last index of the change, and both name row 1: the
        // repaint spans that row alone.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(shown.at(0).at(1).value<QModelIndex>().row(), 1);
        QVERIFY(list->model()->index(1, 0).data(DocumentsListModel::SelectedRole).toBool());
        // Moving the selection repaints the row it leaves and the row it takes.
        all.setSelectedItem(all.list().at(0));
        // One signal from before and two new ones make three: row 1 loses the selection first,
        // then row 0 takes it.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(1).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(shown.at(2).at(0).value<QModelIndex>().row(), 0);
        QVERIFY(!list->model()->index(1, 0).data(DocumentsListModel::SelectedRole).toBool());
        QVERIFY(elsewhere.isEmpty());
        all.clearSelection();
    }

    void gridTilesAreAtMost320By100And16Apart() {
        Window w;
        for (const char *label : {"a", "b", "c", "d", "e"})
            w.create(QString::fromLatin1(label), w.folder);
        // The preference is kept per account, hence the address. It is set before the page is
        // opened again.
        tvmtest::finish(
            w.user()->preferences().gridView().setGridViewPreference(w.user()->address(), true));
        // Leaving the page and coming back has it built with the new preference.
        w.go(QStringLiteral("/favorites"));
        w.go(QStringLiteral("/all-secrets"));
        DocumentsList *list = w.list();
        QVERIFY(list);
        QVERIFY(list->isGrid());
        // A list view puts off its layout until it is needed. This does it now, so that the
        // rectangles below are the final ones.
        list->doItemsLayout();
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QCOMPARE(first.height(), 100);
        QVERIFY(first.width() <= 320);
        QCOMPARE(first.topLeft(), QPoint(16, 16));
        // QRect's right edge is its last column, left + width - 1, so one more has to be taken off
        // to get the width of the gap. The same goes for the bottom edge further down.
        QCOMPARE(second.left() - first.right() - 1, 16);
        QCOMPARE(second.top(), first.top());
        // The tiles wrap below, 16 lower.
        const int perLine = (list->viewport()->width() - 16) / (first.width() + 16);
        // The line starts with a gap of 16 and each tile brings its own 16 with it, which is what
        // the count above works with. If all five tiles fit in one line there is no second one to
        // measure.
        if (perLine < 5) {
            const QRect below = list->visualRect(list->model()->index(perLine, 0));
            QCOMPARE(below.top() - first.bottom() - 1, 16);
        }
        // Rows again once the preference is off.
        list->setGrid(false);
        QCOMPARE(list->viewMode(), QListView::ListMode);
        tvmtest::finish(
            w.user()->preferences().gridView().setGridViewPreference(w.user()->address(), false));
    }

    void tileSizesFollowTheWidth_data() {
        QTest::addColumn<int>("viewport");
        QTest::addColumn<int>("tile");
        // One tile of 267 and its two gaps of 16 take 299 of the 300. Two tiles of 320 take 688 of
        // 700, held back by the limit. Three of 276 with four gaps take 892 of 894.
        QTest::newRow("one narrow") << 300 << 267;
        QTest::newRow("two at most 320") << 700 << 320;
        QTest::newRow("three") << 894 << 276;
    }
    void tileSizesFollowTheWidth() {
        QFETCH(int, viewport);
        QFETCH(int, tile);
        // The size follows from the width alone, so no window is needed; the height is 100 in
        // every case.
        QCOMPARE(DocumentsList::tileSizeFor(viewport), QSize(tile, 100));
    }

    void theOpenSecretIsHighlightedOnlyFrom1200() {
        Window w;
        w.create(QStringLiteral("Door code"), w.folder);
        w.go(QStringLiteral("/all-secrets"));
        DocumentsList *list = w.list();
        QVERIFY(list);
        // The row is marked directly and not by opening the secret, so the location stays the same
        // and the window's width is the one thing that varies.
        w.user()->documents().allSecrets().list().front()->setSelected(true);
        QStyleOptionViewItem option;
        option.widget = list;
        const QModelIndex row = list->model()->index(0, 0);
        w.resize(1200);
        // The delegate is asked for its decision instead of looking at painted pixels. The width
        // sits exactly on the limit here, and one pixel below it for the opposite answer.
        QVERIFY(list->itemDelegate()->highlighted(option, row));
        // A row's highlight spans the list.
        QCOMPARE(list->visualRect(row).width(), list->viewport()->width());
        w.resize(1199);
        QVERIFY(!list->itemDelegate()->highlighted(option, row));
    }

    void theSearchListShowsBaseResultsOrItsEmptyStates() {
        Window w;
        w.go(QStringLiteral("/search"));
        QVERIFY(w.loadedPage());
        // No secrets at all: the account's empty state, whatever the query.
        QCOMPARE(qobject_cast<EmptyLayout *>(w.find(QStringLiteral("empty")))->title(),
                 QStringLiteral("No secrets yet"));
        w.go(QStringLiteral("/all-secrets"));
        // Made while all secrets is on show; the search page is then opened afresh and loads both.
        w.create(QStringLiteral("Alpha"), w.folder);
        w.create(QStringLiteral("Beta"), w.folder);
        w.go(QStringLiteral("/search"));
        QVERIFY(w.list());
        QCOMPARE(labelsIn(w.list()), (QStringList{"Alpha", "Beta"}));
        SearchResults &results = w.user()->documents().search().search().results();
        // An empty set of results and no results at all are different things: the first means a
        // query that found nothing and shows the empty state for it, the second, further down,
        // means that there is no query.
        results.setResults(SearchResults::Rows{});
        QTRY_VERIFY(w.find(QStringLiteral("empty")));
        QCOMPARE(qobject_cast<EmptyLayout *>(w.find(QStringLiteral("empty")))->title(),
                 QStringLiteral("No search results"));
        // The results are empty at this point, and so is what the search shows. The call is
        // therefore qualified with ResultSet to reach the base rows underneath, of which the
        // second is Beta.
        results.setResults(
            SearchResults::Rows{w.user()->documents().search().ResultSet::list().at(1)});
        QTRY_VERIFY(w.list());
        QCOMPARE(labelsIn(w.list()), QStringList{"Beta"});
        // Cleared: the base list again, with tags shown.
        results.setResults(std::nullopt);
        // The page goes back from the results to its base rows without loading anew or changing
        // the location.
        QTRY_COMPARE(labelsIn(w.list()), (QStringList{"Alpha", "Beta"}));
    }

    void theScrollOffsetIsKeptUntilSignOut() {
        Window w(1200);
        // Forty rows make the list longer than the window. The padded numbers keep the order of
        // the labels the same as that of the numbers.
        for (int i = 0; i < 40; ++i)
            w.create(QStringLiteral("Secret %1").arg(i, 2, 10, QLatin1Char('0')), w.folder);
        w.go(QStringLiteral("/all-secrets"));
        QVERIFY(w.list());
        // A scroll bar cuts a value down to its maximum, so the range has to reach past 200 before
        // 200 is set.
        QTRY_VERIFY(w.list()->verticalScrollBar()->maximum() > 200);
        w.list()->verticalScrollBar()->setValue(200);
        w.go(QStringLiteral("/favorites"));
        QVERIFY(w.loadedPage());
        w.go(QStringLiteral("/all-secrets"));
        QVERIFY(w.list());
        // The offset can only be put back once the new list has its rows and its range, so it may
        // take a moment.
        QTRY_COMPARE(w.list()->verticalScrollBar()->value(), 200);
        // A new sign-in starts at the top.
        tvmtest::finish(w.fixture.model->signOut());
        // The sign-in needs the address, which was made with the account, so it is read from the
        // account list.
        const QString address = w.fixture.model->accounts().list().front().address;
        tvmtest::finish(w.fixture.model->signIn(address, password, false));
        w.go(QStringLiteral("/all-secrets"));
        QVERIFY(w.list());
        // The range is waited for first. Without it, an offset of 0 would only show that the list
        // could not scroll yet.
        QTRY_VERIFY(w.list()->verticalScrollBar()->maximum() > 200);
        QCOMPARE(w.list()->verticalScrollBar()->value(), 0);
    }

    void theContactsFolderIsAnAddressBook() {
        Window w;
        const Summary contacts = *w.user()->folders().contact();
        const QString path =
            QStringLiteral("/folders/") + contacts.id.toString(QUuid::WithoutBraces);
        w.go(path);
        QVERIFY(w.loadedPage());
        // Empty: the folder's empty state with its two buttons, no bar.
        auto *empty = qobject_cast<EmptyLayout *>(w.find(QStringLiteral("empty")));
        QVERIFY(empty);
        QCOMPARE(empty->details(), QStringLiteral("People, organizations and groups"));
        QVERIFY(!w.find(QStringLiteral("contacts:bar")));
        // The names give groups of three sizes, and bob in lower case has to come under a capital
        // B. Contacts made this way go through the core library and the event like any other
        // secret.
        for (const char *name : {"bob", "Alice", "Anna", "Carl", "Cleo", "Cora"})
            w.createContact(QString::fromLatin1(name));
        // Going away and back loads the folder anew, now with contacts, and so swaps the empty
        // state for the address book.
        w.go(QStringLiteral("/all-secrets"));
        w.go(path);
        QVERIFY(w.loadedPage());
        QTRY_VERIFY(w.find(QStringLiteral("contacts:view")));
        auto *view = qobject_cast<ContactListView *>(w.find(QStringLiteral("contacts:view")));
        QStringList groups;
        // Each group is written as its letter and its size, so one list checks the order, the
        // letters and the counts.
        for (const DocumentGroup &group : view->contacts()->groups())
            groups << group.character + QString::number(group.documents.size());
        QCOMPARE(groups, (QStringList{"A2", "B1", "C3"}));
        QVERIFY(w.find(QStringLiteral("contacts:bar")));
        QCOMPARE(view->pinnedGroup(), 0);
        // Each painted contact asks for its photo once, however often it paints.
        auto *contactList = qobject_cast<ContactList *>(w.find(QStringLiteral("contacts:list")));
        QVERIFY(contactList);
        // Six contacts were made, and at this height all of them are painted, so there is one
        // request for each.
        QTRY_COMPARE(contactList->avatars()->requestCount(), 6);
        // A second painting must not ask again: the answers, including that there is no photo, are
        // kept.
        view->viewport()->repaint();
        QCOMPARE(contactList->avatars()->requestCount(), 6);
        // Scrolled past the first section, its bar leaves with it.
        view->resize(view->width(), 150);
        // The view is now lower than its content; the resize has to be taken in before rows are
        // measured and scrolled to.
        QCoreApplication::processEvents();
        // The second group's header, measured from the viewport's top. Adding its top to the
        // scroll value brings it exactly to the upper edge. That works because C's three contacts
        // follow: with too little below it, the scroll bar would stop short.
        const QRect b = view->visualRect(view->contacts()->index(view->contacts()->headerRow(1)));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + b.top());
        QCoreApplication::processEvents();
        QCOMPARE(view->pinnedGroup(), 1);
        QCOMPARE(view->pinnedHeaderTop(), 0);
        QVERIFY(!view->bar()->isVisible());
        // Halfway under B's last row, C's header pushes B's up.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() +
                                            ContactListDelegate::headerHeight +
                                            ContactListDelegate::rowHeight() - 10);
        QCoreApplication::processEvents();
        QCOMPARE(view->pinnedGroup(), 1);
        // B takes up its header and one row. The view was scrolled by both less 10, so C's header
        // now starts 10 below the top. B's header has to end there, which puts its top at 10 minus
        // its height.
        QCOMPARE(view->pinnedHeaderTop(), -(ContactListDelegate::headerHeight - 10));
    }

    // A refused contact file's banner leaves the window under it usable: it
    // pushes the address book down instead of covering its Import and
    // Export, leaves a docked drawer alone, and Tab goes on from its Dismiss
    // round the whole page, in a narrow window (no drawer beside the page)
    // as in a wide one.
    void aRefusalBannerLeavesTheAddressBookUsable_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withContact");
        // The two widths stand for a window without and with a docked drawer. An empty book is
        // tried as well because it has other controls than one with a contact.
        QTest::newRow("narrow, a contact") << 767 << true;
        QTest::newRow("narrow, empty") << 767 << false;
        QTest::newRow("wide, a contact") << 1200 << true;
    }
    void aRefusalBannerLeavesTheAddressBookUsable() {
        QFETCH(int, width);
        QFETCH(bool, withContact);
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("contacts.vcf"));
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        // A property line outside any card, which the core library refuses; that is what brings
        // the banner up.
        QVERIFY(made.write("FN:Ann\r\n") > 0);
        // Closing writes the buffered line out. The import reads the file by its path and would
        // find it empty otherwise.
        made.close();
        Application a;
        QWidget *window = a.app.window.get();
        window->resize(width, 800);
        if (withContact)
            a.createContact(QStringLiteral("Alice"));
        QVERIFY(a.showAddressBook());
        // The import button has to stay first in both lists: the test presses controls.first() and
        // measures the page by it. The names are also the ones Tab is expected to reach.
        const QStringList controls =
            withContact
                ? QStringList{QStringLiteral("contacts:import"), QStringLiteral("contacts:export"),
                              QStringLiteral("contacts:view")}
                : QStringList{QStringLiteral("empty:import-vcard"),
                              QStringLiteral("empty:create-contact")};
        QTRY_VERIFY(a.find(controls.first()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The banner, the drawer and the buttons have different parents, so their places can be
        // compared only once they are mapped to the window.
        const auto inWindow = [window](const QWidget *w) {
            return QRect(w->mapTo(window, QPoint()), w->size());
        };
        auto *import = static_cast<QPushButton *>(a.find(controls.first()));
        // Where the button stands without a banner, to be compared again after the banner is
        // dismissed.
        const QPoint before = inWindow(import).topLeft();
        import->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(import->hasFocus());
        // The answer is laid ready before the key is pressed, because the import asks for its file
        // while the key is being handled.
        a.files.answer(path);
        QTest::keyClick(import, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!a.bannerText().isEmpty(), 20000);
        QWidget *banner = Messenger::of(window)->banner();
        // Once laid out again, every control of the page lies clear of it.
        for (const QString &key : controls) {
            // The view is left out here: childAt() at its centre would name its viewport, not the
            // view itself. It is still among the controls Tab has to reach.
            if (key == QStringLiteral("contacts:view"))
                continue;
            // The page is laid out again after the banner appears, so its controls may need a
            // moment to move out of the way.
            QTRY_VERIFY2(!inWindow(banner).intersects(inWindow(a.find(key))), qPrintable(key));
            QWidget *control = a.find(key);
            // Not overlapping the banner is not enough: whatever else lay on top would be found
            // here instead of the control, and would take its clicks.
            QCOMPARE(window->childAt(control->mapTo(window, control->rect().center())), control);
        }
        // Beside a docked drawer, it stands over the page alone.
        if (QWidget *drawer = a.find(QStringLiteral("drawer:list")))
            QVERIFY(!inWindow(banner).intersects(inWindow(drawer)));
        // From the banner's Dismiss, Tab reaches every control of the page
        // before it comes back.
        QWidget *dismiss = tvmtest::byKey<QPushButton>(banner, QStringLiteral("banner:dismiss"));
        dismiss->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dismiss->hasFocus());
        QStringList reached;
        // The bound ends the loop if the focus gets caught somewhere and does not come round. The
        // key goes to whichever widget has the focus by then, as a person's would.
        for (int step = 0; step < 30; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == dismiss)
                break;
            reached << QApplication::focusWidget()->objectName();
        }
        // Tells a full round from a loop that ran out of steps.
        QCOMPARE(QApplication::focusWidget(), dismiss);
        for (const QString &key : controls)
            QVERIFY2(reached.contains(key), qPrintable(reached.join(u' ')));
        // Dismissed, the page takes its room back.
        QTest::keyClick(dismiss, Qt::Key_Space);
        QTRY_VERIFY(!Messenger::of(window)->banner());
        // Comparing with the place from before the banner shows that no gap stays behind where it
        // stood.
        QTRY_COMPARE(inWindow(a.find(controls.first())).topLeft(), before);
    }

    // A contact file the core library refuses is named in the window's
    // language, on the page the import began from.
    void vcardRefusalsSpeakTheWindowsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("content"); // the chosen file; "missing" names none
        QTest::addColumn<QString>("expected");
        // The expected texts come from the catalogues themselves, so a reworded translation does
        // not break the test; what is checked is which message and which language is chosen.
        const std::unique_ptr<AppLocalizations> ja = lookupAppLocalizations("ja");
        const std::unique_ptr<AppLocalizations> de = lookupAppLocalizations("de");
        QTest::newRow("empty, Japanese") << "ja" << QByteArray() << ja->importNoContactCard();
        QTest::newRow("missing, German")
            << "de" << QByteArray("missing") << de->importFileMissing();
        // One byte more than 64 MiB. The content does not matter, since the size is reason enough
        // to refuse it.
        QTest::newRow("too large, Japanese")
            << "ja" << QByteArray(64 * 1024 * 1024 + 1, 'x') << ja->importFileTooLarge();
        // Each card is well formed on its own, so the number of them is what gets this file
        // refused.
        QTest::newRow("too many cards, German")
            << "de" << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n").repeated(20001)
            << de->importTooManyContactCards();
        // The refusal names the line at fault, which is the first and only one here.
        QTest::newRow("a line outside a card, Japanese")
            << "ja" << QByteArray("FN:Ann\r\n") << ja->importContactLineRefused(1);
        QTest::newRow("a line not UTF-8, German")
            << "de" << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xff\xfe\r\nEND:VCARD\r\n")
            << de->importContactLineNotText(3);
        QTest::newRow("a card without a version, Japanese")
            << "ja" << QByteArray("BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n")
            << ja->importContactCardRefused(1, 1);
    }
    void vcardRefusalsSpeakTheWindowsLanguage() {
        QFETCH(QString, language);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("contacts.vcf"));
        // The path is made up in every case; for the missing file nothing is written there. An
        // empty file is a case of its own and is created with no bytes in it.
        if (content != "missing") {
            QFile made(path);
            QVERIFY(made.open(QIODevice::WriteOnly));
            QCOMPARE(made.write(content), content.size());
        }
        Application a;
        // The language is switched before the page is opened, so that the whole import runs in it.
        QVERIFY(a.speak(language));
        a.createContact(QStringLiteral("Alice"));
        QVERIFY(a.showAddressBook());
        QTRY_VERIFY(a.find(QStringLiteral("contacts:import")));
        a.files.answer(path);
        static_cast<QPushButton *>(a.find(QStringLiteral("contacts:import")))->click();
        // The largest files take a while to be read and refused, hence a longer wait than usual.
        QTRY_COMPARE_WITH_TIMEOUT(a.bannerText(), expected, 20000);
        QVERIFY(a.files.allAnswered());
        // The contact from before is still there and nothing was added: a refused file leaves the
        // address book as it was.
        QTRY_COMPARE_WITH_TIMEOUT(a.contactNames(), QStringList{QStringLiteral("Alice")},
                                  loadTimeout);
    }

    // A contact file imported from the address book's page shows its cards
    // there at once, on an empty page as on one with contacts.
    void importedContactsShowOnTheirPage_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("control"); // the page's import button
        QTest::addColumn<QStringList>("after");
        // An empty book has its import button in the empty state, one with contacts has it in the
        // bar above the rows, so the button's name is part of the row.
        QTest::newRow("empty") << QStringList() << "empty:import-vcard"
                               << QStringList{"Jane Doe", "John Roe"};
        QTest::newRow("with a contact") << QStringList{"Alice"} << "contacts:import"
                                        << QStringList{"Alice", "Jane Doe", "John Roe"};
    }
    void importedContactsShowOnTheirPage() {
        QFETCH(QStringList, before);
        QFETCH(QString, control);
        QFETCH(QStringList, after);
        Application a;
        for (const QString &name : before)
            a.createContact(name);
        QVERIFY(a.showAddressBook());
        // For an empty book this holds at once, as no list means no names. With a contact it makes
        // sure that the page shows the old state before the import begins.
        QTRY_COMPARE_WITH_TIMEOUT(a.contactNames(), before, loadTimeout);
        QTRY_VERIFY(a.find(control));
        auto *import = static_cast<QPushButton *>(a.find(control));
        a.app.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(a.app.window.get()));
        import->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(import->hasFocus());
        // The file holds a card for Jane Doe and one for John Roe, the two names added in the
        // table above.
        a.files.answer(tvmtest::dataPath(QStringLiteral("vcard/phone-3.0.vcf")));
        QTest::keyClick(import, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(a.contactNames(), after, loadTimeout);
        QVERIFY(a.files.allAnswered());
        // An import that went through raises no banner; the names alone might appear next to an
        // error about the rest.
        QCOMPARE(a.bannerText(), QString());
        // The folder's path is compared as a beginning, which leaves room for something open
        // beside the list but not for another page.
        QVERIFY(AppContext::location().startsWith(
            QStringLiteral("/folders/") +
            a.user().folders().contact()->id.toString(QUuid::WithoutBraces)));
    }

    // A page that shows its list anew while its window is not active (the
    // person is in another window while a sync or an import ends) gives the
    // focus to its new controls once the window is active again.
    void aListShownAnewBetweenWindowsKeepsTheFocus() {
        Application a;
        a.createContact(QStringLiteral("Alice"));
        QVERIFY(a.showAddressBook());
        QTRY_VERIFY(a.find(QStringLiteral("contacts:import")));
        QWidget *window = a.app.window.get();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The reload replaces the page's controls. A QPointer turns null when the old button is
        // deleted, so it can be compared with the new one at any time.
        QPointer<QWidget> import = a.find(QStringLiteral("contacts:import"));
        import->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(import->hasFocus());
        // Stands for the person going to another window; the focus is gone before the page is
        // rebuilt, so the page has to remember by itself where it was.
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::focusWidget());
        // Loads the list of the current location again, as the end of a sync or an import does,
        // while no window is active.
        tvmtest::finish(a.user().documents().reloadShown(a.user(), AppContext::location()));
        // A button under the same name that is not the old one shows that the page really was
        // built anew.
        QTRY_VERIFY(a.find(QStringLiteral("contacts:import")) &&
                    a.find(QStringLiteral("contacts:import")) != import);
        QApplication::setActiveWindow(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        // The new button has the focus. The old one is of no use to the keyboard any more, even
        // though it had the focus when the window was left.
        QTRY_COMPARE(QApplication::focusWidget(), a.find(QStringLiteral("contacts:import")));
    }

    // Tab reads the address book as it stands: the import and export
    // buttons above the rows come before them.
    void theAddressBookBarComesBeforeItsRowsOnTab() {
        Window w;
        w.createContact(QStringLiteral("Alice"));
        QVERIFY(w.showAddressBook());
        QTRY_VERIFY(w.find(QStringLiteral("contacts:view")));
        QWidget *view = w.find(QStringLiteral("contacts:view"));
        // Key presses move the focus only in an active window, so this is waited for before the
        // first of them.
        view->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view->window()));
        QWidget *import = w.find(QStringLiteral("contacts:import"));
        QVERIFY(import);
        import->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(import->hasFocus());
        QTest::keyClick(import, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("contacts:export"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // After the two buttons Tab enters the view as a whole; moving among the contacts inside
        // it is left to the arrow keys.
        QCOMPARE(QApplication::focusWidget(), view);
        // Shift+Tab arrives as a key of its own, Backtab, with the modifier still set. It has to
        // lead back the same way.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("contacts:export"));
    }

    // The keyboard walks the address book's contacts (never its headers),
    // sees which one it is on, and opens it with Enter.
    void theAddressBookOpensByKeyboard() {
        Window w;
        const Summary contacts = *w.user()->folders().contact();
        for (const char *name : {"Alice", "Bob", "Carl"})
            w.createContact(QString::fromLatin1(name));
        const QString path =
            QStringLiteral("/folders/") + contacts.id.toString(QUuid::WithoutBraces);
        w.go(path);
        QVERIFY(w.loadedPage());
        QTRY_VERIFY(w.find(QStringLiteral("contacts:view")));
        auto *view = qobject_cast<ContactListView *>(w.find(QStringLiteral("contacts:view")));
        view->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view->window()));
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        const auto currentName = [view] {
            // A header row has no document, so its name reads as empty and would fail the
            // comparisons below if the keyboard stopped on one.
            const MemoryDocumentPtr row = view->contacts()->document(view->currentIndex().row());
            return row ? row->document().meta.label : QString();
        };
        // The focus starts on the first contact; Down passes B's header.
        QCOMPARE(currentName(), QStringLiteral("Alice"));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(currentName(), QStringLiteral("Bob"));
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(currentName(), QStringLiteral("Alice"));
        QTest::keyClick(view, Qt::Key_Up);
        // Above the first contact there is only A's header, so Up stays where it is.
        QCOMPARE(currentName(), QStringLiteral("Alice"));
        QTest::keyClick(view, Qt::Key_Down);
        // Its row is painted ringed in the focus colour.
        const QImage row = view->viewport()->grab(view->visualRect(view->currentIndex())).toImage();
        const QRgb ring = ThemeColors::current().focusRingColor().rgb();
        bool ringed = false;
        // Looks along two lines, half way down, where a ring's sides would cross, and one pixel
        // below the top, where its upper edge would run. One pixel of the exact colour is enough.
        for (int x = 0; x < row.width() && !ringed; ++x)
            ringed = row.pixel(x, row.height() / 2) == ring || row.pixel(x, 1) == ring;
        QVERIFY(ringed);
        QTest::keyClick(view, Qt::Key_Return);
        // The contact opens inside its folder, so the path of the address book stays at the front
        // of the location.
        QTRY_VERIFY(w.router().location().startsWith(path + QStringLiteral("/view/")));
        QTRY_VERIFY(w.find(QStringLiteral("ViewSecret")));
    }

    void groupsFollowTheFirstCharacter_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("groups"); // key: names
        // Case does not divide a group, and the rows keep the order they came in: alice stays
        // before Alice. The key is shown in upper case.
        QTest::newRow("case") << QStringList{"alice", "Bob", "Alice"}
                              << QStringList{"A: alice Alice", "B: Bob"};
        QTest::newRow("first seen")
            << QStringList{"Zoe", "Adam", "Zack"} << QStringList{"Z: Zoe Zack", "A: Adam"};
        // An accented letter is a group of its own and is not filed under the plain one.
        QTest::newRow("accents") << QStringList{QStringLiteral("Émile"), "Eve"}
                                 << QStringList{QStringLiteral("É: Émile"), "E: Eve"};
        QTest::newRow("no letter") << QStringList{"1Password", "#hash", " space"}
                                   << QStringList{"1: 1Password", "#: #hash", " :  space"};
        // Three emoji joined by zero-width joiners: five code points that a reader sees as one
        // character. A key cut after the first would show a man instead of the family.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 family");
        QTest::newRow("emoji sequence")
            << QStringList{family}
            << QStringList{QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467: ") + family};
        // An e followed by a combining accent is likewise one character made of two code points.
        // It is raised to upper case with its accent and stays apart from the plain E.
        const QString combining = QStringLiteral("e\u0301clair");
        QTest::newRow("combining accent")
            << QStringList{combining, "eve"}
            << QStringList{QStringLiteral("E\u0301: ") + combining, "E: eve"};
        // A name without a first character belongs to no group, so the two empty ones are left
        // out.
        QTest::newRow("empty names") << QStringList{"", "Ann", ""} << QStringList{"A: Ann"};
    }
    void groupsFollowTheFirstCharacter() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, groups);
        QList<MemoryDocumentPtr> rows;
        for (const QString &name : names)
            rows << rowNamed(name);
        QStringList got;
        // The order of the groups is compared along with their content: they stand in the order in
        // which their first rows appear, without any sorting here.
        for (const DocumentGroup &group : groupByFirstCharacter(rows)) {
            QStringList members;
            for (const MemoryDocumentPtr &row : group.documents)
                members << row->document().meta.label;
            got << group.character + QStringLiteral(": ") + members.join(' ');
        }
        QCOMPARE(got, groups);
    }

    void emptyStatesByFolderAndType_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<qulonglong>("flags");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QStringList>("buttons");
        // Spells out the columns once, so that each case below reads as a single call; the order
        // of the arguments is the order of the columns.
        const auto row = [](const char *name, const char *state, qulonglong flags, int typeId,
                            const char *title, const char *details, QStringList buttons) {
            QTest::newRow(name) << QString::fromLatin1(state) << flags << typeId
                                << QString::fromLatin1(title) << QString::fromLatin1(details)
                                << buttons;
        };
        row("all", "all", 0, 0, "No secrets yet", "To get started create some secrets",
            {"Create a secret"});
        row("favorites", "favorites", 0, 0, "No favorites yet",
            "Tap the star next to a secret title to add it to your favorites", {});
        row("archive", "folder", 4, 0, "No archived items",
            "Move secrets here when you no longer need them", {});
        row("authenticator", "folder", 8, 0, "Box is empty", "Store one-time passcode secrets",
            {"Import URL"});
        row("contacts", "folder", 16, 0, "Box is empty", "People, organizations and groups",
            {"Import vCard", "Create new contact"});
        row("ordinary", "folder", 1, 0, "Box is empty", "Add some secrets to this folder",
            {"Add secret"});
        // The folder carries both flags, 4 and 16. The archive decides, so neither the vCard
        // import nor the button for a new contact is offered.
        row("archive before contacts", "folder", 4 | 16, 0, "No archived items",
            "Move secrets here when you no longer need them", {});
        row("logins", "filter", 0, 1, "No logins yet",
            "Login passwords for web services or other accounts", {"Create new login"});
        row("notes", "filter", 0, 2, "No notes yet", "Write notes and store them securely",
            {"Create new note"});
        row("pem", "filter", 0, 5, "No certificates yet",
            "Certificates and private keys (PEM encoded)", {"Create new certificate"});
        row("authenticators", "filter", 0, 10, "No authenticator yet", "",
            {"Create new authenticator"});
        row("links", "filter", 0, 13, "No links yet", "", {"Create new link"});
        row("search", "search", 0, 0, "No search results", "", {});
    }
    void emptyStatesByFolderAndType() {
        QFETCH(QString, state);
        QFETCH(qulonglong, flags);
        QFETCH(int, typeId);
        QFETCH(QString, title);
        QFETCH(QString, details);
        QFETCH(QStringList, buttons);
        // Used by the folder cases only. Its name, Box, turns up in the titles of the folders that
        // are called empty by name; the archive has a title of its own.
        Summary folder;
        folder.name = QStringLiteral("Box");
        folder.flags = flags;
        EmptyLayout *empty = nullptr;
        AppLocalizationsScope scope(QStringLiteral("en"), [&](QWidget *parent) {
            // The state's word picks the function to call, and a word that matches none of the
            // first four gives the search state.
            empty = state == QStringLiteral("all")         ? EmptyStates::emptyAllItems(parent)
                    : state == QStringLiteral("favorites") ? EmptyStates::emptyFavorites(parent)
                    : state == QStringLiteral("folder") ? EmptyStates::emptyFolder(folder, parent)
                    : state == QStringLiteral("filter")
                        ? EmptyStates::emptyFilterSecrets(typeId, parent)
                        : EmptyStates::emptySearch(parent);
            return empty;
        });
        // The scope has run the function above while it was built, so the layout is there without
        // being shown.
        QVERIFY(empty);
        QCOMPARE(empty->title(), title);
        QCOMPARE(empty->details(), details);
        QStringList labels;
        for (QPushButton *button : empty->buttons())
            labels << button->text();
        QCOMPARE(labels, buttons);
        // The box is held to 280 whatever the length of its text, so long details wrap.
        QVERIFY(empty->findChild<QWidget *>(QStringLiteral("empty:box"))->maximumWidth() <= 280);
    }

    void theDetailLineShowsFolderAndTime() {
        SecretMeta meta;
        meta.label = QStringLiteral("Door code");
        meta.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
        meta.tags = {QStringLiteral("home"), QStringLiteral("work")};
        Summary folder;
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Documents");
        SecretDetail detailWidget(folder, meta, true, true);
        SecretDetail *detail = &detailWidget;
        // Its own link handling only: the click reaches the signal.
        disconnect(detail, &SecretDetail::folderLinkActivated, nullptr, nullptr);
        // The height depends on how the line breaks at this width, so it is asked for before the
        // widget is shown and grabbed.
        detail->resize(500, detail->heightForWidth(500));
        detail->show();
        QVERIFY(!detail->folderRect().isEmpty());
        QVERIFY(detail->heightForWidth(500) > detail->heightForWidth(1000) ||
                detail->heightForWidth(500) > 20); // the tags take a line of their own
        // The folder and clock images lead their texts: where the image
        // draws, the line is painted; where it is clear, the line is too.
        const QImage shot = detail->grab().toImage();
        for (const auto &[area, path] :
             {std::pair{detail->folderRect(), AssetImage::folder},
              std::pair{detail->timeRect(), AssetImage::clock}}) {
            // The image is 16 high and stands in the middle of its area, at the left edge.
            const QPoint at(area.left(), area.top() + (area.height() - 16) / 2);
            // Drawn in black at full strength, the image serves as a stencil: what matters below
            // is its alpha, not its colour.
            const QImage image = AssetImage::tinted(path, Qt::black, 16, 1.0).toImage();
            QVERIFY2(!image.isNull(), qPrintable(path));
            // The corner of the image is taken as the ground colour that the clear pixels are
            // compared with.
            const QRgb clear = shot.pixel(at);
            int drawn = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const int alpha = qAlpha(image.pixel(x, y));
                    const QRgb painted = shot.pixel(at + QPoint(x, y));
                    // Clear pixels of the stencil have to show the ground, which fails if the
                    // image is shifted or another one is drawn. Strong ones, above 160, are
                    // counted if they differ from the ground. The half-transparent edges in
                    // between decide nothing.
                    if (alpha == 0)
                        QVERIFY2(painted == clear, qPrintable(path));
                    else if (alpha > 160 && painted != clear)
                        ++drawn;
                }
            // Out of 256 pixels more than ten have to be painted, so an area left blank does not
            // pass.
            QVERIFY2(drawn > 10, qPrintable(path));
        }
        QSignalSpy link(detail, &SecretDetail::folderLinkActivated);
        QTest::mouseClick(detail, Qt::LeftButton, {}, detail->folderRect().center());
        QCOMPARE(link.size(), 1);
        QCOMPARE(link.at(0).at(0).toUuid(), folder.id);
        // A folder the account lacks: no label to click.
        detail->setSecret(std::nullopt, meta);
        // Without a folder there is nothing to open, so the widget also steps out of the Tab
        // order.
        QVERIFY(detail->folderRect().isEmpty());
        QCOMPARE(detail->focusPolicy(), Qt::NoFocus);
    }

    // The folder link is a Tab stop, opened by Enter and Space.
    void theFolderLinkIsReachedByTab() {
        SecretMeta meta;
        meta.label = QStringLiteral("Door code");
        meta.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
        Summary folder;
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Documents");
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // Gives Tab a place to start from, since the link has to be reached from another field.
        auto *before = new QLineEdit;
        column->addWidget(before);
        auto *detail = new SecretDetail(folder, meta, false, true);
        // The widget's own handling would try to open the folder, and there is no navigator in
        // this window. Disconnected before the spy is attached, so that the spy stays.
        disconnect(detail, &SecretDetail::folderLinkActivated, nullptr, nullptr);
        column->addWidget(detail);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy link(detail, &SecretDetail::folderLinkActivated);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(detail->hasFocus());
        QTest::keyClick(detail, Qt::Key_Return);
        QTest::keyClick(detail, Qt::Key_Space);
        // Enter and Space open the link once each.
        QCOMPARE(link.size(), 2);
        QCOMPARE(link.at(1).at(0).toUuid(), folder.id);
    }

    // A detail in a script whose letters join (an Arabic folder name, an
    // Arabic date) is laid out and drawn in the proportional style with no
    // letter spacing: fixed-width cells would tear its letters apart.
    void joinedScriptsKeepTheirLettersTogether_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("monospaced");
        QTest::newRow("arabic") << QStringLiteral("المستندات") << false;
        QTest::newRow("latin") << QStringLiteral("Documents") << true;
        // One word in a joined script is enough to set the whole text in the proportional style.
        QTest::newRow("mixed") << QStringLiteral("Work المستندات") << false;
    }
    void joinedScriptsKeepTheirLettersTogether() {
        QFETCH(QString, folder);
        QFETCH(bool, monospaced);
        // The proportional style with its letter spacing set to zero is expected unless the text
        // is plain Latin, which keeps the monospaced one.
        QFont expected = TextStyles::bodySmall();
        expected.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        if (monospaced)
            expected = TextStyles::monoSmall();
        // The reading direction moves the folder to the other side but must not change its width
        // or its font.
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const SecretDetailLayout layout({folder, QString(), {}}, 1000, direction);
            // The font itself cannot be asked for, so it is told by the width: icon, gap, the text
            // measured in the expected font, and 4 more. At a width of 1000 there is room for the
            // text in full.
            QCOMPARE(layout.folderRect().width(),
                     SecretDetailLayout::iconSize + SecretDetailLayout::iconGap +
                         QFontMetrics(expected).horizontalAdvance(folder) + 4);
        }
    }

    void anAvatarShowsThePhotoOrTheInitials() {
        // A real PNG is encoded in memory, so decoding is tested on bytes such as a contact would
        // carry, without a file.
        QImage photo(8, 8, QImage::Format_ARGB32);
        photo.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        QVERIFY(ContactAvatar::decode(png));
        // Bytes that are no image, and no bytes at all, give an empty answer and not an error,
        // which lets the avatar fall back on the initials.
        QVERIFY(!ContactAvatar::decode(QByteArray("not an image")));
        QVERIFY(!ContactAvatar::decode({}));

        // A contact without a photo keeps its initials; a row without a tap
        // action does not react.
        Window w;
        // Five names in lower case: the initials come in capitals and stop at four, so byron is
        // left out of AMLK.
        const QUuid id = w.createContact(QStringLiteral("ada mary lovelace king byron"));
        const std::optional<Document> document = tvmtest::finish(
            w.user()->documents().fetchOne(*w.user(), w.user()->folders().contact()->id, id));
        QVERIFY(document);
        // Built without a tap action, which is why the item is expected not to be tappable.
        ContactListItem item(w.user(), *w.user()->folders().contact(), *document);
        item.show();
        QCOMPARE(item.avatar()->initials(), QStringLiteral("AMLK"));
        QVERIFY(!item.isTappable());
        // Nothing announces that a photo is missing, so the load is given some time before the
        // avatar is found to have none.
        QTest::qWait(50);
        QVERIFY(!item.avatar()->hasPhoto());
    }

    void aMemberReferenceLoadsItsContact() {
        Window w;
        const QUuid id = w.createContact(QStringLiteral("Grace"));
        // The reference holds just the contact's id; the loader fetches the document by it from
        // the contacts folder and puts the item in place afterwards, hence the wait.
        ContactLoader found(*w.user(), toMemberUrn(id));
        QTRY_VERIFY(found.item());
        QCOMPARE(found.item()->document().meta.label, QStringLiteral("Grace"));
        // A freshly made id that no contact has, in a reference that is otherwise well formed.
        const QString gone = toMemberUrn(QUuid::createUuid());
        ContactLoader missing(*w.user(), gone);
        QTRY_VERIFY(missing.findChild<QWidget *>(QStringLiteral("contact-loader:missing")));
        QStringList texts;
        for (QLabel *label : missing.findChildren<QLabel *>())
            texts << label->text();
        // The message repeats the whole reference, so a member that cannot be found can still be
        // told from another.
        QVERIFY2(texts.contains(QStringLiteral("Contact missing (") + gone + u')'),
                 qPrintable(texts.join('|')));
    }

    void aMemberWithoutContactsFolderShowsTheError() {
        // An ordinary folder is the only one, so there is no contacts folder in which a member
        // could be looked up.
        FakeUser users({folderNamed(QStringLiteral("Documents"), 1)});
        User *user = users.user.get();
        ContactLoader *loader = nullptr;
        AppLocalizationsScope scope(QStringLiteral("en"), [&](QWidget *parent) {
            loader = new ContactLoader(*user, toMemberUrn(QUuid::createUuid()), {}, parent);
            return loader;
        });
        QVERIFY(loader);
        QTRY_VERIFY(loader->findChild<QWidget *>(QStringLiteral("contact-loader:error")));
        // The error comes before any request: the loader sees that the folder is missing and does
        // not ask the account for documents.
        QVERIFY(users.account->callsTo(QStringLiteral("loadDocuments")).empty());
    }
};

// These tests show real windows and send them keys and clicks, so they need the full widget
// application.
TVM_TEST_MAIN(VaultListsTest)

} // namespace tst_vault_lists
#include "tst_vault_lists.moc"
