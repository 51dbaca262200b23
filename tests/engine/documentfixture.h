/*
 * Gives each test fake message and file dialogs, installed as the services in SetUp and removed in
 * TearDown, plus a temporary folder; NewDocument builds a numbered document, and AddRow appends
 * one input row, filled in field order, and posts it.
 */
#pragma once
// A calculation document on its own, with the dialogs recorded and a folder for its files.

#include "engine/calculo.h"
#include "tests/engine/watch.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

struct DocumentFixture : ::testing::Test {
    TFakeDialogs dialogs;
    TFakeCommonDialogs files;
    QTemporaryDir dir;
    void SetUp() override {
        SetDialogService(&dialogs);
        SetCommonDialogService(&files);
    }
    void TearDown() override {
        // Pending events run while the fake dialogs are still installed.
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
