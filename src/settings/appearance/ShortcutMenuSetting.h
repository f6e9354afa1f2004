#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class ShortcutPreferences;

// Which secret types the new-secret shortcut menu offers: one switch per
// type, on when the type is not hidden. The hidden list is read afresh when
// the page is made; each switch then shows or hides its type on top of the
// stored list.
class ShortcutMenuSetting : public QWidget {
    Q_OBJECT
public:
    ShortcutMenuSetting(ShortcutPreferences &preferences, QString address,
                        QWidget *parent = nullptr);

signals:
    // The list has been read and the switches, or the error view, are shown.
    void loaded();

private:
    static QCoro::Task<void> load(QPointer<ShortcutMenuSetting> self);
    void showContent(QWidget *content);
    QWidget *build(const QStringList &hidden);

    QPointer<ShortcutPreferences> _preferences;
    QString _address;
    QVBoxLayout *_column;
    QWidget *_content = nullptr;
};
