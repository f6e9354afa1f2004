#pragma once

#include "ffi/api/types/Summary.h"
#include "ffi/api/vcard/Vcard.h"

#include <QString>

namespace tvmcore {

class CoreAccount;
class StreamSink;

// Imports the cards of a vCard file as contact secrets of one folder, on
// its stream's thread: the whole file is read and parsed first (a bad card
// fails the import before anything is stored), `ready` announces the
// number of cards, then one transaction on the account's strand stores
// them all, an `item` event as each is sealed. A closed port or any failure
// before the commit rolls everything back. Failures throw with a sentence.
class ContactImport {
public:
    ContactImport(CoreAccount &account, StreamSink &sink);
    void run(const QString &path, const Summary &folder);

    // The secret's name for a card: FN, else N, else ORG, else the first
    // EMAIL, else "Contact".
    static QString labelOf(const Vcard &card);

private:
    CoreAccount &_account;
    StreamSink &_sink;
};

} // namespace tvmcore
