#include "engine/calculo.h"
#include "platform/db/packet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tells whether a component is still alive.
class TWatch : public TComponent {
public:
    explicit TWatch(TComponent* watched) { watched->FreeNotification(this); }
    bool Gone = false;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == TOperation::opRemove) Gone = true;
    }
};

struct DocumentFixture : ::testing::Test {
    TFakeDialogs dialogs;
    TFakeCommonDialogs files;
    QTemporaryDir dir;
    void SetUp() override {
        SetDialogService(&dialogs);
        SetCommonDialogService(&files);
    }
    void TearDown() override {
        Application->ProcessMessages();
        SetDialogService(nullptr);
        SetCommonDialogService(nullptr);
    }
    static TFrmCalculo* NewDocument(int n = 1) {
        auto* doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        doc->NovoCalculo(n);
        return doc;
    }
    QStringList Messages() const { return dialogs.Texts(); }
    static void AddRow(TFrmCalculo* doc, const QVariantList& values) {
        doc->CDSDados->Append();
        for (int i = 0; i < values.size(); ++i) doc->CDSDados->Fields(i)->SetValue(values[i]);
        doc->CDSDados->Post();
    }
};

const QStringList kInputFields = {
    "Piso", "Laje", "Vao", "Sobrecarga", "Revestimento", "ParedesDivisorias", "AlturaLaje",
    "TipoLaje", "Continuidade", "CargaPontual", "DistanciaApoioEsq", "Flecha", "FactorReducao",
    "LigacaoApoioEsq", "LigacaoApoioDir", "MomentoInicialEsq", "MomentoInicialDir",
    "SemiEncastraEsq", "SemiEncastraDir", "TestaVsd", "Aco"};

}  // namespace

TEST_F(DocumentFixture, ANewDocumentIsNamedByItsNumber) {
    TFrmCalculo* doc = NewDocument(1);
    EXPECT_EQ(doc->NomeFicheiro(), "Calculo1.qzl");
    EXPECT_EQ(doc->Caption(), "Calculo1.qzl");
    EXPECT_TRUE(doc->SemTitulo());
    EXPECT_FALSE(doc->Modificado());
    EXPECT_EQ(doc->CDSDados->FieldNames(), kInputFields);
    EXPECT_EQ(doc->CDSDados->IndexName(), "idx_pisoLaje");
    EXPECT_FALSE(doc->Calculo1->TabVisible());
    EXPECT_EQ(doc->ts->ActivePage(), doc->Dados);
    delete doc;
}

TEST_F(DocumentFixture, SavingAnUntitledDocumentAndCancellingChangesNothing) {
    TFrmCalculo* doc = NewDocument(2);
    AddRow(doc, {"1", "L1", 4.0});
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
    files.ChooseFile(dir.filePath("no/such/folder/doc.qzl"));
    EXPECT_THROW(doc->Gravar(), EDatabaseError);
    EXPECT_TRUE(doc->SemTitulo());
    EXPECT_TRUE(doc->Modificado());
    EXPECT_EQ(doc->NomeFicheiro(), "Calculo3.qzl");
    EXPECT_EQ(doc->Caption(), "Calculo3.qzl");
    delete doc;
}

TEST_F(DocumentFixture, ClosingAModifiedDocumentAsks) {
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
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmCalculo* doc = NewDocument(++n);
        TWatch watch(doc);
        AddRow(doc, {"1", "L1", 4.0});
        dialogs.Calls.clear();
        dialogs.Answer(c.answer);
        const QString file = dir.filePath(QStringLiteral("doc%1.qzl").arg(n));
        if (c.answer == mrYes) {
            if (c.chooseFile) files.ChooseFile(file);
            else files.CancelFile();
        }
        doc->Close();
        Application->ProcessMessages();
        ASSERT_FALSE(dialogs.Calls.empty());
        EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Quer gravar Calculo%1.qzl?").arg(n));
        EXPECT_EQ(dialogs.Calls[0].Buttons, mbYesNoCancel);
        EXPECT_EQ(watch.Gone, c.closes);
        EXPECT_EQ(QFile::exists(file), c.saved);
        if (!watch.Gone) delete doc;
    }
}

TEST_F(DocumentFixture, ADocumentRoundTripsWithEveryFieldAndNulls) {
    TFrmCalculo* doc = NewDocument();
    AddRow(doc, {"1", "L1", 4.5, 2.0, 1.5, 1.0, 15.0, "Q15-4 1V2", 10.0, 5.0, 2.0, 1.2, 0.5,
                 QVariant(), "L2", 3.0, 4.0, true, false, true, "A400"});
    AddRow(doc, {"1", "L2", 3.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "L1"});
    const QString file = dir.filePath("todos.qzl");
    files.ChooseFile(file);
    ASSERT_TRUE(doc->Gravar());
    dialogs.Calls.clear();
    TFrmCalculo* back = new TFrmCalculo(Application);
    back->AfterConstruction();
    back->AbrirCalculo(file);
    EXPECT_TRUE(dialogs.Calls.empty()) << Messages().join('|').toStdString();
    EXPECT_EQ(back->CDSDados->FieldNames(), kInputFields);
    ASSERT_EQ(back->CDSDados->RecordCount(), 2);
    doc->CDSDados->First();
    for (back->CDSDados->First(); !back->CDSDados->Eof(); back->CDSDados->Next(), doc->CDSDados->Next())
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(back->CDSDados->Fields(i)->Value(), doc->CDSDados->Fields(i)->Value()) << i;
    EXPECT_FALSE(back->Modificado());
    EXPECT_FALSE(back->SemTitulo());
    EXPECT_EQ(back->Caption(), file);
    delete back;
    delete doc;
}

