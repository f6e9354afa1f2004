#pragma once

#include "settings/danger_zone/ContextBanner.h"
#include "settings/danger_zone/DangerZoneContext.h"

#include <QWidget>

class QVBoxLayout;

// The steps of an account-wide change. A flow's step follows from its state
// fields alone (each flow's step enum), and the fields are only ever set
// forwards; refresh() shows the view of the current step and keeps the view
// shown while the step is the same, so that a view's own state (a running
// change) survives every refresh.
class DangerZoneFlow : public QWidget {
    Q_OBJECT
public:
    explicit DangerZoneFlow(DangerZoneContext context, QWidget *parent = nullptr);

    void refresh();
    QWidget *stepView() const { return _view; }
    int shownStep() const { return _shownStep; }

protected:
    virtual int currentStep() const = 0;
    virtual QWidget *buildStep(int step) = 0;

    const DangerZoneContext &context() const { return _context; }
    User &user() const { return *_context.user; }
    BannerPresenter *banner() { return &_banner; }

private:
    DangerZoneContext _context;
    ContextBanner _banner;
    QVBoxLayout *_column;
    QWidget *_view = nullptr;
    int _shownStep = -1;
};
