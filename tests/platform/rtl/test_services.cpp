/*
 * Checks the replaceable clock and random services. SetClock and SetRandomService install a fake
 * whose scripted values Now, Date, Time, GetTickCount, Random and Randomize then use, and passing
 * nullptr puts the system service back. The fixture's TearDown clears both services so a fake
 * never outlives its test.
 */
#include "platform/rtl/datetime.h"
#include "platform/rtl/services.h"
#include "rtl_test_support.h"

#include <QDateTime>
#include <cmath>

namespace {

// Every test leaves the real services installed again.
class Services : public TSettingsTest {
protected:
    void TearDown() override {
        SetClock(nullptr);
        SetRandomService(nullptr);
        TSettingsTest::TearDown();
    }
};

constexpr double OneMs = 1.0 / 86400000;

TEST_F(Services, FakeClockDrivesNowDateAndTime) {
    TFakeClock clock;
    clock.NowValue = EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59, 500);
    // This sits 256 ticks below the 32-bit limit, so advancing by 1000 wraps: 4294967040 + 1000
    // gives 744.
    clock.Ticks = 0xFFFFFF00u;
    SetClock(&clock);
    EXPECT_EQ(&Clock(), &clock);
    EXPECT_EQ(Now(), clock.NowValue);
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
    EXPECT_NEAR(Time(), EncodeTime(23, 59, 59, 500), OneMs / 10);

    // 23:59:59.500 plus 1000 ms is 00:00:00.500 on 6 March.
    clock.Advance(1000);  // across midnight, and the tick counter wraps like the real one
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 6));
    EXPECT_NEAR(Time(), EncodeTime(0, 0, 0, 500), OneMs / 10);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u + 1000u);
    EXPECT_EQ(DateTimeToStr(Now()), "06/03/2024");
}

TEST_F(Services, WithoutAFakeTheSystemClockRuns) {
    TFakeClock clock;
    SetClock(&clock);
    SetClock(nullptr);
    EXPECT_NE(&Clock(), &clock);
    const TDateTime qtNow = DateTimeFromQt(QDateTime::currentDateTime());
    EXPECT_NEAR(Now(), qtNow, 60.0 / 86400);  // within a minute
    const quint32 t0 = GetTickCount();
    const quint32 t1 = GetTickCount();
    // Unsigned subtraction still gives the elapsed ticks if the counter wraps between the two
    // reads.
    EXPECT_LE(t1 - t0, 1000u);
}

TEST_F(Services, FakeRandomPlaysItsScriptModuloTheRange) {
    TFakeRandom random;
    random.Script = {5, 12, -1};
    random.FloatScript = {0.25, 1.5};
    SetRandomService(&random);
    EXPECT_EQ(Random(10), 5);
    // Scripted values are reduced into the range: 12 gives 2 and -1 gives 9, and in the float
    // script 1.5 gives 0.5.
    EXPECT_EQ(Random(10), 2);
    EXPECT_EQ(Random(10), 9);  // negative values still land in range
    EXPECT_EQ(Random(3), 2);   // and the script starts over
    EXPECT_EQ(Random(0), 0);
    EXPECT_DOUBLE_EQ(Random(), 0.25);
    EXPECT_DOUBLE_EQ(Random(), 0.5);
    Randomize();
    EXPECT_EQ(random.RandomizeCount, 1);
}

TEST_F(Services, SystemRandomStaysInRange) {
    for (int i = 0; i < 1000; ++i) {
        const int r = Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        const double f = Random();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(-5), 0);
}

}  // namespace
