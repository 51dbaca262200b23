// Opening a calculation document from any bytes: the document opens or is refused with
// "Ficheiro inválido.", never crashes; an opened document saves and opens again alike.
#include "engine/calculo.h"
#include "tests/engine/watch.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

TFakeDialogs* Dialogs = nullptr;
QTemporaryDir* Folder = nullptr;

// Opens the file in a new document; the number of rows, or -1 when the file was refused.
int Open(const QString& file) {
    Dialogs->Calls.clear();
    auto* doc = new TFrmCalculo(Application);
    doc->AfterConstruction();
    TWatch watch(doc);
    doc->AbrirCalculo(file);
    Application->ProcessMessages();
    if (watch.Gone) {
        if (Dialogs->Calls.empty() || !Dialogs->Calls.back().Text.startsWith(QStringLiteral("Ficheiro inválido.\r")))
            std::abort();
        return -1;
    }
    const int rows = doc->CDSDados->RecordCount();
    delete doc;
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    Dialogs = new TFakeDialogs;
    SetDialogService(Dialogs);
    Folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = Folder->filePath(QStringLiteral("caso.qzl"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const int rows = Open(file);
    if (rows < 0) return 0;
    // An opened document saves and opens again with the same rows.
    auto* doc = new TFrmCalculo(Application);
    doc->AfterConstruction();
    doc->AbrirCalculo(file);
    const QString copy = Folder->filePath(QStringLiteral("copia.qzl"));
    doc->CDSDados->SaveToFile(copy);
    delete doc;
    if (Open(copy) != rows) std::abort();
    return 0;
}
