#pragma once

#include <QStringList>
#include <QToolButton>

#include <functional>

// The scheme in front of an address ("https://"): a tap moves to the next
// scheme of the list, from the last back to the first.
class WebSchemeToggle : public QToolButton {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(int index, const QString &scheme)>;

    WebSchemeToggle(QStringList schemes, const QString &scheme, ChangeHandler onChanged,
                    QWidget *parent = nullptr);

    int index() const { return _index; }
    QString scheme() const { return _schemes.value(_index); }

private:
    void next();
    void showScheme();

    QStringList _schemes;
    ChangeHandler _onChanged;
    int _index;
};
