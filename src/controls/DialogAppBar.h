#pragma once

#include "controls/AppBarFrame.h"

#include <functional>

// The app bar of the full-screen dialogs: a back button that closes its
// dialog (or, with hideBack and hideMenu both set, no leading control), the
// title centred and always an actions container. 52 high. `onBack` takes the
// back button's press in place of closing the dialog.
class DialogAppBar : public AppBarFrame {
    Q_OBJECT
public:
    DialogAppBar(QWidget *title, QList<QWidget *> actions = {}, bool hideBack = false,
                 bool hideMenu = false, QWidget *parent = nullptr,
                 std::function<void()> onBack = {});
};
