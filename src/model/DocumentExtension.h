#pragma once

#include "ffi/api/types/Document.h"

#include <QString>

class DocumentExtension {
public:
    // How a group's card refers to this contact.
    static QString toMemberUrn(const Document &document);
};
