/*
 * Picks the photo bytes of a contact secret. The photos are ranked by preference and tried in
 * turn, so one that cannot be decoded gives way to the next. Nothing is fetched: a photo that is
 * only a web address is passed over.
 */
#include "search/AvatarPhoto.h"

#include "ffi/api/vcard/Vcard.h"

#include <algorithm>

namespace tvmcore {
namespace {

std::optional<QByteArray> fromBase64(QByteArray encoded) {
    // Folded card lines leave white space inside the value.
    encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

struct Candidate {
    int pref;
    QString value;
    bool uri;
};

} // namespace

std::optional<QByteArray> AvatarPhoto::fromDataUri(const QString &uri) {
    if (!uri.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = uri.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // Skips the 5 characters of "data:". In data:image/png;base64,AAAA the comma is at 21, so the
    // header is the 16 characters image/png;base64.
    const QStringView header = QStringView(uri).mid(5, comma - 5);
    // Percent signs are decoded before base64, so an escaped %2B is a plus again by then.
    const QByteArray data = QByteArray::fromPercentEncoding(uri.mid(comma + 1).toUtf8());
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return fromBase64(data);
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

std::optional<QByteArray> AvatarPhoto::of(const Secret &secret) {
    const Secret_Contact *contact = secret.as<Secret_Contact>();
    if (!contact)
        return std::nullopt;
    std::vector<Candidate> photos;
    for (const TextOrUriProperty &photo : contact->vcard->photo) {
        const auto *text = photo.as<TextOrUriProperty_Text>();
        const auto *uri = photo.as<TextOrUriProperty_Uri>();
        const std::optional<Parameters> &parameters =
            text ? text->field0.parameters : uri->field0.parameters;
        // PREF runs from 1, the most preferred; a photo without one comes last.
        const int pref = parameters && parameters->pref ? int(*parameters->pref) : 101;
        photos.push_back(Candidate{.pref = pref,
                                   .value = text ? text->field0.value : uri->field0.value,
                                   .uri = uri != nullptr});
    }
    // Stable, so photos of equal preference keep the card's order: none, 5, 1 is tried as 1, 5,
    // none.
    std::stable_sort(photos.begin(), photos.end(),
                     [](const Candidate &a, const Candidate &b) { return a.pref < b.pref; });
    for (const Candidate &photo : photos) {
        const QString value = photo.value.trimmed();
        std::optional<QByteArray> bytes = fromDataUri(value);
        // A text value may be bare base64. A colon is not in that alphabet and suggests an
        // address, so such values are not tried.
        if (!bytes && !photo.uri && !value.contains(u':'))
            bytes = fromBase64(value.toLatin1());
        if (bytes)
            return bytes;
    }
    return std::nullopt;
}

} // namespace tvmcore