TEST_F(DocumentFixture, FilesWithOtherColumnsLoadOrAreRefused) {
    auto write = [&](const QString& name, int columns) {
        TPacket p;
        for (int i = 0; i < columns; ++i) {
            const QString field = i < 21 ? kInputFields[i] : QStringLiteral("Extra%1").arg(i);
            p.Fields.push_back({field, i < 2 ? TFieldType::ftString : TFieldType::ftFloat, i < 2 ? 6 : 0});
        }
        if (columns > 7) p.Fields[7].DataType = TFieldType::ftString, p.Fields[7].Size = 15;
        std::vector<QVariant> row(static_cast<size_t>(columns));
        row[0] = "1";
        row[1] = "L1";
        if (columns > 2) row[2] = 4.0;
        p.Rows.push_back(row);
        WritePacketFile(dir.filePath(name), p);
        return dir.filePath(name);
    };
    // Fewer columns: they fill the first positions, the rest stays empty.
    TFrmCalculo* few = new TFrmCalculo(Application);
    few->AfterConstruction();
    few->AbrirCalculo(write("poucas.qzl", 3));
    ASSERT_EQ(few->CDSDados->RecordCount(), 1);
    EXPECT_EQ(few->CDSDados->FieldByName("Vao")->AsFloat(), 4.0);
    EXPECT_TRUE(few->CDSDados->FieldByName("TipoLaje")->IsNull());
    delete few;

    QFile notes(dir.filePath("notas.qzl"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("isto não é um cálculo");
    notes.close();
    for (const QString& file : {write("muitas.qzl", 22), notes.fileName()}) {
        SCOPED_TRACE(file.toStdString());
        dialogs.Calls.clear();
        auto* doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        TWatch watch(doc);
        doc->AbrirCalculo(file);
        Application->ProcessMessages();
        ASSERT_EQ(dialogs.Calls.size(), 1u) << Messages().join('|').toStdString();
        EXPECT_TRUE(dialogs.Calls[0].Text.startsWith("Ficheiro inválido.\r"));
        EXPECT_GT(dialogs.Calls[0].Text.size(), QString("Ficheiro inválido.\r").size());
        EXPECT_EQ(dialogs.Calls[0].Type, mtError);
        EXPECT_TRUE(watch.Gone);  // the window closed, without asking to save
    }
}

TEST_F(DocumentFixture, RowsThatBreakTheRulesLoadWithTheirMessages) {
    TFrmCalculo* doc = NewDocument();
    AddRow(doc, {"1", "L1", 0.0});  // no span: warned, stored
    const QString file = dir.filePath("avisos.qzl");
    files.ChooseFile(file);
    ASSERT_TRUE(doc->Gravar());
    dialogs.Calls.clear();
    TFrmCalculo* back = new TFrmCalculo(Application);
    back->AfterConstruction();
    back->AbrirCalculo(file);
    EXPECT_EQ(Messages(), QStringList({"É obrigatório o preenchimento do comprimento da Laje.",
                                       "Erro: Operation aborted"}));
    EXPECT_EQ(back->CDSDados->RecordCount(), 1);
    EXPECT_FALSE(back->Modificado());
    delete back;
    delete doc;
}

TEST_F(DocumentFixture, TheChecksBeforeAPostWarnAndStoreTheRow) {
    const QString abort = "Erro: Operation aborted";
    struct Case {
        const char* name;
        QVariantList row;  // Piso, Laje, Vao, ... in field order
        QStringList messages;
        QVariant continuidade;
        QVariant factor;
    };
    const Case cases[] = {
        {"defaults", {"1", "L1", 4.0}, {}, 8.0, 0.3},
        {"a link empties the continuity even when typed",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, 10.0, {}, {}, {}, 0.5, {}, "L2"}, {}, QVariant(), 0.5},
        {"point load without distance",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, {}, 10.0},
         {"Se indicou uma carga pontual, indique também uma distância ao apoio esquerdo maior que zero.", abort},
         QVariant(), 0.3},
        {"distance without point load",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, {}, {}, 1.0},
         {"Se indicou uma distância ao apoio esquerdo, indique também o valor da carga pontual.", abort},
         QVariant(), 0.3},
        {"distance not inside the span",
         {"1", "L1", 4.0, {}, {}, {}, {}, {}, {}, 10.0, 4.0},
         {"A distância ao apoio esquerdo não pode ser igual ou maior que o comprimento da Laje.", abort},
         QVariant(), 0.3},
        {"unnamed slab", {" ", "L1", 4.0},
         {"Cada laje tem que ser obrigatoriamente identificada preenchendo das duas primeiras colunas.", abort},
         QVariant(), 0.3},
        {"no span", {"1", "L1", 0.0}, {"É obrigatório o preenchimento do comprimento da Laje.", abort}, QVariant(), 0.3},
        {"a negative span passes", {"1", "L1", -2.0}, {}, 8.0, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmCalculo* doc = NewDocument();
        dialogs.Calls.clear();
        AddRow(doc, c.row);
        EXPECT_EQ(Messages(), c.messages);
        for (const TDialogCall& call : dialogs.Calls) {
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
    EXPECT_EQ(table.IndexName(), "idx_PisoLaje");
}
