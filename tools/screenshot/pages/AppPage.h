#pragma once

#include "Page.h"

#include <QString>
#include <QStringList>

// What the application page does before its picture (its options).
struct AppOptions {
    QString location;
    QStringList signup;
    QString banner;
    QString successToast;
    QString errorToast;
    bool drawer = false;
    bool layouts = false;
    bool openDrawer = false;
    bool openSecretType = false;
    bool signedOut = false;
    bool deviceSignin = false;
    bool standInDevice = false;
    QString secretMenu;
    QString vaultDialog;
    int accountSetupPage = -1;
    QString desktop;
    bool importSecrets = false;
    QString progressOverlay;
    bool samples = false;
    bool grid = false;
    QString breachList;
    // The account's breach check turned off.
    bool breachCheckOff = false;
    // A directory server in the home folder, "synced" or not ({server}).
    QString server;
    bool editSecretDialog = false;
    QString archiveDialog;
    QString pairDialog;
    // One of the account-wide changes and its step (DangerZoneShots.h).
    QString dangerZoneDialog;
    QString dangerZoneStep;
    QString exportFolder;
    // The device and report pages (ReportShots.h).
    bool secondDevice = false;
    bool corruptFile = false;
    bool checkFiles = false;
    // The time-travel dialog from a folder's event history (TimeTravelShots.h).
    bool timeTravel = false;
    // Then the changed secret opened from the dialog's list.
    bool timeTravelSecret = false;
};

// The real application, started in the environment's documents folder.
Page appPage();
QCoro::Task<void> takeApp(Shot &shot, AppOptions options);
