/*
 * Tests the calculation document: how a new one is named, how saving behaves when cancelled or
 * failing, the prompt on closing, a round trip of every input field through a file, and the
 * opening of files whose columns are reordered, retyped, extra or too long. It also covers
 * refusing files that are not documents or not regular, the checks run before a row is posted, and
 * the result table's visible columns and formats. Each test scripts the fake dialogs' answers
 * before acting and reads the recorded calls afterwards; watch.Gone stands for the window having
 * closed.
 */
#include "engine/calculo.h"
#include "platform/db/packet.h"
#include "documentfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

namespace {

// The input table's 21 field names in order; tests compare them with FieldNames, fill rows by
// position and loop over exactly 21 fields, so this order must match the table's.
const QStringList kInputFields = {
    "Piso", "Laje", "Vao", "Sobrecarga", "Revestimento", "ParedesDivisorias", "AlturaLaje",
    "TipoLaje", "Continuidade", "CargaPontual", "DistanciaApoioEsq", "Flecha", "FactorReducao",
    "LigacaoApoioEsq", "LigacaoApoioDir", "MomentoInicialEsq", "MomentoInicialDir",
    "SemiEncastraEsq", "SemiEncastraDir", "TestaVsd", "Aco"};

}  // namespace

TEST_F(DocumentFixture, ANewDocumentIsNamedByItsNumber) {
    TFrmCalculo* doc = NewDocument(1);
    // Number 1 gives Calculo1.qzl as both file name and caption until the document is saved under
    // a file.
    EXPECT_EQ(doc->NomeFicheiro(), "Calculo1.qzl");
    EXPECT_EQ(doc->Caption(), "Calculo1.qzl");
    EXPECT_TRUE(doc->SemTitulo());
    EXPECT_FALSE(doc->Modificado());
    EXPECT_EQ(doc->CDSDados->FieldNames(), kInputFields);
    EXPECT_EQ(doc->CDSDados->IndexName(), "idx_pisoLaje");
    // Before any run the result tab is hidden and the data page is active.
    EXPECT_FALSE(doc->Calculo1->TabVisible());
    EXPECT_EQ(doc->ts->ActivePage(), doc->Dados);
    delete doc;
}

TEST_F(DocumentFixture, SavingAnUntitledDocumentAndCancellingChangesNothing) {
    TFrmCalculo* doc = NewDocument(2);
    // A row with Piso, Laje and Vao marks the document modified, so there is something to save.
    AddRow(doc, {"1", "L1", 4.0});
    // The save dialog is scripted to be cancelled, so Gravar returns false and name, title and
    // modified state stay as they were.
    files.CancelFile();
    EXPECT_FALSE(doc->Gravar());
    EXPECT_TRUE(doc->SemTitulo());
    EXPECT_TRUE(doc->Modificado());
    EXPECT_EQ(doc->NomeFicheiro(), "Calculo2.qzl");
    ASSERT_EQ(files.FileRequests.size(), 1u);
    EXPECT_EQ(files.FileRequests[0].FileName, "Calculo2.qzl");  // preset to the document's name
    delete doc;
}

TEST_F(DocumentFixture, AFailedSaveClaimsNothing) {
    TFrmCalculo* doc = NewDocument(3);
    AddRow(doc, {"1", "L1", 4.0});
    // A path under folders that do not exist makes the write throw EDatabaseError; the document
    // must keep its untitled name, caption and modified state.
    files.ChooseFile(dir.filePath("no/such/folder/doc.qzl"));
    EXPECT_THROW(doc->Gravar(), EDatabaseError);
    EXPECT_TRUE(doc->SemTitulo());
    EXPECT_TRUE(doc->Modificado());
    EXPECT_EQ(doc->NomeFicheiro(), "Calculo3.qzl");
    EXPECT_EQ(doc->Caption(), "Calculo3.qzl");
    delete doc;
}

