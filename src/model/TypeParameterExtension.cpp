/*
 * Turns one variant value into display text by visiting it with a handler for each alternative.
 * Home and work take a localized string directly, telephone and related values are passed on to
 * their own title helpers, and extension names are first matched against a few known words.
 */
#include "model/TypeParameterExtension.h"

#include "l10n/AppLocalizations.h"
#include "model/RelatedTypeExtension.h"
#include "model/StringExtension.h"
#include "model/TelephoneTypeExtension.h"

QString TypeParameterExtension::title(const TypeParameter &type, const AppLocalizations &messages) {
    return std::visit(
        tvm::Overloaded{
            [&](const TypeParameter_Home &) { return messages.vcardTypeParameterHome(); },
            [&](const TypeParameter_Work &) { return messages.vcardTypeParameterWork(); },
            [&](const TypeParameter_Telephone &t) {
                return TelephoneTypeExtension::title(t.telephoneType(), messages);
            },
            [&](const TypeParameter_Related &r) {
                return RelatedTypeExtension::title(r.relatedType(), messages);
            },
            [&](const TypeParameter_Extension_ &e) {
                // The upper-cased copy serves the comparisons alone: "iphone" and "IPHONE" both
                // give "iPhone", while an unknown name reaches sentenceCase() with the letters it
                // was saved with.
                const QString name = e.name().toUpper();
                if (name == QStringLiteral("IPHONE"))
                    return QStringLiteral("iPhone");
                // The extensions the forms offer are named in the current
                // language; others keep the name they were saved with.
                if (name == QStringLiteral("HOME PAGE"))
                    return messages.homePage();
                if (name == QStringLiteral("FAX"))
                    return messages.vcardTelephoneTypeFax();
                if (name == QStringLiteral("PAGER"))
                    return messages.vcardTelephoneTypePager();
                return StringExtension::sentenceCase(e.name());
            },
        },
        type);
}
