/*
 * Tests the TFrmTabela window: after construction it loads the slab table from the program
 * folder's dados.cds, lists the distinct heights and fills the reinforcement tables; it reads the
 * user details from the registry store and writes them back; and it handles a missing or malformed
 * slab table and a damaged settings file. Every test builds the form through the fixture's Create,
 * so start-up's loading and messages happen inside that call. The fixture's environment supplies
 * fake dialogs and a recording box; tests clear them before a step and inspect them after it. The
 * registry tests write the store file directly with StoredFile and WriteAll, then compare bytes
 * with ReadAll to show that a damaged file stays unchanged until the user agrees to set it aside.
 */
#include "apptestutil.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "platform/db/packet.h"
#include "platform/rtl/fileio.h"
#include "platform/sys/registry.h"
#include "tests/platform/rtl/folderrefusingnewfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// dialogs and box are references into env, and members are initialised in declaration order, so
// env must stay declared above them.
struct ParametersFixture : ::testing::Test {
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    TFakeDialogs& dialogs = env.Dialogs;
    TRecordingBox& box = env.Box;
    // The form has no owner and AfterConstruction is called here explicitly. Every check on
    // loading and start-up messages is made after this call returns.
    static std::unique_ptr<TFrmTabela> Create() {
        auto form = std::make_unique<TFrmTabela>(nullptr);
        form->AfterConstruction();
        return form;
    }
    // Walks the dataset from First to Eof and joins field 0 and field 1 with "=", so a row
    // "4Ø6/m", 1.13 reads "4Ø6/m=1.13". The cursor is left at Eof.
    static QStringList Rows(TDataSet* t) {
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->Fields(0)->AsString() + "=" + t->Fields(1)->AsString();
        return out;
    }
};

// A small slab range in the table's columns and types, one row per height, saved as the
// program's dados.cds. A column may be left out or given another type.
void WriteSlabRange(const QString& dir, std::initializer_list<int> heights, const QString& without = {},
                    const QString& retyped = {}, TFieldType retype = TFieldType::ftUnknown) {
    // The column list is built from names. LAJE and TIPO_VIGA are strings, ESP_TOTAL and L_COMPRES
    // are smallints and the rest are floats; a retype given by the caller replaces that choice
    // afterwards.
    TPacket p;
    const char* names[] = {"LAJE", "ESP_TOTAL", "L_COMPRES", "BETAO", "VIGOTAS", "BLOCOS", "TIPO_VIGA", "P_PROPRIO",
                           "MRD", "VRD", "MFCTK", "EI", "A235", "A400", "A500"};
    for (const char* n : names) {
        const QString name = QLatin1String(n);
        // With without empty no name matches, so all fifteen columns are written.
        if (name == without) continue;
        const bool text = name == "LAJE" || name == "TIPO_VIGA";
        const bool small = name == "ESP_TOTAL" || name == "L_COMPRES";
        TFieldType type = text ? TFieldType::ftString : small ? TFieldType::ftSmallint : TFieldType::ftFloat;
        if (name == retyped) type = retype;
        // Only string columns get a size: 14 for LAJE and 3 for TIPO_VIGA. A LAJE retyped to
        // ftInteger gets 0, because the size is picked from the final type.
        p.Fields.push_back({name, type, type != TFieldType::ftString ? 0 : name == "LAJE" ? 14 : 3});
    }
    int i = 0;
    for (int h : heights) {
        std::vector<QVariant> row;
        // i is raised before use, so the first row's LAJE is "T1".
        ++i;
        // ESP_TOTAL gets the height and LAJE gets "T<i>" only while it is still a string; every
        // other cell is null. Heights {12, 15} give the rows (T1, 12) and (T2, 15).
        for (const TPacketField& f : p.Fields)
            row.push_back(f.Name == "ESP_TOTAL"                                  ? QVariant(h)
                          : f.Name == "LAJE" && f.DataType == TFieldType::ftString ? QVariant(QStringLiteral("T%1").arg(i))
                                                                                   : QVariant());
        p.Rows.push_back(row);
    }
    // Tests call SetProgramDir on dir before Create, so this file is the one the form loads.
    WritePacketFile(QDir(dir).filePath("dados.cds"), p);
}

}  // namespace

