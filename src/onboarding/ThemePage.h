#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class FlowLayout;
class ThemeManager;
class ThemePreview;

// The first setup page: the system, dark and light themes as cards; the
// card of the current theme is selected. Choosing one stores and wears it at
// once; when storing fails the banner says so and the choice stays as it was.
class ThemePage : public QWidget {
    Q_OBJECT
public:
    ThemePage(ThemeManager &themes, QString address, std::function<void()> onNext,
              QWidget *parent = nullptr);

    const QList<ThemePreview *> &previews() const { return _previews; }

private:
    void rebuild();
    QCoro::Task<void> choose(QString themeId);

    ThemeManager &_themes;
    QString _address;
    QWidget *_cards;
    FlowLayout *_flow;
    QList<ThemePreview *> _previews;
};
