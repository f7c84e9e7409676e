// The Sun's position and sidereal time against ephem over 1990-2040, and the
// fixed values of the Julian Day and the obliquity.
#include "SolarPosition.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <math.h>

#include <sstream>

namespace {

double AngleGap(double a, double b)
{
    double d = fmod(fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

TEST(SolarPosition, AgreesWithEphemFrom1990To2040)
{
    std::istringstream in(testkit::ReadBytes(testkit::HostPath(testkit::Env(L"SUN_TABLE"))));
    int y, mo, d, h, mi, s, rows = 0, failures = 0;
    double jd, ra, dec, gst;
    double worstRa = 0, worstDec = 0, worstGst = 0;
    while (in >> y >> mo >> d >> h >> mi >> s >> jd >> ra >> dec >> gst) {
        ++rows;
        double ourJd = JulianDay(y, mo, d, h, mi, s);
        double ourRa, ourDec, radius, lambda;
        SunPosition(ourJd, true, ourRa, ourDec, radius, lambda);
        double gap = fabs(SiderealTime(ourJd) - gst);
        gap = gap > 12 ? 24 - gap : gap;
        worstRa = fmax(worstRa, AngleGap(ourRa, ra));
        worstDec = fmax(worstDec, fabs(ourDec - dec));
        worstGst = fmax(worstGst, gap);
        bool ok = fabs(ourJd - jd) < 1e-6 && AngleGap(ourRa, ra) <= 0.02 && fabs(ourDec - dec) <= 0.02 && gap <= 0.001;
        if (!ok && ++failures <= 10)
            ADD_FAILURE() << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s << ": jd " << ourJd << "/"
                          << jd << ", ra " << ourRa << "/" << ra << ", dec " << ourDec << "/" << dec << ", gst "
                          << SiderealTime(ourJd) << "/" << gst;
    }
    EXPECT_GT(rows, 2000);
    EXPECT_EQ(failures, 0) << "worst: ra " << worstRa << " deg, dec " << worstDec << " deg, gst " << worstGst << " h";
}

TEST(SolarPosition, FixedValues)
{
    EXPECT_DOUBLE_EQ(JulianDay(2000, 1, 1, 12, 0, 0), 2451545.0);
    EXPECT_DOUBLE_EQ(JulianDay(1582, 10, 15, 0, 0, 0), 2299160.5);
    EXPECT_DOUBLE_EQ(JulianDay(1582, 10, 4, 0, 0, 0), 2299159.5);
    EXPECT_DOUBLE_EQ(MeanObliquity(2451545.0), 23.4392911111);
    EXPECT_DOUBLE_EQ(SolveKepler(90, 0), 3.14159265358979323846 / 2);
    double ra, dec, radius, lambda;
    SunPosition(JulianDay(2024, 3, 20, 3, 6, 0), true, ra, dec, radius, lambda);  // the March equinox
    EXPECT_NEAR(dec, 0, 0.02);
    SunPosition(JulianDay(2024, 6, 20, 20, 51, 0), true, ra, dec, radius, lambda);  // the June solstice
    EXPECT_NEAR(dec, 23.44, 0.02);
    double t = SiderealTime(JulianDay(2024, 1, 1, 23, 59, 59));
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 24);
}

}  // namespace
