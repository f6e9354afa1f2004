#pragma once

#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;
class QVBoxLayout;

// Holds the catalogue of the interface language for every widget below it, and
// rebuilds its content when the chosen language changes: the application root
// places one above everything else. AppLocalizations::of finds the nearest one.
class AppLocalizationsScope : public QWidget {
    Q_OBJECT
public:
    using ContentBuilder = std::function<QWidget *(QWidget *parent)>;

    // chosenLanguage is the stored "language" preference, none for the system's
    // language; systemLocales are the system's preferred locales, most preferred first.
    AppLocalizationsScope(const std::optional<QString> &chosenLanguage, ContentBuilder buildContent,
                          const QStringList &systemLocales = QLocale::system().uiLanguages(),
                          QWidget *parent = nullptr);
    ~AppLocalizationsScope() override;

    // A change of the chosen language loads the resolved language's catalogue, makes its
    // locale the default, sets the layout direction and builds the content anew.
    void setChosenLanguage(const std::optional<QString> &chosenLanguage);

    const AppLocalizations &localizations() const { return *_localizations; }
    // The supported language code in use.
    const QString &languageCode() const { return _languageCode; }
    QWidget *content() const { return _content; }

    // The scope that loaded a catalogue last and still exists, or none.
    static AppLocalizationsScope *active();

private:
    void load();

    ContentBuilder _buildContent;
    QStringList _systemLocales;
    std::optional<QString> _chosenLanguage;
    QString _languageCode;
    std::shared_ptr<const AppLocalizations> _localizations;
    QVBoxLayout *_layout = nullptr;
    QPointer<QWidget> _content;
};
