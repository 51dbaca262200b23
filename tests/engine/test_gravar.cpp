// The save rule: a save that cannot reach the disk in full keeps the old file byte for byte,
// says which file and why, and claims nothing (the document stays modified and open).
#include "documentfixture.h"
#include "platform/rtl/fileio.h"
#include "platform/sys/registry.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/platform/rtl/filesizelimit.h"
#include "tests/platform/sys/isolateddesktop.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Settings are written into a folder of the test's own.
struct SaveRule : DocumentFixture {
    TIsolatedDesktop desktop;
};

// What a failed save must say: the file and the system's reason, never "Unknown error".
void ExpectNamesFileAndReason(const QString& message, const QString& file) {
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_TRUE(message.contains(SystemErrorText(EFBIG))) << message.toStdString();
    EXPECT_FALSE(message.contains("Unknown error")) << message.toStdString();
}

}  // namespace

TEST_F(SaveRule, AFailedSaveKeepsTheOldFileAndClaimsNothing) {
    struct Case {
        const char* name;
        bool document;    // else the settings file
        int size;         // rows of the document, characters of the setting
        rlim_t limit;     // how far the new file may grow
        qint64 newBytes;  // the new file is at least this large
    };
    // A writer buffers 16 KiB before it writes anything: files below and above that size.
    const Case cases[] = {
        {"a small document", true, 3, 1024, 1500},
        {"a large document", true, 120, 8 * 1024, 16 * 1024},
        {"a small settings file", false, 200, 256, 300},
        {"a large settings file", false, 30000, 8 * 1024, 16 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Calls.clear();
        if (c.document) {
            const QString file = dir.filePath(QStringLiteral("%1.qzl").arg(c.size));
            TFrmCalculo* doc = NewDocument();
            TWatch alive(doc);
            doc->CDSDados->AppendRecord({"P1", "L0", 4.0, 2.0});
            files.ChooseFile(file);
            ASSERT_TRUE(doc->Gravar());
            const QByteArray old = Bytes(file);
            for (int i = 1; i <= c.size; ++i)
                doc->CDSDados->AppendRecord({"P1", QStringLiteral("L%1").arg(i), 4.0 + i / 100.0, 2.0, 1.5, 1.0});
            ASSERT_TRUE(doc->Modificado());
            {
                TFileSizeLimit limit(c.limit);
                // The save command and the save asked for on closing both fail alike.
                try {
                    doc->Gravar();
                    ADD_FAILURE() << "the save reported success";
                } catch (const EDatabaseError& e) {
                    ExpectNamesFileAndReason(e.Message(), file);
                }
                dialogs.Answer(mrYes);
                EXPECT_THROW(doc->Close(), EDatabaseError);
                Application->ProcessMessages();
            }
            EXPECT_EQ(Bytes(file), old);
            EXPECT_FALSE(alive.Gone);
            EXPECT_TRUE(doc->Modificado());
            EXPECT_EQ(doc->NomeFicheiro(), file);
            // With room again, the same save goes through and is big enough to have been cut.
            ASSERT_TRUE(doc->Gravar());
            EXPECT_FALSE(doc->Modificado());
            EXPECT_GT(Bytes(file).size(), c.newBytes);
            delete doc;
        } else {
            const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("Software\\K9\\Quarzeno", true));
            reg.WriteString("Nome", "Eng. Silva");
            const QByteArray old = Bytes(file);
            {
                TFileSizeLimit limit(c.limit);
                try {
                    reg.WriteString("Endereco1", QString(c.size, u'r'));
                    ADD_FAILURE() << "the write reported success";
                } catch (const ERegistryException& e) {
                    ExpectNamesFileAndReason(e.Message(), file);
                }
            }
            EXPECT_EQ(Bytes(file), old);
            reg.WriteString("Endereco1", QString(c.size, u'r'));
            EXPECT_GT(Bytes(file).size(), c.newBytes);
        }
    }
}

TEST_F(SaveRule, EveryOtherWriterKeepsTheOldFileAndSaysWhy) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const QString&)> write;
    };
    const Case cases[] = {
        {"a string list", "lista.txt",
         [](const QString& f) {
             TStringList list;
             for (int i = 0; i < 500; ++i) list.Add(QStringLiteral("linha %1").arg(i));
             list.SaveToFile(f);
         }},
        {"a bitmap", "imagem.bmp",
         [](const QString& f) {
             TBitmap bitmap;
             bitmap.SetSize(64, 64);
             bitmap.SaveToFile(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.file);
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
        old.close();
        try {
            TFileSizeLimit limit(1024);
            c.write(file);
            ADD_FAILURE() << "the write reported success";
        } catch (const Exception& e) {
            ExpectNamesFileAndReason(e.Message(), file);
        }
        EXPECT_EQ(Bytes(file), "the old file");
    }
}
