/*
 * Fills an account with fixed entries for pictures: first a mixed set in the default folder, then
 * people in the contacts folder. Both sets go through createSecret, the second only after the
 * first is done. The id from the first call is the one returned, and takeApp puts it in place of
 * {first} in a location.
 */
#include "Samples.h"

#include "ffi/api/vcard/Vcard.h"
#include "model/user/User.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"

QCoro::Task<QUuid> addSampleSecrets(User &user) {
    const auto meta = [](SecretType kind, QString label, std::vector<QString> tags = {},
                         bool favorite = false) {
        SecretMeta made;
        made.kind = kind;
        made.label = std::move(label);
        // A fixed time keeps this date the same from one run to the next.
        made.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
        made.tags = std::move(tags);
        made.favorite = favorite;
        return made;
    };
    // Two logins and the router entry share this password, so it occurs three times in the
    // account.
    const QString password = QStringLiteral("Tr0ub4dor&3-sample");
    // The set mixes four types, tagged and untagged entries, two favourites and one very long
    // label, so that a list shows these cases side by side.
    std::vector<NewSecret> secrets{
        {meta(SecretType::account, QStringLiteral("Bank of Example online banking"),
              {QStringLiteral("banking"), QStringLiteral("family")}, true),
         Secret_Account{QStringLiteral("alice"), password, std::nullopt, {}}},
        {meta(SecretType::account, QStringLiteral("GitHub"), {QStringLiteral("work")}),
         Secret_Account{QStringLiteral("alice"), password, std::nullopt, {}}},
        {meta(SecretType::note, QStringLiteral("Wi-Fi at the cabin"), {}, true),
         Secret_Note{QStringLiteral("sample"), {}}},
        {meta(SecretType::password, QStringLiteral("Router admin")),
         Secret_Password{password, std::nullopt, {}}},
        {meta(SecretType::card, QStringLiteral("Travel card"), {QStringLiteral("travel")}),
         Secret_Card{QStringLiteral("4111111111111111"),
                     std::nullopt,
                     QStringLiteral("123"),
                     std::nullopt,
                     std::nullopt,
                     {}}},
        {meta(SecretType::note, QStringLiteral("Passport numbers for the whole family, renewed"
                                               " every ten years")),
         Secret_Note{QStringLiteral("sample"), {}}},
    };
    const Summary folder = user.folders().findDefaultSummary();
    const std::optional<QUuid> first =
        co_await createSecret(user, QStringLiteral("/all-secrets"), folder, secrets, false);
    // An account without a contacts folder gets no people, and the secrets above are kept.
    if (const std::optional<Summary> contacts = user.folders().contact()) {
        std::vector<NewSecret> people;
        // The names test sorting: by plain character codes "alan turing" would follow "Zoe
        // Example", and the accented name would come last.
        for (const char *name : {"Ada Lovelace", "alan turing", "Anne Bonny", "Grace Hopper",
                                 "\u00c9mile Zola", "Zoe Example"}) {
            const QString label = QString::fromUtf8(name);
            Vcard card;
            card.kind = KindProperty{std::nullopt, Kind::individual, std::nullopt};
            card.formattedName = {TextProperty{std::nullopt, label, std::nullopt}};
            people.push_back(
                {meta(SecretType::contact, label), Secret_Contact{tvm::Box<Vcard>(card), {}}});
        }
        co_await createSecret(user, QStringLiteral("/all-secrets"), *contacts, people, false);
    }
    // The null id stands for a first call that gave no id.
    co_return first.value_or(QUuid());
}
