#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>

#include <optional>

struct AccountContext;

// Asks for a vCard file and imports every card of it into the folder in the
// progress overlay, one step per card (the bar is open-ended until the core
// library announces how many cards there are). Answers nothing when no file
// was chosen, false when the import failed (shown in the error banner), true
// when it succeeded. With navigate, a success refreshes the document counts
// and shows the folder afresh with a toast; the first-run setup imports
// without it.
QCoro::Task<std::optional<bool>> importVcard(AccountContext context, Summary folder,
                                             bool navigate = true);

// Asks where to save and exports every contact of the account into one vCard
// file ("Contacts.vcf" is offered). A failure is shown in the error banner.
QCoro::Task<void> exportAllVcards(AccountContext context);

// Asks where to save and exports one contact, offering its label as the name.
// A failure is shown in the error banner.
QCoro::Task<void> exportVcard(AccountContext context, Summary folder, SecretData contact);
