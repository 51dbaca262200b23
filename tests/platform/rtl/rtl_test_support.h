#pragma once
// Shared by the runtime tests: readable QString failures, and a fixture that starts every test
// from the default FormatSettings and leaves them so.

#include "platform/rtl/formatsettings.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
    static TFormatSettings& Settings() { return FormatSettings(); }
    // The separators of a comma-decimal locale.
    static void UseCommaDecimal() {
        Settings().DecimalSeparator = u',';
        Settings().ThousandSeparator = u'.';
    }
};
