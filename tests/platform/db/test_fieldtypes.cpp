/*
 * Checks that FieldTypeName spells a type as its enumerator and that IsBlobType counts memo but
 * not float.
 */
#include "platform/db/fieldtypes.h"
#include <gtest/gtest.h>

TEST(FieldTypes, NamesAsThePlatformSpellsThem) {
    EXPECT_EQ(FieldTypeName(TFieldType::ftString), QStringLiteral("ftString"));
    EXPECT_EQ(FieldTypeName(TFieldType::ftGraphic), QStringLiteral("ftGraphic"));
    EXPECT_TRUE(IsBlobType(TFieldType::ftMemo));
    EXPECT_FALSE(IsBlobType(TFieldType::ftFloat));
}
