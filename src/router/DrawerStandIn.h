#pragma once

#include <QWidget>

// Holds the place of the navigation drawer in the modal drawer until the
// drawer itself is built: a few rows that navigate as the drawer's rows do.
class DrawerStandIn : public QWidget {
    Q_OBJECT
public:
    explicit DrawerStandIn(QWidget *parent = nullptr);
};

// The content of the modal drawer; the one place that says which widget it is.
QWidget *makeModalDrawerContent(QWidget *parent = nullptr);
