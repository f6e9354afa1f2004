/*
 * Declares a Qt Test class whose private slots are the test cases: Qt Test calls initTestCase()
 * once before the others, and a slot ending in _data fills the rows for the test named like it.
 */
#pragma once

#include <QObject>

#include <memory>

class AppLocalizationsScope;

namespace tst_router_controls {

class ControlsTest : public QObject {
    Q_OBJECT
public:
    ControlsTest();
    // Declared here and defined where AppLocalizationsScope is complete, because the unique_ptr
    // member cannot delete a type that is only forward-declared.
    ~ControlsTest() override;

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    void initTestCase();
    void aNewBannerReplacesTheShownOne();
    void dismissHidesOnlyItsMessengersBanner();
    void navigationTakesTheBannerAway();
    void toastsReplaceEachOther();
    void aToastsActionIsReachedByTab();
    void sentenceCase_data();
    void sentenceCase();
    void upperCaseLabels_data();
    void upperCaseLabels();
    void errorViews();
    void guardShowsItsChildOnlyWhileSignedIn();
    void barrierClosesTheContextMenu();
    void activityRestartsTheLock_data();
    void activityRestartsTheLock();
    void expiryClosesDialogsAndSignsOutOnce();
    void slideRevealTurnsBackWhereItStands();
    void anElidedLineReadsInItsOwnDirection_data();
    void anElidedLineReadsInItsOwnDirection();
    void progressRunner_data();
    void progressRunner();
    void progressUpdatesAndAGoneIndicator();
    void backgroundFailuresWarnAndToast();
};

} // namespace tst_router_controls