TEST_F(DocumentFixture, ClosingAModifiedDocumentAsks) {
    // answer is the reply to the save prompt; chooseFile says whether the save dialog that follows
    // a Yes picks a file or is cancelled; closes and saved are the expected outcomes.
    struct Case {
        const char* name;
        int answer;
        bool chooseFile;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {"yes saves and closes", mrYes, true, true, true},
        {"no closes unsaved", mrNo, false, true, false},
        {"cancel keeps it open", mrCancel, false, false, false},
        {"yes then a cancelled save dialog keeps it open", mrYes, false, false, false},
    };
    // Counting from 10 gives Calculo11 to Calculo14, so each case has its own prompt text and
    // file.
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmCalculo* doc = NewDocument(++n);
        TWatch watch(doc);
        AddRow(doc, {"1", "L1", 4.0});
        // Dialogs recorded while adding the row are dropped, so Calls[0] is the prompt raised by
        // Close.
        dialogs.Calls.clear();
        dialogs.Answer(c.answer);
        const QString file = dir.filePath(QStringLiteral("doc%1.qzl").arg(n));
        // The file dialog is scripted only for Yes, since only then is a save attempted.
        if (c.answer == mrYes) {
            if (c.chooseFile) files.ChooseFile(file);
            else files.CancelFile();
        }
        doc->Close();
        // Queued events are run before the outcome is checked.
        Application->ProcessMessages();
        ASSERT_FALSE(dialogs.Calls.empty());
        EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Quer gravar Calculo%1.qzl?").arg(n));
        EXPECT_EQ(dialogs.Calls[0].Buttons, mbYesNoCancel);
        EXPECT_EQ(watch.Gone, c.closes);
        EXPECT_EQ(QFile::exists(file), c.saved);
        // A document still open is deleted here; a closed one needs no delete.
        if (!watch.Gone) delete doc;
    }
}

TEST_F(DocumentFixture, ADocumentRoundTripsWithEveryFieldAndNulls) {
    TFrmCalculo* doc = NewDocument();
    // All 21 fields set, with a null LigacaoApoioEsq and booleans of both values, so each type is
    // written and read back.
    AddRow(doc, {"1", "L1", 4.5, 2.0, 1.5, 1.0, 15.0, "Q15-4 1V2", 10.0, 5.0, 2.0, 1.2, 0.5,
                 QVariant(), "L2", 3.0, 4.0, true, false, true, "A400"});
    // Fields 3 to 12 are null and the last seven are left as a new row has them, so nulls must
    // survive the file too.
    AddRow(doc, {"1", "L2", 3.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "L1"});
    const QString file = dir.filePath("todos.qzl");
    files.ChooseFile(file);
    ASSERT_TRUE(doc->Gravar());
    // Only dialogs raised while opening are checked.
    dialogs.Calls.clear();
    TFrmCalculo* back = new TFrmCalculo(Application);
    back->AfterConstruction();
    back->AbrirCalculo(file);
    EXPECT_TRUE(dialogs.Calls.empty()) << Messages().join('|').toStdString();
    EXPECT_EQ(back->CDSDados->FieldNames(), kInputFields);
    ASSERT_EQ(back->CDSDados->RecordCount(), 2);
    // Both tables are walked in step, which pairs rows correctly as each lists L1 before L2.
    doc->CDSDados->First();
    for (back->CDSDados->First(); !back->CDSDados->Eof(); back->CDSDados->Next(), doc->CDSDados->Next())
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(back->CDSDados->Fields(i)->Value(), doc->CDSDados->Fields(i)->Value()) << i;
    EXPECT_FALSE(back->Modificado());
    EXPECT_FALSE(back->SemTitulo());
    // An opened document is captioned by its full path.
    EXPECT_EQ(back->Caption(), file);
    delete back;
    delete doc;
}

// A document file with the input table's columns, changed by each case.
struct TColumnsCase {
    const char* name;
    // Alters the packet DocumentPacket builds before it is written.
    std::function<void(TPacket&)> change;
    QStringList mentions;  // empty: the file opens
};

