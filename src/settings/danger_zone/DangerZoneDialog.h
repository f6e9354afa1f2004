#pragma once

#include <QWidget>

class DangerZoneFlow;
class FullScreenScaffold;

// The full-screen dialog of an account-wide change: the app bar with the
// flow's title and the back button, over a scrolling page that centres the
// flow in a column 320 to 640 pixels wide.
class DangerZoneDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumColumn = 320;
    static constexpr int maximumColumn = 640;

    // routeName names the route ("change-password" ...); the dialog is
    // "<routeName>-dialog".
    DangerZoneDialog(const QString &routeName, const QString &title, DangerZoneFlow *flow,
                     QWidget *parent = nullptr);

    DangerZoneFlow *flow() const { return _flow; }
    FullScreenScaffold *scaffold() const { return _scaffold; }

private:
    DangerZoneFlow *_flow;
    FullScreenScaffold *_scaffold;
};
