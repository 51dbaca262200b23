#pragma once
// What every benchmark of the program does around its runs: no display, a registry folder of
// its own, the program's data files from the build, and the preparation it asks for.
#include "app/programdir.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

inline int RunProgramBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QGuiApplication app(argc, argv);
    SetProgramDir(QStringLiteral(QUARZENO_BIN));
    if (prepare) prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
