#pragma once

// Made-up secrets for the search benchmarks: labels of one to three words
// from a small vocabulary with a number, up to two tags, every type, four
// folders; the same for a given count on every run. generateVault() makes a
// person's vault instead: mostly logins with user names and websites, notes,
// cards with their holders, contacts with e-mail addresses and
// organisations, spread over many folders.

#include "ffi/api/types/Document.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/vcard/Vcard.h"

#include <QStringList>
#include <QUuid>

#include <array>
#include <random>
#include <vector>

namespace benchdata {

inline const QStringList &vocabulary() {
    static const QStringList words = [] {
        QStringList out;
        for (const char *word :
             {"acme",    "mail",    "bank",   "github", "router",   "office",  "travel",
              "shop",    "cloud",   "server", "family", "school",   "doctor",  "insurance",
              "phone",   "wifi",    "backup", "laptop", "work",     "home",    "garden",
              "music",   "video",   "forum",  "news",   "energy",   "water",   "tax",
              "pension", "airline", "hotel",  "rental", "gym",      "library", "printer",
              "camera",  "crypto",  "wallet", "market", "design",   "photo",   "storage",
              "domain",  "hosting", "vpn",    "chat",   "calendar", "notes",   "passport",
              "license"})
            out << QString::fromLatin1(word);
        return out;
    }();
    return words;
}

inline std::array<QUuid, 4> folders() {
    return {QUuid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), QUuid(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2),
            QUuid(3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3), QUuid(4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4)};
}

// A label of one to three words (the last one capitalised) and a number,
// then up to two tags, drawn from `random` in that order.
inline std::pair<QString, std::vector<QString>> labelAndTags(std::mt19937 &random) {
    const QStringList &words = vocabulary();
    std::uniform_int_distribution<int> word(0, int(words.size()) - 1);
    std::uniform_int_distribution<int> three(1, 3);
    std::uniform_int_distribution<int> tagCount(0, 2);
    std::uniform_int_distribution<int> number(0, 9999);
    QStringList label;
    for (int n = three(random); n > 0; --n) {
        QString w = words.at(word(random));
        if (n == 1)
            w[0] = w[0].toUpper();
        label << w;
    }
    label << QString::number(number(random));
    std::vector<QString> tags;
    for (int n = tagCount(random); n > 0; --n)
        tags.push_back(words.at(word(random)));
    return {label.join(u' '), std::move(tags)};
}

struct Generated {
    SecretMeta meta;
    size_t folder = 0; // into the account's folders
};

inline std::vector<Generated> generate(size_t count) {
    std::mt19937 random(20240601u);
    std::uniform_int_distribution<int> type(0, tvm::enumCount<SecretType>() - 1);
    std::uniform_int_distribution<int> folder(0, 3);
    std::uniform_int_distribution<int> number(0, 9999);
    std::vector<Generated> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto [label, tags] = labelAndTags(random);
        out.push_back(
            Generated{.meta = SecretMeta{.kind = *tvm::enumFromIndex<SecretType>(type(random)),
                                         .flags = 0,
                                         .label = label,
                                         .lastUpdated = QStringLiteral("2026-03-01T09:30:00.000Z"),
                                         .tags = tags,
                                         .favorite = number(random) < 500},
                      .folder = size_t(folder(random))});
    }
    return out;
}

// The content a generated secret is stored with; small, as most are.
inline Secret contentOf(const SecretMeta &meta) {
    if (meta.kind == SecretType::contact)
        return Secret_Contact{.vcard = Vcard::blank(Kind::individual)};
    return Secret_Note{.text = QStringLiteral("some words of a note")};
}

struct VaultSecret {
    Generated generated;
    QString person;  // a login's user name, a card's holder, a contact's name
    QString website; // a login's host, a contact's mail domain
};

inline std::vector<VaultSecret> generateVault(size_t count, size_t folders) {
    std::mt19937 random(20261214u);
    const QStringList &words = vocabulary();
    static const char *const names[] = {"alice", "bob",   "carol", "dave",  "erin",  "frank",
                                        "grace", "heidi", "ivan",  "judy",  "mallory", "niaj",
                                        "olivia", "peggy", "rupert", "sybil", "trent", "victor",
                                        "walter", "yves"};
    std::uniform_int_distribution<int> word(0, int(words.size()) - 1);
    std::uniform_int_distribution<int> name(0, int(std::size(names)) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<size_t> folder(0, folders - 1);
    std::uniform_int_distribution<int> number(0, 9999);
    std::vector<VaultSecret> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int kind = percent(random);
        const SecretType type = kind < 60   ? SecretType::account
                                : kind < 75 ? SecretType::note
                                : kind < 85 ? SecretType::card
                                : kind < 95 ? SecretType::contact
                                            : SecretType::password;
        auto [label, tags] = labelAndTags(random);
        const QString person =
            QString::fromLatin1(names[name(random)]) + QString::number(number(random));
        const QString website =
            words.at(word(random)) + QStringLiteral(".") + words.at(word(random)) +
            QStringLiteral(".example");
        out.push_back(VaultSecret{
            .generated = Generated{.meta = SecretMeta{.kind = type,
                                                      .flags = 0,
                                                      .label = label,
                                                      .lastUpdated = QStringLiteral(
                                                          "2026-03-01T09:30:00.000Z"),
                                                      .tags = tags,
                                                      .favorite = number(random) < 500},
                                   .folder = folder(random)},
            .person = person,
            .website = website});
    }
    return out;
}

// A vault secret's content, with what the search indexes and what it must
// not (passwords, numbers, notes).
inline Secret contentOf(const VaultSecret &secret) {
    switch (secret.generated.meta.kind) {
    case SecretType::account:
        return Secret_Account{.account = secret.person,
                              .password = QStringLiteral("pw-") + secret.person,
                              .url = QStringLiteral("https://") + secret.website +
                                     QStringLiteral("/login?next=/home")};
    case SecretType::card:
        return Secret_Card{.number = QStringLiteral("4111111111111111"),
                           .cvv = QStringLiteral("123"),
                           .name = secret.person};
    case SecretType::contact: {
        Vcard card = Vcard::blank(Kind::individual);
        card.email = {TextProperty{.value = secret.person + QStringLiteral("@") + secret.website}};
        card.org = {TextListProperty{.value = {secret.website}}};
        return Secret_Contact{.vcard = card};
    }
    case SecretType::password:
        return Secret_Password{.password = QStringLiteral("pw-") + secret.person};
    default:
        return Secret_Note{.text = QStringLiteral("some words of a note about ") + secret.person};
    }
}

} // namespace benchdata
