// The form of one secret type, in one mode, over a sample secret of that type.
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

// Filled by hand instead of through sampleOf, which has no parameter for tags.
SecretData sampleLogin() {
    SecretData data;
    data.meta.kind = SecretType::account;
    data.meta.label = QStringLiteral("Bank of Example");
    data.meta.tags = {QStringLiteral("finance"), QStringLiteral("home")};
    data.secret = Secret_Account{QStringLiteral("ada.lovelace"), QStringLiteral("correct horse"),
                                 QStringLiteral("https://bank.example.com"),
                                 UserData{{}, QStringLiteral("Branch on Main Street"), {}}};
    return data;
}

// The kind is stored only in meta and isn't checked against the secret, so the caller has to pass
// a body of the matching type. The id is left unset here; takeSecretForm gives one to the copy it
// shows.
SecretData sampleOf(SecretType kind, const QString &label, Secret secret) {
    SecretData data;
    data.meta.kind = kind;
    data.meta.label = label;
    data.secret = std::move(secret);
    return data;
}

// Fills only the comment of the user data and leaves the members on either side of it empty.
UserData commented(const QString &comment) {
    return UserData{{}, comment, {}};
}

// The stored secret each type is shown with, by the --type name.
struct Sample {
    // Compared whole and with case, so "Card" does not find "card".
    const char *type;
    SecretType kind;
    // A function instead of a value, so only the chosen sample is ever built, and afresh on each
    // call. The lambdas in the table fit here because they capture nothing; one with a capture
    // would not convert to a plain function pointer.
    SecretData (*stored)();
};

// The order matters twice: the first entry is what sampleNamed falls back to, and the help text
// lists the names in this order. The kind stands twice in the entries that use sampleOf, once for
// the form and once inside the stored secret, and the two have to agree.
const Sample samples[] = {
    {"login", SecretType::account, sampleLogin},
    {"card", SecretType::card,
     [] {
         return sampleOf(SecretType::card, QStringLiteral("Travel card"),
                         Secret_Card{QStringLiteral("4111111111111111"),
                                     QStringLiteral("2027-03-15T00:00:00.000Z"),
                                     QStringLiteral("123"), QStringLiteral("ADA LOVELACE"),
                                     QStringLiteral("9876"),
                                     commented(QStringLiteral("Blue card"))});
     }},
    {"bank", SecretType::bank,
     [] {
         return sampleOf(SecretType::bank, QStringLiteral("Savings"),
                         Secret_Bank{QStringLiteral("12345678"),
                                     QStringLiteral("40-11-62"),
                                     QStringLiteral("DE89 3704 0044 0532 0130 00"),
                                     QStringLiteral("COBADEFFXXX"),
                                     QStringLiteral("COBADEFF"),
                                     {}});
     }},
    {"identity", SecretType::identity,
     [] {
         return sampleOf(SecretType::identity, QStringLiteral("Passport"),
                         Secret_Identity{IdentityKind::passport,
                                         QStringLiteral("X1234567"),
                                         QStringLiteral("London"),
                                         QStringLiteral("2020-05-01T00:00:00.000Z"),
                                         QStringLiteral("2030-04-30T00:00:00.000Z"),
                                         {}});
     }},
    {"totp", SecretType::totp,
     [] {
         // The key, the issuer and the account name each stand twice, once inside the otpauth URI
         // and once as a value of their own. Change both places together, or the sample
         // contradicts itself.
         return sampleOf(SecretType::totp, QStringLiteral("Example mail"),
                         Secret_Totp{6,
                                     30,
                                     QStringLiteral("Example"),
                                     QStringLiteral("ada"),
                                     QStringLiteral("otpauth://totp/Example:ada?secret="
                                                    "JBSWY3DPEHPK3PXP&issuer=Example"),
                                     QStringLiteral("JBSWY3DPEHPK3PXP"),
                                     {}});
     }},
    {"pem", SecretType::pem,
     [] {
         return sampleOf(SecretType::pem, QStringLiteral("Server certificate"),
                         Secret_Pem{QStringLiteral("-----BEGIN CERTIFICATE-----\n"
                                                   "MIIBszCCAVmgAwIBAgIUQ2V4YW1wbGU=\n"
                                                   "-----END CERTIFICATE-----\n"),
                                    1,
                                    {}});
     }},
    {"file", SecretType::file,
     [] {
         return sampleOf(SecretType::file, QStringLiteral("Scanned letter"),
                         Secret_File{QStringLiteral("letter.png"), QStringLiteral("image/png"),
                                     QByteArray(32, '\x5a'), 48213, std::nullopt,
                                     commented(QStringLiteral("From the bank"))});
     }},
    {"list", SecretType::list,
     [] {
         return sampleOf(SecretType::list, QStringLiteral("Router"),
                         Secret_List{{Credential{QStringLiteral("admin"), QStringLiteral("s3cret")},
                                      Credential{QStringLiteral("Wi-Fi"),
                                                 QStringLiteral("long horse battery")}},
                                     {}});
     }},
};

