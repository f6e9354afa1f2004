#pragma once

#include "ffi/api/types/Summary.h"
#include "shell/DashboardLayout.h"

#include <QCoro/QCoroTask>

#include <optional>

class AddSecretFab;
class DocumentEditor;

// The dashboard of the list pages, with the floating add button: hidden
// while the open secret is being created or edited. A press works out the
// new secret's type from the page (its folder or type filter), asking for
// it where the page does not say, and opens the new-secret page under the
// list the location names.
class DashboardLayoutWithAddSecret : public DashboardLayout {
    Q_OBJECT
public:
    struct Options {
        QWidget *title = nullptr;
        QWidget *appBar = nullptr;
        // The folder whose list the page shows.
        std::optional<Summary> summary;
        // The type whose list the page shows.
        std::optional<int> typeId;
        bool showBack = false;
        std::function<void()> onBack;
    };

    DashboardLayoutWithAddSecret(QWidget *child, Options options, QWidget *parent = nullptr);

    AddSecretFab *addButton() const;

    // The page's location, where a new secret is opened from; a page kept
    // across navigations inside its list is told each new one.
    void setLocation(const QString &location) { _location = location; }
    const QString &location() const { return _location; }

private:
    void followEditor();
    QCoro::Task<void> addSecret();

    std::optional<Summary> _summary;
    std::optional<int> _typeId;
    QString _location;
};
