/*
 * Checks the platform's two-language text table and the language switch. Every text must exist in
 * English and Portuguese with matching placeholders, accelerators and line breaks, a Qt locale
 * must pick the language, and runtime exceptions raised after SetTextLanguage must carry their
 * message in that language. TLanguageScope sets a language for one block and sets English back
 * when the block ends. RaisedText runs a callback and returns the message of the Exception it
 * throws.
 */
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/platformtexts.h"
#include "platform/rtl/sysutils.h"
#include "rtl_test_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace {

// The platform's language for one test; English again afterwards.
struct TLanguageScope {
    // Construction switches the global language at once, so any exception raised while the scope
    // lives takes its text in that language.
    explicit TLanguageScope(TTextLanguage language) { SetTextLanguage(language); }
    ~TLanguageScope() { SetTextLanguage(TTextLanguage::tlEnglish); }
};

QStringList Placeholders(const QString& text) {
    // The pattern is static so it is compiled only once; it matches a percent sign followed by one
    // digit, such as %1.
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();) found << it.next().captured();
    // Sorting lets the two languages place the same markers in a different order: "%1 de %2" and
    // "%2 of %1" give equal lists.
    found.sort();
    return found;
}

QString RaisedText(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const Exception& e) {
        return e.Message();
    }
    // A visible sentinel instead of an empty string, so a case that stops raising fails the
    // comparison with readable text.
    return QStringLiteral("nothing raised");
}

}  // namespace

// A translation that loses a "%2" or an accelerator shows the wrong text or none.
TEST(PlatformTexts, EveryTextHasBothLanguagesWithTheSamePlaceholdersAndAccelerators) {
    ASSERT_GT(PlatformTextCount(), 0);
    for (int i = 0; i < PlatformTextCount(); ++i) {
        // Every integer from zero up to PlatformTextCount() minus one is taken as a text id.
        const auto id = static_cast<TPlatformText>(i);
        const QString english = PlatformText(id, TTextLanguage::tlEnglish);
        const QString portuguese = PlatformText(id, TTextLanguage::tlPortuguese);
        SCOPED_TRACE(PlatformTextName(id).toStdString());
        EXPECT_FALSE(english.trimmed().isEmpty());
        EXPECT_FALSE(portuguese.trimmed().isEmpty());
        EXPECT_EQ(Placeholders(english), Placeholders(portuguese));
        EXPECT_EQ(english.count(u'&'), portuguese.count(u'&'));
        EXPECT_EQ(english.count(u'\n'), portuguese.count(u'\n'));
    }
}

TEST(PlatformTexts, ThePortugueseLocalesChoosePortugueseAndEveryOtherEnglish) {
    const struct {
        const char* locale;
        TTextLanguage expected;
    } cases[] = {
        {"pt_PT", TTextLanguage::tlPortuguese}, {"pt_BR", TTextLanguage::tlPortuguese},
        {"en_GB", TTextLanguage::tlEnglish},    {"en_US", TTextLanguage::tlEnglish},
        {"de_DE", TTextLanguage::tlEnglish},    {"C", TTextLanguage::tlEnglish},
    };
    // Only the language part decides: both pt locales give Portuguese, while C and every
    // non-Portuguese language give English.
    for (const auto& c : cases) EXPECT_EQ(TextLanguageOf(QLocale(QString::fromLatin1(c.locale))), c.expected) << c.locale;
}

TEST(PlatformTexts, TheRuntimesErrorsSpeakThePlatformsLanguage) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::function<void()> raise;
        const char* english;
        const char* portuguese;
    } cases[] = {
        {"division by zero", [] { FloatDiv(1, 0); }, "Floating point division by zero",
         "Divisão por zero em vírgula flutuante"},
        {"overflow", [] { CheckFinite(1e308 * 10); }, "Floating point overflow",
         "Capacidade excedida em vírgula flutuante"},
        {"invalid operation", [] { CheckedSqrt(-1); }, "Invalid floating point operation",
         "Operação inválida em vírgula flutuante"},
        {"not an integer", [] { StrToInt("12a"); }, "'12a' is not a valid integer value",
         "'12a' não é um número inteiro válido"},
        {"not a date", [] { StrToDate("31/02/2024"); }, "'31/02/2024' is not a valid date",
         "'31/02/2024' não é uma data válida"},
        {"a folder to read", [&] {
             // Loading a directory path raises the combined folder message checked below; the null
             // expected texts mark this case.
             TStringList list;
             list.LoadFromFile(dir.path());
         },
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case raises twice, first in English and then inside a Portuguese scope that ends
        // before the next case begins.
        const QString english = RaisedText(c.raise);
        QString portuguese;
        {
            TLanguageScope pt(TTextLanguage::tlPortuguese);
            portuguese = RaisedText(c.raise);
        }
        if (c.english) {
            EXPECT_EQ(english, QString::fromUtf8(c.english));
            EXPECT_EQ(portuguese, QString::fromUtf8(c.portuguese));
        } else {
            // A message made of two texts: both in the language.
            EXPECT_EQ(english, QStringLiteral("Cannot open file \"%1\". it is a folder").arg(dir.path()));
            EXPECT_EQ(portuguese, QStringLiteral("Não é possível abrir o ficheiro \"%1\". é uma pasta").arg(dir.path()));
        }
    }
    // The silent exception's text is quoted by the program: it stays.
    TLanguageScope pt(TTextLanguage::tlPortuguese);
    // EAbort is built inside the Portuguese scope, yet its message stays English.
    EXPECT_EQ(EAbort().Message(), "Operation aborted");
}
