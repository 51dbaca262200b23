// Why a file cannot be read is the platform's word, and speaks the system's language whole:
// Portuguese under a Portuguese locale, English under any other, down to the reader's own
// reason and the desktop toolkit's part of it.
#include "apptestutil.h"
#include "engine/calculo.h"
#include "platform/dbengine/dbengine.h"
#include "platform/rtl/platformtexts.h"
#include "platform/sys/registry.h"
#include "platform/ui/graphics/bitmap.h"
#include "tests/platform/ui/uitestutil.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Wraps field and row fragments in a DATAPACKET document, so each bad document differs from a good
// one by a single fault.
QByteArray Document(const QByteArray& fields, const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n" +
           fields + "</FIELDS><PARAMS/></METADATA><ROWDATA>\n" + rows + "</ROWDATA></DATAPACKET>\n";
}
// Piso is a string of WIDTH 6, so the 7-character "1234567" below overflows it. Vao is an r8
// number, which rejects "NaN".
const QByteArray kPiso = "<FIELD attrname=\"Piso\" fieldtype=\"string\" WIDTH=\"6\"/>\n";
const QByteArray kVao = "<FIELD attrname=\"Vao\" fieldtype=\"r8\"/>\n";

enum class TReader { Document, Settings, SettingsValue, EngineConfiguration, Picture };

// A bad file, what the reader says of it in each language, and the English the desktop
// toolkit would add to it untranslated.
struct TBadFile {
    const char* name;
    TReader reader;
    // The bytes are written as they are, replacing the file's content.
    QByteArray bytes;
    const char* english;
    const char* portuguese;
    // Null where the reader's reason has no toolkit part to check.
    const char* toolkitEnglish;
    // Pictures override this name, since their reader goes by the extension: ".gif" is refused
    // before its bytes matter.
    const char* fileName = "mau.qzl";
};

const TBadFile kBadFiles[] = {
    {"not XML", TReader::Document, "Piso;Vao\n1;4,35\n", "line 1: not well-formed XML: ",
     "linha 1: XML mal formado: ", "Start tag expected"},
    {"cut short", TReader::Document, Document(kPiso, "<ROW Piso=\"1\"/>\n").chopped(30), "truncated XML: ",
     "XML incompleto: ", "Premature end of document"},
    {"another root", TReader::Document, "<html><body/></html>", "root element is \"html\", not DATAPACKET",
     "o elemento de raiz é \"html\", e não DATAPACKET", nullptr},
    {"a number that is none", TReader::Document, Document(kPiso + kVao, "<ROW Piso=\"1\" Vao=\"NaN\"/>\n"),
     "value \"NaN\" of field \"Vao\" (r8) is not a finite number",
     "o valor \"NaN\" do campo \"Vao\" (r8) não é um número finito", nullptr},
    {"a value of no field", TReader::Document, Document(kPiso, "<ROW Piso=\"1\" Cor=\"azul\"/>\n"),
     "ROW attribute \"Cor\" names no field", "o atributo \"Cor\" de ROW não é nenhum campo", nullptr},
    {"a text longer than its field", TReader::Document, Document(kPiso, "<ROW Piso=\"1234567\"/>\n"),
     "value \"1234567\" of field \"Piso\" (string) is longer than WIDTH 6",
     "o valor \"1234567\" do campo \"Piso\" (string) é mais comprido do que WIDTH 6", nullptr},
    {"settings cut short", TReader::Settings, R"({"keys": {"Software": {"keys": {"K9":  {}})",
     "is damaged: unterminated object at byte 42", "está danificado: objeto não terminado no byte 42",
     "unterminated object"},
    {"empty settings", TReader::Settings, "", "is damaged: the file is empty", "está danificado: o ficheiro está vazio",
     nullptr},
    {"settings that are no key tree", TReader::Settings, R"({"keys": 1})",
     "is damaged: \"keys\" of the key \"HKEY_CURRENT_USER\" is a number, not an object",
     "está danificado: \"keys\" da chave \"HKEY_CURRENT_USER\" é um número, e não um objeto", nullptr},
    {"a value of the settings that is no text", TReader::SettingsValue,
     R"({"keys": {"Software": {"keys": {"K9": {"keys": {"Quarzeno": {"values": )"
     R"({"Nome do Utilizador": {"type": "string", "data": 7}}}}}}}}})",
     "its data is a number, not text", "o seu conteúdo é um número, e não texto", nullptr},
    {"an engine configuration line", TReader::EngineConfiguration, "path=dados.db\n",
     "line 1: expected [alias] or name=value", "linha 1: esperava-se [alias] ou nome=valor", nullptr},
    {"a picture of no known kind", TReader::Picture, "GIF89a", "Unknown picture file extension (.gif)",
     "Extensão de imagem desconhecida (.gif)", nullptr, "corte.gif"},
    {"a picture that is none", TReader::Picture, "não é uma imagem", "is not a valid PNG image: ",
     "não é uma imagem PNG válida: ", "Unable to read image data", "corte.png"},
};

