#pragma once

#include <QWidget>

class QTextLayout;

// Plain text over as many lines as its width needs. Lines break between
// words where they can; a word longer than a line (a path, an address, a
// digest) breaks anywhere, so the text never asks for more width than it is
// given. Its lines start at the leading edge of the layout direction.
class WrappedText : public QWidget {
    Q_OBJECT
public:
    explicit WrappedText(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lays the text out in lines of at most `width`; answers their height.
    int layOut(QTextLayout &layout, qreal width) const;

    QString _text;
};
