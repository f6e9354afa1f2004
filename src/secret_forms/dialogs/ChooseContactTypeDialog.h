#pragma once

#include "dialogs/ChooserFrame.h"
#include "ffi/api/vcard/Kind.h"

class RadioMenu;

// Which kind of contact to create: person, organization, group or location.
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
