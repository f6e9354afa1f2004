// The login form of a new account's stored login, in one mode.
#include "SecretFormsPage.h"

#include "ContactSamples.h"
#include "Shot.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/SecretForm.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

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

QCoro::Task<void> takeSecretForm(Shot &shot) {
    const QString mode = shot.value(QStringLiteral("mode"));
    std::optional<ContactSample> contact = contactSample(shot.value(QStringLiteral("type")));
    co_await shot.startApplication();
    User *user = co_await Shot::signUp(QStringLiteral("Ada"));
    // The account applies its own theme and language first.
    co_await Shot::settle();
    const Summary folder = user->folders().findDefaultSummary();

    std::optional<SecretData> stored;
    if (mode != QLatin1String("create"))
        stored = sampleLogin(QUuid::createUuid());
    if (contact) {
        co_await prepareContactSample(user, *contact);
        if (mode != QLatin1String("create"))
            stored = contact->stored;
    }

    QWidget *window = shot.showWindow(
        [user, mode, folder, stored, contact](QWidget *) {
            auto *userScope = new UserScope(user);
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            auto *page = new QWidget;
            auto *column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            SecretForm::Options o;
            o.location = QStringLiteral("/all-secrets");
            o.folder = folder;
            o.type = contact ? SecretType::contact : SecretType::account;
            if (contact)
                o.contactType = contact->kind;
            o.secretData = stored;
            o.readOnly = mode == QLatin1String("view");
            o.showActions = !o.readOnly;
            o.submitLabel = controlCatalogue(page).save();
            if (!o.readOnly)
                o.onCancel = [] {};
            o.user = user;
            column->addWidget(new SecretForm(std::move(o), page));
            column->addStretch(1);
            scroll->setWidget(page);
            userScope->setChild(scroll);
            return userScope;
        },
        880);
    co_await Shot::settle(900);
    if (contact)
        finishContactSample(window, *contact);
    co_await Shot::settle(300);
    shot.finish(window);
}

} // namespace

Page secretFormsPage() {
    return {"secret-forms",
            "the login form of a new account in one mode",
            {{QStringLiteral("mode"), QStringLiteral("create, view or edit"),
              QStringLiteral("mode"), QStringLiteral("create")},
             {QStringLiteral("type"), QStringLiteral("login, or a contact: ") + contactSampleNames(),
              QStringLiteral("type"), QStringLiteral("login")}},
            takeSecretForm};
}
