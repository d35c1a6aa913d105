#include "ui/common/language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace poyonpa {

namespace {

struct Named {
    Language language;
    const char *name;
};
constexpr Named kNames[] = {
    {Language::System, "system"},
    {Language::Japanese, "japanese"},
    {Language::English, "english"},
};

// The translator in use; replaced, never stacked, so that a second choice
// does not fall through to the first one's texts.
std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString languageName(Language language)
{
    for (const Named &n : kNames)
        if (n.language == language)
            return QString::fromLatin1(n.name);
    return {};
}

bool languageFromName(const QString &name, Language *language)
{
    for (const Named &n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *language = n.language;
            return true;
        }
    return false;
}

QString translationFor(Language choice, const QStringList &uiLanguages)
{
    switch (choice) {
    case Language::Japanese: return QStringLiteral("ja");
    case Language::English: return QStringLiteral("en");
    case Language::System: break;
    }
    // The game's windows stay as written; only the texts written in English
    // follow the system, and only into Japanese. The first language we speak
    // wins: a system that prefers English, then Japanese, gets English.
    for (const QString &tag : uiLanguages) {
        const QLocale::Language language = QLocale(tag).language();
        if (language == QLocale::Japanese)
            return QStringLiteral("ja");
        if (language == QLocale::English)
            return {};
    }
    return {};
}

void useLanguage(Language choice)
{
    std::unique_ptr<QTranslator> &translator = installed();
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    const QString name = translationFor(choice, QLocale::system().uiLanguages());
    if (name.isEmpty())
        return;
    auto next = std::make_unique<QTranslator>();
    if (!next->load(QStringLiteral(":/i18n/poyonpa_%1.qm").arg(name)))
        return; // none to load: the texts stay as written
    QCoreApplication::installTranslator(next.get());
    translator = std::move(next);
}

} // namespace poyonpa
