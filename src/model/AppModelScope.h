#pragma once

#include <QWidget>

class AppModel;

// Makes the application model reachable from every widget below it. The scope
// only holds the pointer; the model outlives every screen.
class AppModelScope : public QWidget {
    Q_OBJECT
public:
    explicit AppModelScope(AppModel *model, QWidget *parent = nullptr);

    AppModel *model() const { return _model; }

    // Puts the one child of the scope in place, filling it.
    void setChild(QWidget *child);

    // The model of the nearest scope at or above the widget, following the
    // parent chain (dialogs and popups are parented inside the scope);
    // nullptr when the widget is not inside a scope.
    static AppModel *of(const QWidget *widget);

private:
    AppModel *_model;
};
