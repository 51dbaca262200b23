#pragma once
// What the print tests share: printers of their own in a temporary folder, recorded message
// boxes, and a look into the PDF files written.

#include "platform/print/printers.h"
#include "platform/ui/dialogs/dialogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct PrintFixture : ::testing::Test {
    QTemporaryDir folder;
    TFakePrinters printers{folder.path()};
    TFakeDialogs dialogs;

    void SetUp() override {
        SetPrinterSystem(&printers);
        SetDialogService(&dialogs);
        Printer()->SetPrinterIndex(-1);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        SetPrinterSystem(nullptr);
    }
};

// The number of pages of a PDF file; -1 when it is no PDF.
inline int PdfPageCount(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF")) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    return static_cast<int>(QString::fromLatin1(data).count(page));
}
