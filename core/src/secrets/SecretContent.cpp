#include "secrets/SecretContent.h"

#include <QUuid>

namespace tvmcore {
namespace {

UserData &userDataOf(Secret &secret) {
    return std::visit([](auto &variant) -> UserData & { return variant.userData; },
                      static_cast<Secret::variant &>(secret));
}

} // namespace

SecretType SecretContent::typeOf(const Secret &secret) {
    return std::visit(tvm::Overloaded{
                          [](const Secret_Account &) { return SecretType::account; },
                          [](const Secret_Note &) { return SecretType::note; },
                          [](const Secret_Contact &) { return SecretType::contact; },
                          [](const Secret_Identity &) { return SecretType::identity; },
                          [](const Secret_File &) { return SecretType::file; },
                          [](const Secret_Pem &) { return SecretType::pem; },
                          [](const Secret_List &) { return SecretType::list; },
                          [](const Secret_Totp &) { return SecretType::totp; },
                          [](const Secret_Card &) { return SecretType::card; },
                          [](const Secret_Bank &) { return SecretType::bank; },
                          [](const Secret_Link &) { return SecretType::link; },
                          [](const Secret_Password &) { return SecretType::password; },
                      },
                      secret);
}

void SecretContent::forEachFile(Secret &secret, const std::function<void(Secret_File &)> &visit) {
    if (auto *file = std::get_if<Secret_File>(&secret))
        visit(*file);
    for (SecretRow &row : userDataOf(secret).fields) {
        // Rows share their content until changed: change a copy.
        Secret content = *row.secret;
        forEachFile(content, visit);
        row.secret = std::move(content);
    }
}

void SecretContent::forEachFile(const Secret &secret,
                                const std::function<void(const Secret_File &)> &visit) {
    if (const auto *file = secret.as<Secret_File>())
        visit(*file);
    for (const SecretRow &row : secret.userData().fields)
        forEachFile(*row.secret, visit);
}

bool SecretContent::isNewFile(const Secret_File &file) {
    return file.path.has_value() && file.checksum.count('\0') == file.checksum.size();
}

bool SecretContent::isEmptyAttachment(const Secret_File &file) {
    return !file.path && file.checksum.isEmpty();
}

void SecretContent::identifyRows(Secret &secret) {
    for (SecretRow &row : userDataOf(secret).fields)
        if (!row.id || row.id->isEmpty())
            row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace tvmcore