// Builds a document file in memory with one column per input field: Piso, Laje, TipoLaje, both
// link columns and Aco are strings (TipoLaje 15 wide, the others 6), the Semi flags and TestaVsd
// booleans, the rest floats. It holds two rows, L1 and L2 on floor 1, with Vao 4 and Sobrecarga 2
// and every other value null.
TPacket DocumentPacket() {
    TPacket p;
    for (const QString& field : kInputFields) {
        const bool text = field == "Piso" || field == "Laje" || field == "TipoLaje" || field.startsWith("Ligacao") || field == "Aco";
        const bool flag = field.startsWith("Semi") || field == "TestaVsd";
        p.Fields.push_back({field, text ? TFieldType::ftString : flag ? TFieldType::ftBoolean : TFieldType::ftFloat,
                            text ? (field == "TipoLaje" ? 15 : 6) : 0});
    }
    for (const char* laje : {"L1", "L2"}) {
        // Each row has one value per column, null until set.
        std::vector<QVariant> row(p.Fields.size());
        row[0] = "1";
        row[1] = laje;
        row[2] = 4.0;  // Vao
        row[3] = 2.0;  // Sobrecarga
        p.Rows.push_back(row);
    }
    return p;
}

// Header and every row are swapped together, so each value stays under its name.
void SwapColumns(TPacket& p, int a, int b) {
    std::swap(p.Fields[a], p.Fields[b]);
    for (auto& row : p.Rows) std::swap(row[a], row[b]);
}

TEST_F(DocumentFixture, ADocumentFileIsReadByColumnNameOrRefused) {
    // Reordered columns must open with values found by name; a retyped, unknown or overlong column
    // must be refused with a message naming it. The reverse case swaps 0 with 20 through 9 with
    // 11, leaving column 10 in place.
    const TColumnsCase cases[] = {
        {"the program's own file", [](TPacket&) {}, {}},
        {"spans and loads in swapped places", [](TPacket& p) { SwapColumns(p, 2, 3); }, {}},
        {"every column in reverse order", [](TPacket& p) { for (int i = 0; i < 10; ++i) SwapColumns(p, i, 20 - i); }, {}},
        {"a column of another type",
         [](TPacket& p) {
             // Sobrecarga becomes 10-character text; the message must name the column and both
             // kinds of type.
             p.Fields[3] = {"Sobrecarga", TFieldType::ftString, 10};
             for (auto& row : p.Rows) row[3] = "2";
         },
         {"\"Sobrecarga\"", "texto", "número"}},
        {"a column the program does not know",
         [](TPacket& p) {
             p.Fields.push_back({"Extra", TFieldType::ftFloat, 0});
             for (auto& row : p.Rows) row.push_back(1.0);
         },
         {"\"Extra\""}},
        {"a slab name longer than its field, which would make two slabs one",
         [](TPacket& p) {
             // The file's Laje is widened to 20 to hold the 11 characters of L1-comprida, more
             // than the table's 6, and the message must name row 2 and the length.
             p.Fields[1].Size = 20;
             p.Rows[1][1] = "L1-comprida";
         },
         {"\"Laje\"", "linha 2", "11 caracteres"}},
    };
    int n = 0;
    for (const TColumnsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh packet per case keeps changes from adding up.
        TPacket p = DocumentPacket();
        c.change(p);
        const QString file = dir.filePath(QStringLiteral("caso%1.qzl").arg(++n));
        WritePacketFile(file, p);
        dialogs.Calls.clear();
        auto* doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        TWatch watch(doc);
        doc->AbrirCalculo(file);
        Application->ProcessMessages();
        // For an accepted file the first row is read by name: after the swap of columns 2 and 3,
        // reading by position would give Vao 2 and Sobrecarga 4.
        if (c.mentions.isEmpty()) {
            ASSERT_FALSE(watch.Gone) << Messages().join('|').toStdString();
            ASSERT_EQ(doc->CDSDados->RecordCount(), 2);
            doc->CDSDados->First();
            EXPECT_EQ(doc->CDSDados->FieldByName("Vao")->AsFloat(), 4.0);
            EXPECT_EQ(doc->CDSDados->FieldByName("Sobrecarga")->AsFloat(), 2.0);
            EXPECT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L1");
            delete doc;
            continue;
        }
        // A refused file raises exactly one error dialog, starting with "Ficheiro inválido." and a
        // carriage return and naming the path in native separators.
        ASSERT_EQ(dialogs.Calls.size(), 1u) << Messages().join('|').toStdString();
        const QString text = dialogs.Calls[0].Text;
        EXPECT_TRUE(text.startsWith("Ficheiro inválido.\r")) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file))) << text.toStdString();
        for (const QString& m : c.mentions) EXPECT_TRUE(text.contains(m)) << text.toStdString();
        EXPECT_EQ(dialogs.Calls[0].Type, mtError);
        EXPECT_TRUE(watch.Gone);  // the window closed, without asking to save
    }
}