TEST_F(ParametersFixture, TheSlabTableAndTheListOfHeights) {
    QTemporaryDir program;
    // A small range whose heights read 12, 12, 15, 12, 20.
    WriteSlabRange(program.path(), {12, 12, 15, 12, 20});
    SetProgramDir(program.path());
    auto form = Create();
    ASSERT_TRUE(form->Preparado());
    // The five heights collapse to three, each listed once with CRLF after every entry, the last
    // included.
    EXPECT_EQ(form->ListaAlturas()->Count(), 3);
    EXPECT_EQ(form->ListaAlturas()->Text(), "12\r\n15\r\n20\r\n");
    // The cursor is left on the first record after loading.
    EXPECT_EQ(form->Tabela->RecNo(), 1);
    // The display labels differ from the field names, so loading sets them.
    EXPECT_EQ(form->Tabela->FieldByName("MRD")->DisplayLabel(), "Mrd");
    EXPECT_EQ(form->Tabela->FieldByName("MFCTK")->DisplayLabel(), "Mfctk");
}

TEST_F(ParametersFixture, TheShippedRangeAndTheReinforcementTables) {
    // No SetProgramDir here, so the form reads the range from the program folder the fixture's
    // environment gives.
    auto form = Create();
    ASSERT_TRUE(form->Preparado());
    EXPECT_EQ(form->Tabela->RecordCount(), 47);
    EXPECT_EQ(form->Tabela->FieldNames(),
              QStringList({"LAJE", "ESP_TOTAL", "L_COMPRES", "BETAO", "VIGOTAS", "BLOCOS", "TIPO_VIGA", "P_PROPRIO",
                           "MRD", "VRD", "MFCTK", "EI", "A235", "A400", "A500"}));
    EXPECT_EQ(form->ListaAlturas()->Text(), "12\r\n15\r\n17\r\n20\r\n24\r\n28\r\n32\r\n");
    // Rows gives code=area pairs, so these lists check both the order of each table and its
    // values.
    EXPECT_EQ(Rows(form->CDSArmaduras),
              QStringList({"4Ø6/m=1.13", "5Ø6/m=1.41", "4Ø8/m=2.01", "5Ø8/m=2.51", "4Ø10/m=3.14", "5Ø10/m=3.93",
                           "4Ø12/m=4.52", "5Ø12/m=5.65", "6Ø12/m=6.78", "7Ø12/m=7.91", "8Ø12/m=9.04"}));
    EXPECT_EQ(Rows(form->CDSArmDistribuicao),
              QStringList({"CQ30=0.47", "AR30=0.7", "CQ38=0.76", "AR34=0.91", "AR38=1.13", "AR42=1.38",
                           "AR46=1.67", "AR50=1.96", "AR55=2.38", "AR60=2.83", "AR65=3.32", "AR70=3.85"}));
    EXPECT_EQ(Rows(form->CDSFerroTarugos),
              QStringList({"2Ø6=0.56", "2Ø8=1", "2Ø10=1.57", "2Ø12=2.26", "2Ø16=4.02", "2Ø20=6.28", "2Ø25=9.82"}));
    EXPECT_EQ(form->CDSArmDistribuicao->Fields(1)->DisplayLabel(), "Secção");
    EXPECT_EQ(form->CDSFerroTarugos->Fields(1)->DisplayLabel(), "Secção");
    // The labels differ between tables: "Aco" for CDSArmaduras, "Secção" for the other two.
    EXPECT_EQ(form->CDSArmaduras->Fields(1)->DisplayLabel(), "Aco");
}

