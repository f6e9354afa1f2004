#include "search/IndexedFields.h"

#include "ffi/api/vcard/Vcard.h"

#include <QStringList>

namespace tvmcore {

bool IndexedFields::hasFields(SecretType type) {
    return type == SecretType::account || type == SecretType::card ||
           type == SecretType::contact;
}

QString IndexedFields::hostOf(const QString &url) {
    QStringView rest = QStringView(url).trimmed();
    if (const qsizetype scheme = rest.indexOf(u"://"); scheme >= 0)
        rest = rest.mid(scheme + 3);
    else if (rest.startsWith(u"//"))
        rest = rest.mid(2);
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (rest.at(i) == u'/' || rest.at(i) == u'?' || rest.at(i) == u'#' ||
            rest.at(i) == u'\\') {
            rest = rest.left(i);
            break;
        }
    if (const qsizetype user = rest.lastIndexOf(u'@'); user >= 0)
        rest = rest.mid(user + 1);
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        rest = close > 0 ? rest.mid(1, close - 1) : QStringView();
    } else if (const qsizetype port = rest.lastIndexOf(u':'); port >= 0) {
        rest = rest.left(port);
    }
    return rest.toString();
}

std::vector<QString> IndexedFields::of(const Secret &secret) {
    std::vector<QString> fields;
    const auto add = [&](const QString &text) {
        if (!text.trimmed().isEmpty())
            fields.push_back(text);
    };
    if (const auto *login = secret.as<Secret_Account>()) {
        add(login->account);
        if (login->url)
            add(hostOf(*login->url));
    } else if (const auto *card = secret.as<Secret_Card>()) {
        if (card->name)
            add(*card->name);
    } else if (const auto *contact = secret.as<Secret_Contact>()) {
        const Vcard &vcard = *contact->vcard;
        for (const TextProperty &name : vcard.formattedName)
            add(name.value);
        if (vcard.name)
            add(QStringList(vcard.name->value.begin(), vcard.name->value.end()).join(u' '));
        for (const TextProperty &email : vcard.email)
            add(email.value);
        for (const TextListProperty &org : vcard.org)
            add(QStringList(org.value.begin(), org.value.end()).join(u' '));
    }
    return fields;
}

} // namespace tvmcore