TEST_F(DocumentFixture, SomethingThatIsNotADocumentIsRefused) {
    QFile notes(dir.filePath("notas.qzl"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // Plain text, not a document packet, so opening must refuse it.
    notes.write("isto não é um cálculo");
    notes.close();
    dialogs.Calls.clear();
    auto* doc = new TFrmCalculo(Application);
    doc->AfterConstruction();
    TWatch watch(doc);
    doc->AbrirCalculo(notes.fileName());
    Application->ProcessMessages();
    ASSERT_EQ(dialogs.Calls.size(), 1u) << Messages().join('|').toStdString();
    EXPECT_TRUE(dialogs.Calls[0].Text.startsWith("Ficheiro inválido.\r"));
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(notes.fileName()));
    EXPECT_TRUE(watch.Gone);
}

TEST_F(DocumentFixture, WhatIsNotARegularFileIsRefusedAtOnce) {
    const QString pipe = dir.filePath("tubo.qzl");
    // A named pipe with no writer; reading it would block, so it must be refused before any read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = dir.filePath("enorme.qzl");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 300 MiB, above the 256 MiB limit named in the expected reason.
        ASSERT_TRUE(f.resize(qint64(300) * 1024 * 1024));  // sparse: no disk is used
    }
    struct Case {
        const char* name;
        QString file;
        const char* reason;
    };
    const Case cases[] = {
        {"a named pipe, which would block forever", pipe, "it is not a regular file"},
        {"an endless device, which would fill the memory", "/dev/zero", "it is not a regular file"},
        {"a folder", dir.path(), "it is a folder"},
        {"a file above the size limit", huge, "it is larger than 256 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Calls.clear();
        auto* doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        TWatch watch(doc);
        doc->AbrirCalculo(c.file);
        Application->ProcessMessages();
        ASSERT_EQ(dialogs.Calls.size(), 1u) << Messages().join('|').toStdString();
        const QString text = dialogs.Calls[0].Text;
        EXPECT_TRUE(text.startsWith("Ficheiro inválido.\r")) << text.toStdString();
        // The message names both the path and the reason for refusal.
        EXPECT_TRUE(text.contains(c.file)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_TRUE(watch.Gone);
    }
}

TEST_F(DocumentFixture, TheChecksBeforeAPostWarnAndStoreTheRow) {
    // Each failed check is followed by this second message, so a refused row records two texts.
    const QString abort = "Erro: Operation aborted";
    struct Case {
        const char* name;
        QVariantList row;  // Piso, Laje, Vao, ... in field order
        QStringList messages;
        // Continuidade and FactorReducao as expected after the post.
        QVariant continuidade;
        QVariant factor;
    };
    // A plain row gets Continuidade 8 and FactorReducao 0.3. A LigacaoApoioDir of L2 clears a
    // typed Continuidade of 10, while a typed factor of 0.5 is kept. A distance of 4 on a 4 m span
    // counts as not inside it. A blank Piso or a zero span is refused, while a span of -2 raises
    // no message.
    const Case cases[] = {
        {"defaults", {"1", "L1", 4.0}, {}, 8.0, 0.3},
        {"a link empties the continuity even when typed",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, 10.0, {}, {}, {}, 0.5, {}, "L2"}, {}, QVariant(), 0.5},
        {"point load without distance",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, {}, 10.0},
         {"Se indicou uma carga pontual, indique também uma distância ao apoio esquerdo maior que zero.", abort},
         8.0, 0.3},
        {"distance without point load",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, {}, {}, 1.0},
         {"Se indicou uma distância ao apoio esquerdo, indique também o valor da carga pontual.", abort},
         8.0, 0.3},
        {"distance not inside the span",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, {}, 10.0, 4.0},
         {"A distância ao apoio esquerdo não pode ser igual ou maior que o comprimento da Laje.", abort},
         8.0, 0.3},
        {"unnamed slab", {" ", "L1", 4.0},
         {"Cada laje tem que ser obrigatoriamente identificada preenchendo das duas primeiras colunas.", abort},
         8.0, 0.3},
        {"no span", {"1", "L1", 0.0}, {"É obrigatório o preenchimento do comprimento da Laje.", abort}, 8.0, 0.3},
        // A warned row gets its defaults too: a simple slab without a continuity could not be designed.
        {"a warned linked row still loses its continuity",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, 10.0, 10.0, {}, {}, {}, {}, "L2"},
         {"Se indicou uma carga pontual, indique também uma distância ao apoio esquerdo maior que zero.", abort},
         QVariant(), 0.3},
        {"a negative span passes", {"1", "L1", -2.0}, {}, 8.0, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmCalculo* doc = NewDocument();
        dialogs.Calls.clear();
        AddRow(doc, c.row);
        // The recorded texts must match exactly and in order.
        EXPECT_EQ(Messages(), c.messages);
        for (const TDialogCall& call : dialogs.Calls) {
            // Only message dialogs carry a type to check.
            if (call.Kind == dcMessageDlg) {
                EXPECT_EQ(call.Type, mtError);
            }
        }
        EXPECT_EQ(doc->CDSDados->RecordCount(), 1);  // stored whatever the warnings
        EXPECT_EQ(doc->CDSDados->FieldByName("Continuidade")->Value(), c.continuidade);
        EXPECT_EQ(doc->CDSDados->FieldByName("FactorReducao")->Value(), c.factor);
        EXPECT_TRUE(doc->CDSDados->FieldByName("TestaVsd")->AsBoolean());  // a new row's default
        EXPECT_TRUE(doc->Modificado());
        delete doc;
    }
}

