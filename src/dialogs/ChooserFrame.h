#pragma once

#include "navigation/DismissibleContent.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

// The body the type choosers share: the title, a body and the standard
// actions "Cancel" (dialog-cancel) and "Ok" (dialog-submit), right-aligned.
// finished carries the chosen value, or an invalid value when cancelled.
// framed() puts it in its dialog frame: in a narrow window the full-screen
// frame under a dialog app bar that carries the title, otherwise the modal
// frame that a tap outside closes; both keep the inactivity lock running.
// With key handling on, the frame's keys act: the main Enter as "Ok" (on a
// type's tile, for that type), Escape as "Cancel"; the keypad's
// Enter does not confirm. Without it the keys go to the route, which Escape
// closes as it closes any dismissible modal dialog.
class ChooserFrame : public QWidget, public DismissibleContent {
    Q_OBJECT
public:
    static constexpr int inset = 16;
    static constexpr int actionSpacing = 32;
    static constexpr int dialogWidth = 400;

    ChooserFrame(const QString &title, QWidget *parent = nullptr);

    void setBody(QWidget *body);
    // The chooser in its frame, ready for the dialog layer.
    static QWidget *framed(ChooserFrame *chooser);
    // The title, in the heading or in the app bar of the narrow frame.
    void setTitleText(const QString &title);
    // Whether the frame fills the window (a narrow window).
    void setFillsWindow(bool fills) { _fills = fills; }
    bool fillsWindow() const { return _fills; }

    QSize sizeHint() const override;
    bool isDismissible() const override { return true; }
    void setKeyHandling(bool on) { _keys = on; }
    bool hasKeyHandling() const { return _keys; }

    // What Enter does with key handling on: "Ok", for the row that has the
    // focus when one has it.
    virtual void enterPressed();
    void cancel();

signals:
    void finished(const QVariant &choice);

protected:
    // The choice that "Ok" closes with.
    virtual QVariant choice() const = 0;
    void submit();
    // Chooses the row of the body's list that has the keyboard focus, as a
    // tap would; false when none has it.
    bool chooseFocusedRow();
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool _focusedOnce = false;
    QVBoxLayout *_column;
    QLabel *_heading;
    QLabel *_barTitle = nullptr;
    bool _fills = false;
    bool _done = false;
    bool _keys = false;
    bool _framed = false;
};
