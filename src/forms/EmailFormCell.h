#pragma once

#include "forms/ContactLinkFormCell.h"

// An e-mail address with its TYPE; viewed as a "mailto:" link.
class EmailFormCell : public ContactLinkFormCell {
    Q_OBJECT
public:
    explicit EmailFormCell(LinkOptions options, QWidget *parent = nullptr)
        : ContactLinkFormCell(Kind::Email, std::move(options), parent) {}
};
