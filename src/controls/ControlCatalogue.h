#pragma once

class AppLocalizations;
class QWidget;

// The catalogue for a control's own texts: that of the nearest scope above
// the widget, else the one the application loaded last, else English. A
// control may be built before it is placed in its page, so it must not fail
// for want of a scope.
const AppLocalizations &controlCatalogue(const QWidget *widget);
