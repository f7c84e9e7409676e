#include "SolarPosition.h"

#include <math.h>

namespace {

const double kPi = 3.14159265358979323846;
const double kRad = kPi / 180.0;

double Mod(double x, double m) { return x - m * floor(x / m); }

}  // namespace

double JulianDay(int year, int month, int day, int hour, int minute, int second)
{
    int y = year, m = month;
    if (month <= 2) {
        y = year - 1;
        m = month + 12;
    }
    int b = 0;
    if (year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day > 4)))) {
        int a = y / 100;
        b = 2 - a + a / 4;
    }
    return static_cast<double>(static_cast<long>(365.25 * (y + 4716))) +
           static_cast<double>(static_cast<long>(30.6001 * (m + 1))) + day + b - 1524.5 +
           (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double SolveKepler(double M, double e)
{
    double mr = M * kRad, E = mr, f;
    do {
        f = E - e * sin(E) - mr;
        E -= f / (1 - e * cos(E));
    } while (fabs(f) > 0.000001);
    return E;
}

double MeanObliquity(double jd)
{
    static const double kTerms[10] = {-4680.93, -1.55, 1999.25, -51.38, -249.67, -39.05, 7.12, 27.87, 5.79, 2.45};
    const double eps0 = 23.4392911111;
    double u = (jd - 2451545.0) / 3652500.0;
    if (fabs(u) >= 1)
        return eps0;
    double eps = eps0, power = 1;
    for (double c : kTerms) {
        power *= u;
        eps += c / 3600.0 * power;
    }
    return eps;
}

void SunPosition(double jd, bool apparent, double& ra, double& declination, double& radius, double& longitude)
{
    double t = (jd - 2415020.0) / 36525.0;
    double L = Mod(279.69668 + 36000.76892 * t + 0.0003025 * t * t, 360);
    double M = Mod(358.47583 + 35999.04975 * t - 0.00015 * t * t - 0.0000033 * t * t * t, 360);
    double e = 0.01675104 - 0.0000418 * t - 0.000000126 * t * t;
    double E = SolveKepler(M, e);
    double nu = Mod(2 * atan(sqrt((1 + e) / (1 - e)) * tan(E / 2)) / kRad, 360);
    double lambda = L + nu - M;
    double eps = MeanObliquity(jd);
    if (apparent) {
        double omega = Mod(259.18 - 1934.142 * t, 360);
        lambda = lambda - 0.00569 - 0.00479 * sin(omega * kRad);
        eps += 0.00256 * cos(omega * kRad);
    }
    radius = 1.0000002 * (1 - e * e) / (1 + e * cos(nu * kRad));
    ra = Mod(atan2(sin(lambda * kRad) * cos(eps * kRad), cos(lambda * kRad)) / kRad, 360);
    declination = asin(sin(eps * kRad) * sin(lambda * kRad)) / kRad;
    longitude = lambda;
}

double SiderealTime(double jd)
{
    double j0 = floor(jd + 0.5) - 0.5;
    double t0 = (j0 - 2415020.0) / 36525.0;
    double ut = (jd + 0.5 - floor(jd + 0.5)) * 24.0;
    return Mod(6.6460656 + 2400.051262 * t0 + 0.00002581 * t0 * t0 + 1.002737908 * ut, 24);
}
