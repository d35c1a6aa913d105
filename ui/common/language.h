// The language the windows speak. The game's own windows are written in
// Japanese; the controls window and the messages are written in English.
// Each of the two translations (ui/translations/) turns the texts written in
// the other language into its own, and leaves those already in it alone.
#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

namespace poyonpa {

enum class Language {
    System,   // the game's windows in Japanese, everything else as the system speaks
    Japanese, // everything in Japanese
    English,  // everything in English
};

// The names the settings file uses: "system", "japanese", "english".
QString languageName(Language language);
bool languageFromName(const QString &name, Language *language);

// Which translation `choice` asks for on a system whose languages, in order
// of preference, are `uiLanguages` (as QLocale::uiLanguages() gives them):
// "ja", "en", or nothing, which leaves every text as it is written.
QString translationFor(Language choice, const QStringList &uiLanguages);

// Puts that translation into the running application, replacing one put in
// before. Nothing to translate leaves the texts as written.
void useLanguage(Language choice);

} // namespace poyonpa
