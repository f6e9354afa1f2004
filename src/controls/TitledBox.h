#pragma once

#include "controls/BorderBox.h"

class TitledBoxContent;
class TitledBoxHeading;

// A bordered box with a heading above its content.
class TitledBox : public BorderBox {
    Q_OBJECT
public:
    // Takes ownership of both.
    TitledBox(TitledBoxHeading *heading, TitledBoxContent *content, QWidget *parent = nullptr);
};
