#pragma once

// Made-up secrets for the search benchmarks: labels of one to three words
// from a small vocabulary with a number, up to two tags, every type, four
// folders; the same for a given count on every run.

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

struct Generated {
    SecretMeta meta;
    size_t folder = 0; // into the account's folders
};

inline std::vector<Generated> generate(size_t count) {
    std::mt19937 random(20240601u);
    const QStringList &words = vocabulary();
    std::uniform_int_distribution<int> word(0, int(words.size()) - 1);
    std::uniform_int_distribution<int> three(1, 3);
    std::uniform_int_distribution<int> tagCount(0, 2);
    std::uniform_int_distribution<int> type(0, tvm::enumCount<SecretType>() - 1);
    std::uniform_int_distribution<int> folder(0, 3);
    std::uniform_int_distribution<int> number(0, 9999);
    std::vector<Generated> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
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
        out.push_back(
            Generated{.meta = SecretMeta{.kind = *tvm::enumFromIndex<SecretType>(type(random)),
                                         .flags = 0,
                                         .label = label.join(u' '),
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

} // namespace benchdata