struct Readers : ProgramWindowsFixture {
    QTemporaryDir dir;

    // What the user is told of the file, read as the program reads it.
    QString Told(const TBadFile& bad) {
        env.Dialogs.Calls.clear();
        // Both settings kinds write over the HKEY_CURRENT_USER store file that the registry itself
        // reads, not a file in the temporary folder.
        const bool settings = bad.reader == TReader::Settings || bad.reader == TReader::SettingsValue;
        const QString file =
            settings ? TRegistry::StoreFileName(HKEY_CURRENT_USER) : dir.filePath(QString::fromLatin1(bad.fileName));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // A failed write returns a marker that matches no expected text, so the case fails instead
        // of reading stale bytes.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return "<not written>";
        f.write(bad.bytes);
        f.close();
        switch (bad.reader) {
        case TReader::Document:
            // Ficheiros > Abrir, from the keyboard.
            common.ChooseFile(file);
            // Ctrl+O opens the file queued for the file chooser just above it.
            TypeKeyWith('O', ssCtrl);
            break;
        case TReader::Settings: {
            // Start-up reads the user's details.
            auto form = std::make_unique<TFrmTabela>(nullptr);
            form->AfterConstruction();
            break;
        }
        case TReader::SettingsValue:
            // The window names such a value only; whoever reads it is told why.
            try {
                TRegistry registry;
                registry.OpenKeyReadOnly("Software\\K9\\Quarzeno");
                registry.ReadString("Nome do Utilizador");
            } catch (const Exception& e) {
                return e.Message();
            }
            return "<read>";
        case TReader::Picture:
            try {
                TBitmap().LoadFromFile(file);
            } catch (const Exception& e) {
                return e.Message();
            }
            return "<read>";
        case TReader::EngineConfiguration:
            try {
                TDbEngine::Instance().LoadConfigFile(file);
            } catch (const Exception& e) {
                return e.Message();
            }
            return "<read>";
        }
        QFile::remove(file);
        // The last message shown is used, or a marker if nothing was said.
        return env.Dialogs.Calls.empty() ? QStringLiteral("<nothing said>") : env.Dialogs.Calls.back().Text;
    }
};

}  // namespace

TEST_F(Readers, EachReadersReasonsSpeakTheLocalesLanguage) {
    // The guard puts English back however the test ends, so later tests do not run in Portuguese.
    const auto english = qScopeGuard([] { LoadTextLanguage(QLocale(QStringLiteral("en_US"))); });
    for (const char* locale : {"pt_PT", "en_US"}) {
        ASSERT_TRUE(LoadTextLanguage(QLocale(QString::fromLatin1(locale))));
        // The language that was actually loaded decides which column is expected, not the locale's
        // name.
        const bool pt = TextLanguage() == TTextLanguage::tlPortuguese;
        for (const TBadFile& bad : kBadFiles) {
            SCOPED_TRACE(std::string(locale) + ": " + bad.name);
            const QString told = Told(bad);
            EXPECT_TRUE(told.contains(QString::fromUtf8(pt ? bad.portuguese : bad.english))) << told.toStdString();
            if (pt) {
                // Under Portuguese, neither the English reason nor the toolkit's English may leak
                // in. The toolkit check ignores case.
                EXPECT_FALSE(told.contains(QString::fromUtf8(bad.english))) << told.toStdString();
                if (bad.toolkitEnglish) {
                    EXPECT_FALSE(told.contains(QString::fromUtf8(bad.toolkitEnglish), Qt::CaseInsensitive))
                        << told.toStdString();
                }
            } else if (bad.toolkitEnglish) {
                // Under English, the toolkit's own words are expected to be kept in the message.
                EXPECT_TRUE(told.contains(QString::fromUtf8(bad.toolkitEnglish), Qt::CaseInsensitive))
                    << told.toStdString();
            }
        }
    }
}
