/*
 * Holds the platform texts' lookup table and the current text language, and swaps Qt's own
 * translation catalogues in and out. The table is built from the same X-macro list as the
 * TPlatformText enumeration, so an id cast to int indexes it directly. LoadTextLanguage sets the
 * language, then reinstalls the Qt translators; each call first removes those from the previous
 * call.
 */
#include "platformtexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <iterator>
#include <memory>
#include <vector>

namespace {

// One row per text: the enumerator's name as written in the list, then the English and Portuguese
// UTF-8 literals.
struct TEntry {
    const char* Name;
    const char* English;
    const char* Portuguese;
};

// Same order as TPlatformText, so Entries[static_cast<int>(id)] is that id's row.
constexpr TEntry Entries[] = {
#define QUARZENO_TEXT_ENTRY(name, english, portuguese) {#name, english, portuguese},
    QUARZENO_PLATFORM_TEXTS(QUARZENO_TEXT_ENTRY)
#undef QUARZENO_TEXT_ENTRY
};

// The only language state; English until SetTextLanguage or LoadTextLanguage changes it.
TTextLanguage Language = TTextLanguage::tlEnglish;

// Qt's catalogues for its own dialogs; replaced when the language is loaded again.
std::vector<std::unique_ptr<QTranslator>>& QtTranslators() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

bool InstallQtTranslations(const QLocale& locale) {
    auto& translators = QtTranslators();
    // Removed from the application before clear() deletes them, so the application holds no
    // pointer to a destroyed translator.
    for (const auto& t : translators) QCoreApplication::removeTranslator(t.get());
    translators.clear();
    // English needs no catalogues; the old ones are already gone, and true is returned with none
    // installed.
    if (TextLanguageOf(locale) == TTextLanguage::tlEnglish) return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator installed last is asked first: the locale's own catalogues, then, for
    // the texts they lack (Qt 6's newer ones), the fuller Brazilian catalogue.
    const std::pair<const char*, QLocale> catalogues[] = {
        {"qtbase", QLocale(QLocale::Portuguese, QLocale::Brazil)}, {"qtbase", locale}, {"qt", locale}};
    QStringList loaded;
    for (const auto& [catalogue, language] : catalogues) {
        auto translator = std::make_unique<QTranslator>();
        // A catalogue that fails to load, is empty, or resolves to a file already installed is
        // skipped. For a Brazilian locale the second "qtbase" entry resolves to the same file as
        // the first and is dropped.
        if (!translator->load(language, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) ||
            translator->isEmpty() || loaded.contains(translator->filePath()))
            continue;
        loaded << translator->filePath();
        QCoreApplication::installTranslator(translator.get());
        translators.push_back(std::move(translator));
    }
    // False only for a non-English locale where no catalogue could be loaded.
    return !translators.empty();
}

}  // namespace

QString PlatformText(TPlatformText id, TTextLanguage language) {
    const TEntry& e = Entries[static_cast<int>(id)];
    // Placeholders and "&" come back untouched. For example, MsgDlgYes (index 4) in Portuguese
    // gives "&Sim".
    return QString::fromUtf8(language == TTextLanguage::tlPortuguese ? e.Portuguese : e.English);
}

QString PlatformText(TPlatformText id) { return PlatformText(id, Language); }

int PlatformTextCount() { return static_cast<int>(std::size(Entries)); }

QString PlatformTextName(TPlatformText id) { return QString::fromLatin1(Entries[static_cast<int>(id)].Name); }

TTextLanguage TextLanguage() { return Language; }
void SetTextLanguage(TTextLanguage language) { Language = language; }

TTextLanguage TextLanguageOf(const QLocale& locale) {
    return locale.language() == QLocale::Portuguese ? TTextLanguage::tlPortuguese : TTextLanguage::tlEnglish;
}

bool LoadTextLanguage(const QLocale& locale) {
    SetTextLanguage(TextLanguageOf(locale));
    return InstallQtTranslations(locale);
}

bool LoadTextLanguageFromSystem() { return LoadTextLanguage(QLocale::system()); }
