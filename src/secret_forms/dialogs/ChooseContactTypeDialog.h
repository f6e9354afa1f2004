#pragma once

#include "dialogs/ChooserFrame.h"
#include "ffi/api/vcard/Kind.h"

class RadioMenu;

// Which kind of contact to create: person, organization, group or location.
// Enter answers the kind whose row has the focus (the chosen one when none
// has it), Escape cancels. Control keys: "dialog:contact-type",
// "contact-type:list", and "contact-type:" with "individual", "org", "group"
// or "location" for the rows.
class ChooseContactTypeDialog : public ChooserFrame {
    Q_OBJECT
public:
    explicit ChooseContactTypeDialog(QWidget *parent = nullptr);

    Kind chosen() const { return _chosen; }
    RadioMenu *list() const { return _list; }

protected:
    QVariant choice() const override;

private:
    Kind _chosen = Kind::individual;
    RadioMenu *_list;
};
