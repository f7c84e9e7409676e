// The Sun's place for the day and globe views: low-precision solar
// coordinates of epoch 1900.0, the Julian Day and Greenwich sidereal time.
#pragma once

double JulianDay(int year, int month, int day, int hour, int minute, int second);
void SunPosition(double jd, bool apparent, double& ra, double& declination, double& radius, double& longitude);
// Eccentric anomaly in radians for the mean anomaly M in degrees.
double SolveKepler(double M, double e);
double MeanObliquity(double jd);
// Hours, [0, 24).
double SiderealTime(double jd);
