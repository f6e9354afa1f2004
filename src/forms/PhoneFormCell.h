#pragma once

#include "forms/ContactLinkFormCell.h"

// A telephone number with its TYPE; viewed as a "tel:" link.
class PhoneFormCell : public ContactLinkFormCell {
    Q_OBJECT
public:
    explicit PhoneFormCell(LinkOptions options, QWidget *parent = nullptr)
        : ContactLinkFormCell(Kind::Phone, std::move(options), parent) {}
};
