#pragma once

#include <QColor>
#include <QObject>

#include <functional>

class QLabel;

// Keeps a label's text in a colour of the theme in force. A page may be
// built before the theme it shows in (the setup pages, before the person
// picks one) or kept while the theme changes (the settings list under the
// theme page), so the colour is asked for again on every palette change;
// an unchanged one is left alone, as setting it sends a palette change of
// its own.
class ThemedTextColor : public QObject {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor()>;

    // Colours the label now and whenever the palette changes.
    static void apply(QLabel *label, ColorOf color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemedTextColor(QLabel *label, ColorOf color);
    void paint();

    QLabel *_label;
    ColorOf _color;
};
