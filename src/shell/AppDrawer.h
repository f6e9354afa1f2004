#pragma once

#include <QWidget>

class AppModel;
class DrawerContent;
class StandardDrawer;
class User;

// The navigation drawer of the signed-in pages, 304 wide plus its border.
// The account shell docks it; the page scaffold shows it as the modal drawer
// on small screens, building a new one each time it opens. The scroll
// position lives in the application model's drawer bucket, so it survives
// page changes and is forgotten at sign-out.
class AppDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 304;

    // The model and user are found in the scopes above `parent`.
    explicit AppDrawer(QWidget *parent);
    AppDrawer(AppModel &model, User &user, QWidget *parent = nullptr);

    StandardDrawer *drawer() const { return _drawer; }
    DrawerContent *content() const;

private:
    StandardDrawer *_drawer;
};