// Never fails: a name that isn't in the table gives the login sample. That includes the contact
// types, which takeSecretForm looks up separately. The reference points into the static table, so
// it stays valid for the whole run.
const Sample &sampleNamed(const QString &type) {
    for (const Sample &sample : samples)
        if (type == QLatin1String(sample.type))
            return sample;
    return samples[0];
}

// Joins the names from the table, "login, card, bank" and so on, so a new entry appears in the
// help text without further work.
QString sampleNames() {
    QStringList names;
    for (const Sample &sample : samples)
        names << QLatin1String(sample.type);
    return names.join(QStringLiteral(", "));
}

QCoro::Task<void> takeSecretForm(Shot &shot) {
    const QString mode = shot.value(QStringLiteral("mode"));
    const Sample &sample = sampleNamed(shot.value(QStringLiteral("type")));
    // The same --type value is looked up in both sets of samples. When it names a contact type,
    // this result wins over the login fallback held in sample.
    std::optional<ContactSample> contact = contactSample(shot.value(QStringLiteral("type")));
    co_await shot.startApplication();
    User *user = co_await Shot::signUp(QStringLiteral("Ada"));
    // The account applies its own theme and language first.
    co_await Shot::settle();
    const Summary folder = user->folders().findDefaultSummary();

    std::optional<SecretData> stored;
    // Only "create" starts from an empty form. Any other mode, even a misspelt one, gets the
    // stored sample.
    if (mode != QLatin1String("create")) {
        stored = sample.stored();
        // The samples carry no id and are not saved in the account, so one is made up here. It
        // differs from run to run.
        stored->id = QUuid::createUuid();
    }
    // The preparation is awaited before the form is built. A contact then replaces the whole
    // stored value, the id made above included, while in create mode stored stays empty for
    // contacts too.
    if (contact) {
        co_await prepareContactSample(user, *contact);
        if (stored)
            stored = contact->stored;
    }
    // For a contact, sample is just the login fallback, so its kind must not be used.
    const SecretType kind = contact ? SecretType::contact : sample.kind;

    // The builder captures copies, so it does not depend on the local variables of this coroutine.
    QWidget *window = shot.showWindow(
        [user, mode, folder, stored, kind, contact](QWidget *) {
            // The widgets nest as user scope, scroll area, page, form, and the scope at the top is
            // what the window receives.
            auto *userScope = new UserScope(user);
            auto *scroll = new QScrollArea;
            // Lets the page follow the width of the scroll area; otherwise it would keep its own
            // preferred size.
            scroll->setWidgetResizable(true);
            auto *page = new QWidget;
            auto *column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            SecretForm::Options o;
            o.location = QStringLiteral("/all-secrets");
            o.folder = folder;
            o.type = kind;
            if (contact)
                o.contactType = contact->kind;
            o.secretData = stored;
            // Together with secretData this makes up the three modes: "view" is read-only with
            // data, "edit" is editable with data and "create" is editable without. Actions and the
            // cancel callback are left out only in view mode.
            o.readOnly = mode == QLatin1String("view");
            o.showActions = !o.readOnly;
            o.submitLabel = controlCatalogue(page).save();
            // Does nothing when called, but gives the editable form a callback that is set.
            if (!o.readOnly)
                o.onCancel = [] {};
            o.user = user;
            column->addWidget(new SecretForm(std::move(o), page));
            // Takes up the spare height, so that a short form stays at the top instead of being
            // spread over the window.
            column->addStretch(1);
            scroll->setWidget(page);
            userScope->setChild(scroll);
            return userScope;
        },
        880);
    co_await Shot::settle(900);
    // Runs on the finished window, after the form has had time to be laid out, and then needs a
    // wait of its own for its changes to show.
    if (contact) {
        finishContactSample(window, *contact);
        co_await Shot::settle(300);
    }
    shot.finish(window);
}

} // namespace

// With neither option given, the defaults lead to an empty login form. The keys "mode" and "type"
// are the ones takeSecretForm reads, and the contact names are added to the help because --type
// accepts them as well.
Page secretFormsPage() {
    return {
        "secret-forms",
        "the form of one secret type in one mode",
        {{QStringLiteral("mode"), QStringLiteral("create, view or edit"), QStringLiteral("mode"),
          QStringLiteral("create")},
         {QStringLiteral("type"), sampleNames() + QStringLiteral(", ") + contactSampleNames(),
          QStringLiteral("type"), QStringLiteral("login")}},
        takeSecretForm};
}