// The cases share one registry and run in order, so each before adds to what earlier cases wrote.
// Nome stays empty after the second case, and "A 400 NR" from the third is still expected in the
// fourth.
TEST_F(ParametersFixture, TheUserDetailsComeAndGoThroughTheRegistry) {
    struct Case {
        const char* name;
        std::function<void()> before;  // what the registry holds before the window is created
        QStringList expected;          // Titulo, Nome, CodPostal, Fax, ExcelPath, CBAco, CBAcoDistribuicao
        const char* warning;           // the information box, if any
    };
    // OpenKey's true argument creates the key when it is missing.
    auto write = [](const QString& value, const QString& text) {
        TRegistry reg;
        reg.OpenKey("Software\\K9\\Quarzeno", true);
        reg.WriteString(value, text);
    };
    const Case cases[] = {
        {"first run shows the initial texts", [] {},
         {"Eng.", "Nome", "CodPostal", "Fax", "", "A235", "A235"}, nullptr},
        {"an empty name comes back empty", [&] { write("Nome do Utilizador", ""); },
         {"Eng.", "", "CodPostal", "Fax", "", "A235", "A235"}, nullptr},
        {"a typed grade comes back as typed", [&] { write("Aço Armadura Ordinária", "A 400 NR"); },
         {"Eng.", "", "CodPostal", "Fax", "", "A 400 NR", "A235"}, nullptr},
        {"a value of another type is reported by name and the others still read",
         [&] {
             TRegistry reg;
             reg.OpenKey("Software\\K9\\Quarzeno", true);
             reg.WriteString("Título do Utilizador", "Arq.");
             reg.WriteInteger("Código Postal", 4000);
             reg.WriteString("Fax do Utilizador", "22 000");
         },
         {"Arq.", "", "CodPostal", "22 000", "", "A 400 NR", "A235"},
         "Erro ao consultar o Registry do Windows.\n\nNão foi possível ler os valores seguintes; ao gravar, só são "
         "substituídos os que forem alterados:\n\"Código Postal\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Cleared after before and just before Create, so only this form's start-up dialogs are
        // counted.
        dialogs.Calls.clear();
        auto form = Create();
        // The key exists after creation even in the first case, where the test wrote nothing.
        EXPECT_TRUE(TRegistry().KeyExists("Software\\K9\\Quarzeno"));
        EXPECT_EQ(QStringList({form->Titulo->Text(), form->Nome->Text(), form->CodPostal->Text(), form->Fax->Text(),
                               form->ExcelPath->Text(), form->CBAco->Text(), form->CBAcoDistribuicao->Text()}),
                  c.expected);
        // A dialog appears exactly when the case names a warning.
        EXPECT_EQ(!dialogs.Calls.empty(), c.warning != nullptr);
        if (c.warning) {
            EXPECT_EQ(dialogs.Calls[0].Text.toStdString(), c.warning);
            EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);
        }
    }
    // Saving writes every text, the empty ones too.
    auto form = Create();
    form->Nome->SetText("");
    form->CBAcoDistribuicao->SetText("A500");
    form->BtnSaveUser->Click();
    TRegistry reg;
    reg.OpenKey("Software\\K9\\Quarzeno", false);
    EXPECT_EQ(reg.ReadString("Nome do Utilizador"), "");
    EXPECT_EQ(reg.ReadString("Aço Armadura Distribuição"), "A500");
    EXPECT_EQ(reg.ReadInteger("Código Postal"), 4000);  // never replaced by the initial text it could not show
}

TEST_F(ParametersFixture, ASettingsFolderThatCannotBeMadeIsNamedWithTheReasonAndStartUpGoesOn) {
    const QString base = env.Desktop.Path();  // the configuration folder the registry lives under
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    // The store file lies in base/DimQUARZENO, so a base that refuses new entries stops that
    // folder from being made.
    ASSERT_TRUE(file.startsWith(base + "/DimQUARZENO/"));
    std::unique_ptr<TFrmTabela> form;
    {
        // The refusal lasts only for this block, which covers the form's start-up; base takes new
        // files again after it.
        TFolderRefusingNewFiles refusing(base);
        // Skipped where the platform offers no way to make the folder refuse.
        if (!refusing.Ready()) GTEST_SKIP() << "no way here to make a folder refuse new files";
        SCOPED_TRACE(TFolderRefusingNewFiles::How());
        form = Create();
    }
    // The expected reason is EACCES for a non-root user and EPERM when running with effective uid
    // 0.
    const QString why = SystemErrorText(::geteuid() != 0 ? EACCES : EPERM);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text.toStdString(),
              ("Erro ao consultar o Registry do Windows.\n\nCannot write the registry file \"" + file +
               "\": the folder \"" + base + "/DimQUARZENO\" cannot be created: " + why)
                  .toStdString());
    EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);
    // Start-up went on as with no settings: the initial texts, everything prepared.
    EXPECT_TRUE(form->Preparado());
    EXPECT_EQ(form->Titulo->Text(), "Eng.");
    EXPECT_EQ(form->Nome->Text(), "Nome");
    EXPECT_TRUE(form->CDSArmaduras->Active());
}

