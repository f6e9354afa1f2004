#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>

// One dialog on the main navigator's dialog layer: never a window of its
// own and never a nested event loop. Its objectName is the route name. A
// route resolves once: the first close (its own controls, a pop of the
// navigator, dismissAllDialogs, or the route going away with the window)
// decides the result, and a later close does nothing, so a second click on
// a button that closes its dialog can never close what lies below. Like a
// window's dialog, it takes the keyboard focus when it opens, keeps it while
// it is the top dialog (a control of its own that goes away hands it to the
// dialog's first control, never to the page below), and gives it back to
// the control that had it when it closes.
class DialogRoute : public QWidget {
    Q_OBJECT
public:
    // modal: a dimmed barrier with the dialog centred; general: the whole
    // window, closed only by its own controls; sheet: the content at the
    // bottom, closed by a tap above it or by Escape.
    enum class Kind { modal, general, sheet };
    using Closed = std::function<void(const std::any &result)>;

    DialogRoute(const QString &name, Kind kind, QWidget *content, QWidget *parent = nullptr);
    ~DialogRoute() override;

    // The route that holds the widget, or null.
    static DialogRoute *of(const QWidget *widget);
    // Closes the route holding the widget with the result; false when the
    // widget stands in no route or that route has already closed.
    static bool closeFrom(const QWidget *widget, const std::any &result = {});

    // Shows the content on the main navigator and answers its result once
    // it has closed (an empty std::any when closed without one).
    static QCoro::Task<std::any> show(const QString &name, Kind kind, QWidget *content);
    // Shows the content and answers at once; closed runs when it closes.
    static DialogRoute *push(const QString &name, Kind kind, QWidget *content, Closed closed = {});

    Kind kind() const { return _kind; }
    QWidget *content() const { return _content; }
    bool isResolved() const { return _resolved; }

    // Takes this route off the layer with the result; false once resolved.
    bool close(const std::any &result = {});

signals:
    void closed();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void resolve(const std::any &result);
    // The controls Tab goes round, in order: the content first, then the
    // action row.
    QList<QWidget *> tabStops() const;
    void takeFocus();
    void giveFocusBack();
    // Whether the focus on that widget stays with this dialog: inside it, in
    // a popup window, or on a banner or toast.
    bool holdsFocusOf(const QWidget *widget) const;
    void keepFocus(QWidget *old, QWidget *now);

    Kind _kind;
    QWidget *_content;
    Closed _closed;
    QPointer<QWidget> _focusBefore;
    bool _resolved = false;
    bool _pressedOutside = false;
    bool _checkingFocus = false;
};
