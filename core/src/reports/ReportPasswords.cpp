#include "reports/ReportPasswords.h"

#include "ffi/api/types/SecretRow.h"

#include <QUrl>

namespace tvmcore {
namespace {

QString hostOf(const std::optional<QString> &url) {
    if (!url)
        return {};
    const QString text = url->trimmed();
    QString host = QUrl(text).host();
    if (host.isEmpty())
        host = QUrl::fromUserInput(text).host();
    return host;
}

void addInput(QStringList &inputs, const QString &text) {
    if (!text.trimmed().isEmpty())
        inputs << text;
}

// The password that the content holds itself, with what goes with it.
std::optional<ReportPasswords::Found> ownPassword(const Secret &secret, const QStringList &labels) {
    ReportPasswords::Found found{
        .fieldId = std::nullopt, .password = nullptr, .userInputs = labels};
    if (const auto *login = secret.as<Secret_Account>()) {
        found.password = &login->password;
        addInput(found.userInputs, login->account);
        addInput(found.userInputs, hostOf(login->url));
    } else if (const auto *password = secret.as<Secret_Password>()) {
        found.password = &password->password;
        if (password->name)
            addInput(found.userInputs, *password->name);
    }
    if (!found.password || found.password->isEmpty())
        return std::nullopt;
    return found;
}

void walk(const Secret &secret, const std::optional<QString> &fieldId, const QStringList &labels,
          const std::function<void(const ReportPasswords::Found &)> &visit) {
    if (std::optional<ReportPasswords::Found> own = ownPassword(secret, labels)) {
        own->fieldId = fieldId;
        visit(*own);
    }
    for (const SecretRow &row : secret.userData().fields) {
        // Every stored field carries the core's id; one without cannot be
        // asked about again, so it is not reported.
        if (!row.id)
            continue;
        QStringList inner = labels;
        addInput(inner, row.meta.label);
        walk(*row.secret, row.id, inner, visit);
    }
}

} // namespace

void ReportPasswords::forEach(const QString &label, const Secret &secret,
                              const std::function<void(const Found &)> &visit) {
    QStringList labels;
    addInput(labels, label);
    walk(secret, std::nullopt, labels, visit);
}

std::optional<ReportPasswords::Found> ReportPasswords::find(const QString &label,
                                                            const Secret &secret,
                                                            const std::optional<QString> &fieldId) {
    std::optional<Found> match;
    forEach(label, secret, [&](const Found &found) {
        if (!match && found.fieldId == fieldId)
            match = found;
    });
    return match;
}

} // namespace tvmcore