TEST_F(ParametersFixture, AMissingSlabTableStopsThePreparation) {
    QTemporaryDir empty;
    SetProgramDir(empty.path());
    auto form = Create();
    EXPECT_FALSE(form->Preparado());
    // Exactly one box message, and it names the missing file's full path.
    ASSERT_EQ(box.Shown.size(), 1);
    EXPECT_TRUE(box.Shown[0].contains(QDir(empty.path()).filePath("dados.cds"))) << box.Shown[0].toStdString();
    // Loading stops at the slab table, so the reinforcement table stays closed and there is no
    // list of heights.
    EXPECT_FALSE(form->CDSArmaduras->Active());  // the later steps did not run
    EXPECT_EQ(form->ListaAlturas(), nullptr);
}

namespace {

// The stored details, in the order of the window's controls, and the texts those controls
// start with.
const std::pair<const char*, const char*> kStored[] = {
    {"Título do Utilizador", "Arq."},
    {"Nome do Utilizador", "Ana Lima"},
    {"Morada do Utilizador", "Rua do Sol, 3"},
    {"Localidade do Utilizador", "2.º esq."},
    {"Código Postal", "4000-100"},
    {"Designação do Código Postal", "Porto"},
    {"Telefone do Utilizador", "22 000 0000"},
    {"Fax do Utilizador", "22 000 0001"},
    {"Localização do Excel", "/usr/bin/folha"},
    {"Aço Armadura Distribuição", "A500"},
    {"Aço Armadura Ordinária", "A400"},
};
// The initial texts, index for index with kStored; for example, index 4 "CodPostal" stands in for
// "Código Postal".
const QStringList kInitial = {"Eng.", "Nome", "Endereco1", "Endereco2", "CodPostal", "CodPostalLocal",
                              "Telefone", "Fax", "", "A235", "A235"};

// Reads the controls in kStored's order, Distribuição before Ordinária, so the result compares
// directly with kStored's texts and with kInitial.
QStringList Texts(const TFrmTabela& form) {
    QStringList out;
    for (TWinControl* c : std::initializer_list<TWinControl*>{form.Titulo, form.Nome, form.Endereco1, form.Endereco2,
                                                              form.CodPostal, form.CodPostalLocal, form.Telefone,
                                                              form.Fax, form.ExcelPath, form.CBAcoDistribuicao,
                                                              form.CBAco})
        out << c->Text();
    return out;
}

// Every detail stored as text except the entries given, laid out as the registry writes its
// file, so that a save of the same texts leaves it byte for byte as it was.
QByteArray StoredFile(const std::vector<std::pair<const char*, const char*>>& damaged) {
    QJsonObject values;
    for (const auto& [name, text] : kStored)
        values.insert(QString::fromUtf8(name), QJsonObject{{"type", "string"}, {"data", QString::fromUtf8(text)}});
    for (const auto& [name, entry] : damaged)
        values.insert(QString::fromUtf8(name), QJsonDocument::fromJson(QByteArray("[") + entry + "]").array()[0]);
    const QJsonObject quarzeno{{"values", values}};
    auto key = [](const char* name, const QJsonObject& sub) {
        return QJsonObject{{"keys", QJsonObject{{name, sub}}}};
    };
    // Nests Software, K9, Quarzeno under the root's "keys", the same path OpenKey uses.
    const QJsonObject root = key("Software", key("K9", key("Quarzeno", quarzeno)));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    // The store's folder may not exist yet, so it is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On failure the ASSERT returns only from this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives a marker rather than empty bytes, so it never matches the
    // "empty" case's "".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

}  // namespace

// What the user sees of a damaged settings file, and that neither the window nor its save
// changes a byte of it.
TEST_F(ParametersFixture, ADamagedSettingsFileIsShownAndKept) {
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    QStringList stored;
    for (const auto& [name, text] : kStored) stored << QString::fromUtf8(text);
    // Copies the stored texts and puts the initial text at each given index; but({4}) differs from
    // stored only in "CodPostal".
    auto but = [&](std::initializer_list<int> initial) {
        QStringList texts = stored;
        for (int i : initial) texts[i] = kInitial[i];
        return texts;
    };
    // An undamaged file; the truncated case cuts 12 bytes from it and expects the fault at the new
    // end.
    const QByteArray sound = StoredFile({});
    struct Case {
        const char* name;
        QByteArray bytes;
        bool fileDamaged;   // else some values cannot be read
        QString fault;      // the file's damage, or the values that cannot be read
        QStringList texts;  // the controls, in the order of kStored
    };
    // When only some values are damaged, every other stored text is shown and only the damaged
    // ones show their initial text. When the file itself is damaged, every control shows its
    // initial text.
    const Case cases[] = {
        {"a value of another type", StoredFile({{"Código Postal", R"({"type": "integer", "data": "4000"})"}}), false,
         "\"Código Postal\"", but({4})},
        {"a number where text is expected",
         StoredFile({{"Nome do Utilizador", R"({"type": "string", "data": 4000})"}}), false,
         "\"Nome do Utilizador\"", but({1})},
        {"an array where text is expected",
         StoredFile({{"Morada do Utilizador", R"({"type": "string", "data": ["Rua do Sol", "3"]})"}}), false,
         "\"Morada do Utilizador\"", but({2})},
        {"an object where text is expected",
         StoredFile({{"Fax do Utilizador", R"({"type": "string", "data": {"numero": "22 000 0001"}})"}}), false,
         "\"Fax do Utilizador\"", but({7})},
        {"several values, each named",
         StoredFile({{"Título do Utilizador", R"({"type": "binary", "data": "00"})"},
                     {"Localização do Excel", R"("/usr/bin/folha")"},
                     {"Aço Armadura Ordinária", R"({"type": "string", "data": null})"}}),
         false, "\"Título do Utilizador\"\n\"Localização do Excel\"\n\"Aço Armadura Ordinária\"", but({0, 8, 10})},
        {"not JSON", "Título do Utilizador=Arq.\n", true, "illegal value at byte 1", kInitial},
        {"empty", "", true, "the file is empty", kInitial},
        {"truncated", sound.chopped(12), true, QStringLiteral("unterminated object at byte %1").arg(sound.size() - 12),
         kInitial},
        {"the root's keys are a number", R"({"keys": 1})", true,
         R"("keys" of the key "HKEY_CURRENT_USER" is a number, not an object)", kInitial},
        {"a key is text", R"({"keys": {"Software": {"keys": {"K9": "Quarzeno"}}}})", true,
         R"(the key "HKEY_CURRENT_USER\Software\K9" is text, not an object)", kInitial},
        {"the values are a list", R"({"keys": {"Software": {"keys": {"K9": {"keys": {"Quarzeno": {"values": []}}}}}}})",
         true, R"("values" of the key "HKEY_CURRENT_USER\Software\K9\Quarzeno" is an array, not an object)", kInitial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the store file before the form is created.
        WriteAll(file, c.bytes);
        dialogs.Calls.clear();
        box.Shown.clear();
        auto form = Create();
        const QString damage = QStringLiteral("The registry file \"%1\" is damaged: %2").arg(file, c.fault);
        const QString unread = QStringLiteral("Não foi possível ler os valores seguintes; ao gravar, só são "
                                              "substituídos os que forem alterados:\n");
        // File damage gets the damage line. Unread values get the explanation followed by the
        // quoted names, one per line.
        const QString message = QStringLiteral("Erro ao consultar o Registry do Windows.\n\n") +
                                (c.fileDamaged ? damage : unread + c.fault);
        ASSERT_EQ(dialogs.Calls.size(), 1u);
        EXPECT_EQ(dialogs.Calls[0].Text.toStdString(), message.toStdString());
        EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);
        EXPECT_EQ(Texts(*form), c.texts);
        // A damaged file takes not even a text the user typed: the save asks to set it aside,
        // and the user says no.
        if (c.fileDamaged) {
            form->Nome->SetText("Rita");
            // Queues the answer to the set-aside question the save is expected to ask.
            dialogs.Answer(mrNo);
        }
        dialogs.Calls.clear();
        // An exception from the click goes to the application's handler, which would put it in
        // box. The empty check below then fails the test instead of aborting the loop.
        try {
            form->BtnSaveUser->Click();
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
        EXPECT_EQ(box.Shown, QStringList{});
        // When only some values are unreadable, the save asks nothing.
        ASSERT_EQ(dialogs.Calls.size(), c.fileDamaged ? 1u : 0u);
        if (c.fileDamaged) {
            EXPECT_TRUE(dialogs.Calls[0].Text.startsWith(damage)) << dialogs.Calls[0].Text.toStdString();
        }
        // The file is byte for byte as written in every case, including when the save wrote the
        // unchanged texts back.
        EXPECT_EQ(ReadAll(file), c.bytes);
    }
}

// A damaged settings file blocks no save for good: "Gravar" offers to set it aside, untouched,
// under a name it gives, and to write the details anew; until the user agrees nothing changes.
TEST_F(ParametersFixture, ADamagedSettingsFileIsSetAsideWhenTheUserAgrees) {
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    const QByteArray damaged = StoredFile({}).chopped(12);
    WriteAll(file, damaged);
    // A file set aside before keeps its name: the next one takes another.
    WriteAll(file + ".damaged", "antes");
    const QString aside = file + ".damaged-2";
    auto form = Create();
    ASSERT_EQ(dialogs.Calls.size(), 1u);  // the damage, shown at start-up
    form->Nome->SetText("Rita Lima");
    form->Telefone->SetText("22 111 2222");
    // The byte offset in the fault equals the truncated size, which is the end of what is left.
    const QString question =
        QStringLiteral("The registry file \"%1\" is damaged: unterminated object at byte %2\n\nOs dados do utilizador "
                       "não podem ser gravados nesse ficheiro. Quer pô-lo de parte, tal como está, com o nome \"%3\", "
                       "e gravar os dados num ficheiro novo?")
            .arg(file)
            .arg(damaged.size())
            .arg(aside);
    // Two refusals and then agreement. Each click asks again and leaves the file alone until the
    // yes.
    for (const int answer : {mrNo, mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        dialogs.Calls.clear();
        dialogs.Answer(answer);
        form->BtnSaveUser->Click();
        ASSERT_EQ(dialogs.Calls.size(), 1u);
        EXPECT_EQ(dialogs.Calls[0].Text.toStdString(), question.toStdString());
        EXPECT_EQ(dialogs.Calls[0].Type, mtWarning);
        EXPECT_EQ(dialogs.Calls[0].Buttons, mbYes | mbNo);
        if (answer == mrNo) {
            EXPECT_EQ(ReadAll(file), damaged);
            EXPECT_FALSE(QFile::exists(aside));
        }
    }
    // The old file is kept with its bytes under the new name, and the earlier ".damaged" still
    // holds "antes".
    EXPECT_EQ(ReadAll(aside), damaged);
    EXPECT_EQ(ReadAll(file + ".damaged"), "antes");
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join('|').toStdString();
    // The details typed are written anew; the ones the damage kept from view are not written
    // as the texts that stood in for them.
    dialogs.Calls.clear();
    // The file is now sound, so a second save asks nothing.
    form->BtnSaveUser->Click();
    EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join('|').toStdString();
    form.reset();
    // Reopening shows no message, so the new file reads cleanly.
    auto again = Create();
    EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join('|').toStdString();
    // Only the typed details were written; every other control shows its initial text again.
    QStringList expected = kInitial;
    expected[1] = "Rita Lima";
    expected[6] = "22 111 2222";
    EXPECT_EQ(Texts(*again), expected);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\K9\\Quarzeno", false));
    // "Endereco1" stood in for Morada and is not written as if it were the user's.
    EXPECT_FALSE(reg.ValueExists("Morada do Utilizador"));
}

// Damaged while the program runs, after a sound start: every detail shown is the user's and is
// written anew.
TEST_F(ParametersFixture, ASettingsFileDamagedAfterStartUpIsSetAsideToo) {
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    WriteAll(file, StoredFile({}));
    auto form = Create();
    ASSERT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join('|').toStdString();
    // Damaged on disk after a start that read every value.
    WriteAll(file, "{");
    form->Nome->SetText("Rita Lima");
    dialogs.Answer(mrYes);
    form->BtnSaveUser->Click();
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    // No ".damaged" exists yet, so that plain name is offered.
    EXPECT_TRUE(dialogs.Calls[0].Text.contains("\"" + file + ".damaged\"")) << dialogs.Calls[0].Text.toStdString();
    EXPECT_EQ(ReadAll(file + ".damaged"), "{");
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join('|').toStdString();
    form.reset();
    auto again = Create();
    QStringList expected;
    // Every detail was read at start-up, so all of them are written anew, with the typed name
    // replacing Ana Lima.
    for (const auto& [name, text] : kStored) expected << QString::fromUtf8(text);
    expected[1] = "Rita Lima";
    EXPECT_EQ(Texts(*again), expected);
}

// A value that could not be read is written once the user gives it a text of their own.
TEST_F(ParametersFixture, AnUnreadValueIsSavedOnceRetyped) {
    // Only Código Postal is unreadable, because it is stored with an integer type.
    WriteAll(TRegistry::StoreFileName(HKEY_CURRENT_USER),
             StoredFile({{"Código Postal", R"({"type": "integer", "data": "4000"})"}}));
    {
        auto form = Create();
        // Retyping the value makes the save write it as text.
        form->CodPostal->SetText("4000-200");
        form->BtnSaveUser->Click();
    }
    dialogs.Calls.clear();
    auto form = Create();
    // No start-up message now, so the value reads as text.
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(form->CodPostal->Text(), "4000-200");
    // The other values keep what was stored before the save.
    EXPECT_EQ(form->Nome->Text(), "Ana Lima");
}
TEST_F(ParametersFixture, ASlabTableWithoutAColumnTheCalculationReadsIsRefusedAtStartUp) {
    QTemporaryDir program;
    SetProgramDir(program.path());
    const QString file = QDir(program.path()).filePath("dados.cds");
    // The message for a missing column the calculation needs.
    auto missing = [&](const char* column) {
        return QStringLiteral("O ficheiro \"%1\" não tem a coluna %2, de que o cálculo precisa.").arg(file, column);
    };
    // The message for a column whose type differs from the one the calculation needs.
    auto wrongType = [&](const char* column, const char* found, const char* wanted) {
        return QStringLiteral("A coluna %1 do ficheiro \"%2\" é do tipo %3, mas o cálculo precisa do tipo %4.")
            .arg(column, file, QString::fromUtf8(found), QString::fromUtf8(wanted));
    };
    struct Case {
        const char* without;
        const char* retyped;
        TFieldType type;
        // The cases run in order, one per missing or retyped column.
        QString shown;  // empty: the table is taken
    };
    const Case cases[] = {
        {"LAJE", "", TFieldType::ftUnknown, missing("LAJE")},
        {"ESP_TOTAL", "", TFieldType::ftUnknown, missing("ESP_TOTAL")},
        {"L_COMPRES", "", TFieldType::ftUnknown, missing("L_COMPRES")},
        {"P_PROPRIO", "", TFieldType::ftUnknown, missing("P_PROPRIO")},
        {"MRD", "", TFieldType::ftUnknown, missing("MRD")},
        {"VRD", "", TFieldType::ftUnknown, missing("VRD")},
        {"MFCTK", "", TFieldType::ftUnknown, missing("MFCTK")},
        {"EI", "", TFieldType::ftUnknown, missing("EI")},
        {"A235", "", TFieldType::ftUnknown, missing("A235")},
        {"A400", "", TFieldType::ftUnknown, missing("A400")},
        {"A500", "", TFieldType::ftUnknown, missing("A500")},
        {"", "ESP_TOTAL", TFieldType::ftFloat, wrongType("ESP_TOTAL", "real", "inteiro de 16 bits")},
        {"", "LAJE", TFieldType::ftInteger, wrongType("LAJE", "inteiro de 32 bits", "texto")},
        {"", "A400", TFieldType::ftString, wrongType("A400", "texto", "real")},
        // Columns only shown, never calculated with, are not required.
        {"BETAO", "", TFieldType::ftUnknown, {}},
        {"TIPO_VIGA", "", TFieldType::ftUnknown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.without) + c.retyped);
        // Each case rewrites dados.cds in the same program folder.
        WriteSlabRange(program.path(), {12, 15}, c.without, c.retyped, c.type);
        box.Shown.clear();
        auto form = Create();
        // The joined box messages must equal the one expected message, or be empty when the table
        // is accepted.
        EXPECT_EQ(box.Shown.join('\n').toStdString(), c.shown.toStdString());
        EXPECT_EQ(form->Preparado(), c.shown.isEmpty());
        EXPECT_EQ(form->Tabela->Active(), c.shown.isEmpty());  // nothing half-loaded
        // A refused table also stops the later steps, so the reinforcement table stays closed.
        EXPECT_EQ(form->CDSArmaduras->Active(), c.shown.isEmpty());
    }
}