// DefineCamposResultado builds the result fields on any table: 50 fields, of which the 29 listed
// are visible in this order and the other 21 hidden.
TEST(ResultTable, VisibleColumnsRunInTheDocumentedOrder) {
    TClientDataSet table;
    TFrmCalculo::DefineCamposResultado(&table);
    EXPECT_EQ(table.FieldCount(), 50);
    QStringList visible;
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Fields(i)->Visible()) visible << table.Fields(i)->FieldName();
    EXPECT_EQ(visible, QStringList({"Piso", "Laje", "Vao", "AlturaLaje", "TipoLaje", "Qt", "Qa", "MsdMeio",
                                    "MsdEsq", "MsdDir", "Mfctk", "VsdEsq", "VsdDir", "Flecha", "Faq", "LPrazo",
                                    "L400", "NTar", "FerroTar", "ArmDist", "Seccao", "Lc", "ArmEsqSeccao",
                                    "ArmEsqArm", "ArmDirSeccao", "ArmDirArm", "MacApoioEsq", "MacApoioDir",
                                    "DH_P_PROPRIO"}));
    EXPECT_EQ(table.FieldByName("ArmEsqSeccao")->DisplayFormat(), "0.000");
    EXPECT_EQ(table.FieldByName("NTar")->DisplayFormat(), "0");
    EXPECT_EQ(table.FieldByName("Vao")->DisplayFormat(), "0.00");
    EXPECT_EQ(table.FieldByName("Qa")->DisplayLabel(), "Carga Total~E.L.Utilização~(kN/m2)");
    // The result index is named idx_PisoLaje, spelled differently from the input table's
    // idx_pisoLaje.
    EXPECT_EQ(table.IndexName(), "idx_PisoLaje");
}
