#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class ActionSetting;

// The colours of the danger zone, by theme.
struct DangerZoneColors {
    QColor border;
    QColor title;
    QColor background;
    QColor hover;
    QColor splash;
    QColor text;

    static DangerZoneColors of(bool dark);
};

// One entry of the danger zone: an action row without a chevron in the
// danger colours of the current theme, made again when the theme changes.
class DangerZoneSetting : public QWidget {
    Q_OBJECT
public:
    DangerZoneSetting(const QString &key, const QString &title, const QString &subTitle,
                      char32_t icon, std::function<void()> onTap, QWidget *parent = nullptr);

    ActionSetting *row() const { return _row; }
    const DangerZoneColors &colors() const { return _colors; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();

    QString _key;
    QString _title;
    QString _subTitle;
    char32_t _icon;
    std::function<void()> _onTap;
    DangerZoneColors _colors;
    bool _dark = false;
    ActionSetting *_row = nullptr;
};
