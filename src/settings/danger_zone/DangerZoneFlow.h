#pragma once

#include "settings/danger_zone/ContextBanner.h"
#include "settings/danger_zone/DangerZoneContext.h"

#include "settings/danger_zone/DangerZoneChange.h"

#include <QWidget>

#include <functional>

class ConfirmDangerZoneChange;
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

    // The steps every flow shares. Each sets its flag through `then`
    // (the presence step with the accepted password) and refreshes.
    QWidget *presenceStep(const QString &text, std::function<void(const QString &)> then);
    ConfirmDangerZoneChange *confirmStep(const QString &nextLabel, std::function<void()> then,
                                         QWidget *extra = nullptr, bool canProceed = true);
    QWidget *changeStep(DangerZoneTask task, const QString &runningText, const QString &doneText);
    // `extra` under a warning when a change that rewrites the folders'
    // history would erase versions kept from changes made on two devices
    // that the person has not opened on this device yet; `extra` alone
    // otherwise.
    QWidget *withUnseenVersionsWarning(QWidget *extra);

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
