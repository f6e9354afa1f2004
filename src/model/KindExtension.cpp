/*
 * Maps contact kinds to interface-language titles, and stable type names back to kinds.
 */
#include "model/KindExtension.h"

#include "l10n/AppLocalizations.h"

#include <stdexcept>

QString KindExtension::title(Kind kind, const AppLocalizations &messages) {
    switch (kind) {
    case Kind::individual:
        return messages.vcardKindPerson();
    case Kind::group:
        return messages.vcardKindGroup();
    case Kind::org:
        return messages.organization();
    case Kind::location:
        return messages.location();
    }
    // A value that no case names gets a null string.
    return {};
}

Kind fromContactTypeName(const QString &name) {
    // The enumerators' own spellings are the accepted names, compared with case: "org" matches,
    // "Org" throws.
    for (Kind kind : tvm::enumValues<Kind>()) {
        const std::string_view kindName = tvm::enumName(kind);
        if (QLatin1String(kindName.data(), qsizetype(kindName.size())) == name)
            return kind;
    }
    throw std::invalid_argument(
        QStringLiteral("unknown contact type name \"%1\"").arg(name).toStdString());
}
