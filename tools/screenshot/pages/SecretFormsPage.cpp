// The login form of a new account's stored login, in one mode:
//     secret_forms_gallery --mode create|view|edit --theme dark --language ar
//                          --width 767 --out x.png
// The core library works in a fresh temporary documents folder.
#include "controls/ControlCatalogue.h"
#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/SecretForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

struct Gallery {
    QString mode;
    QString theme;
    QString language;
    int width = 767;
    QString out;
    QTemporaryDir documents;
    std::shared_ptr<ApplicationImpl> application;
    std::shared_ptr<AccountUser> handle;
    std::unique_ptr<User> user;
    std::unique_ptr<QWidget> window;
};

SecretData sampleLogin(const QUuid &id) {
    SecretData data;
    data.id = id;
    data.meta.kind = SecretType::account;
    data.meta.label = QStringLiteral("Bank of Example");
    data.meta.tags = {QStringLiteral("finance"), QStringLiteral("home")};
    data.secret = Secret_Account{QStringLiteral("ada.lovelace"), QStringLiteral("correct horse"),
                                 QStringLiteral("https://bank.example.com"),
                                 UserData{{}, QStringLiteral("Branch on Main Street"), {}}};
    return data;
}

QCoro::Task<void> run(Gallery *g) {
    QFuture<void> init = CoreLib::init();
    co_await init;
    g->application = ApplicationImpl::create(g->documents.path());
    QFuture<Startup> booted = g->application->bootup(QStringLiteral("{}"));
    co_await booted;
    g->handle = AccountUserImpl::create();
    QFuture<SignInResponse> signedUp =
        g->handle->signUp(QStringLiteral("Gallery"), QStringLiteral("correct horse battery"), false,
                          QStringLiteral("Documents"), QStringLiteral("Archive"),
                          QStringLiteral("Authenticator"), QStringLiteral("Contacts"));
    const SignInResponse response = co_await signedUp;
    g->user = User::fromResponse(g->handle, response);
    const Summary folder = g->user->folders().findDefaultSummary();

    std::optional<SecretData> stored;
    if (g->mode != QLatin1String("create"))
        stored = sampleLogin(QUuid::createUuid());

    g->window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(g->window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scope = new AppLocalizationsScope(g->language, [g, folder, stored](QWidget *) {
        auto *userScope = new UserScope(g->user.get());
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        SecretForm::Options o;
        o.location = QStringLiteral("/all-secrets");
        o.folder = folder;
        o.type = SecretType::account;
        o.secretData = stored;
        o.readOnly = g->mode == QLatin1String("view");
        o.showActions = !o.readOnly;
        o.submitLabel = controlCatalogue(page).save();
        if (!o.readOnly)
            o.onCancel = [] {};
        o.user = g->user.get();
        column->addWidget(new SecretForm(std::move(o), page));
        column->addStretch(1);
        scroll->setWidget(page);
        userScope->setChild(scroll);
        return userScope;
    });
    layout->addWidget(scope);
    g->window->resize(g->width, 880);
    g->window->show();

    QTimer settle;
    settle.setSingleShot(true);
    settle.start(900);
    co_await settle;
    if (!g->window->grab().save(g->out))
        std::fprintf(stderr, "could not write the picture\n");
    g->user.reset();
    QFuture<void> signedOut = g->handle->signOut();
    co_await signedOut;
    qApp->quit();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"mode", "create, view or edit", "mode", "create"},
                       {"theme", "default, dark or light", "theme", "default"},
                       {"language", "interface language", "code", "en"},
                       {"width", "window width", "pixels", "767"},
                       {"out", "picture to write", "file"}});
    parser.process(app);
    Gallery gallery;
    gallery.mode = parser.value("mode");
    gallery.theme = parser.value("theme");
    gallery.language = parser.value("language");
    gallery.width = parser.value("width").toInt();
    gallery.out = parser.value("out");
    AppTheme::apply(gallery.theme, gallery.theme == QLatin1String("dark"));
    QTimer::singleShot(0, &app, [&gallery] { detached(run(&gallery), QStringLiteral("gallery")); });
    return app.exec();
}
