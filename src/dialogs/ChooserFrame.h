#pragma once

#include "navigation/DismissibleContent.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The frame the type choosers share: the title, a body and the standard
// actions "Cancel" (dialog-cancel) and "Ok" (dialog-submit), right-aligned.
// finished carries the chosen value, or an invalid value when cancelled.
// With key handling on, Enter acts as "Ok" and Escape as "Cancel"; without
// it the keys go to the route, which Escape closes as it closes any
// dismissible modal dialog.
class ChooserFrame : public QWidget, public DismissibleContent {
    Q_OBJECT
public:
    static constexpr int inset = 16;
    static constexpr int actionSpacing = 32;
    static constexpr int dialogWidth = 400;

    ChooserFrame(const QString &title, QWidget *parent = nullptr);

    void setBody(QWidget *body);
    // Whether the frame fills the window (a narrow window).
    void setFillsWindow(bool fills) { _fills = fills; }
    bool fillsWindow() const { return _fills; }

    QSize sizeHint() const override;
    bool isDismissible() const override { return true; }
    void setKeyHandling(bool on) { _keys = on; }

signals:
    void finished(const QVariant &choice);

protected:
    // The choice that "Ok" closes with.
    virtual QVariant choice() const = 0;
    void submit();
    void cancel();
    // What Enter does with key handling on: "Ok".
    virtual void enterPressed() { submit(); }
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *_column;
    bool _fills = false;
    bool _done = false;
    bool _keys = false;
};
