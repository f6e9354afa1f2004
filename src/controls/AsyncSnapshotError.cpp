/*
 * Picks the text of an error view from a load's failure, or from the catalogue when the pointer is
 * null. The text is needed before the base class exists, so a free function finds it through the
 * parent.
 */
#include "controls/AsyncSnapshotError.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

namespace {

QString shown(std::exception_ptr error, QWidget *parent) {
    if (error)
        return ErrorMessage::messageOf(error);
    return controlCatalogue(parent).unknownAsyncSnapshotError();
}

} // namespace

AsyncSnapshotError::AsyncSnapshotError(std::exception_ptr error, std::optional<QString> heading,
                                       QWidget *parent)
    : ErrorMessage(shown(error, parent), std::move(heading), parent) {
    setObjectName(QStringLiteral("async-snapshot-error"));
}
