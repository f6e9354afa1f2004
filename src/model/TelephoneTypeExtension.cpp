#include "model/TelephoneTypeExtension.h"

#include "l10n/AppLocalizations.h"

QString TelephoneTypeExtension::title(TelephoneType type, const AppLocalizations &messages) {
    switch (type) {
    case TelephoneType::text:
        return messages.vcardTelephoneTypeText();
    case TelephoneType::voice:
        return messages.vcardTelephoneTypeVoice();
    case TelephoneType::fax:
        return messages.vcardTelephoneTypeFax();
    case TelephoneType::cell:
        return messages.vcardTelephoneTypeMobile();
    case TelephoneType::video:
        return messages.vcardTelephoneTypeVideo();
    case TelephoneType::pager:
        return messages.vcardTelephoneTypePager();
    case TelephoneType::textPhone:
        return messages.vcardTelephoneTypeTextPhone();
    }
    return {};
}
