/*
 * Gathers the pages into the one table that main searches for --page and prints for --list.
 */
#include "Page.h"

#include "pages/AppPage.h"
#include "pages/CellsPage.h"
#include "pages/ConfirmPage.h"
#include "pages/ControlsPage.h"
#include "pages/DialogsPage.h"
#include "pages/DrawerPage.h"
#include "pages/FieldsPage.h"
#include "pages/FormsPage.h"
#include "pages/MessagesPage.h"
#include "pages/PasswordsPage.h"
#include "pages/SearchPage.h"
#include "pages/SecretFormsPage.h"

const QList<Page> &pages() {
    // Built on the first call and kept until the process ends, so the pointer findPage returns
    // into it stays valid.
    static const QList<Page> table{
        appPage(),         drawerPage(), searchPage(),    controlsPage(),
        formsPage(),       cellsPage(),  passwordsPage(), confirmPage(),
        secretFormsPage(), fieldsPage(), dialogsPage(),   messagesPage(),
    };
    return table;
}
