#!/usr/bin/env python3
"""Writes Horalume.DAT, the world clock's city file, into <out>/Windows.

One line a city: id|flag|map x|map y|zone index|dialling code| then the texts
weather code, name, short name, country, two details, a detail line, currency
code, currency name and four information lines. Map positions are logical
pixels on the 240 x 120 world map (equirectangular); zones are named here by
IANA and written as the device's time-zone index."""
import os
import sys

# The device's one index -> IANA map, beside the platform's time-zone table.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "ce", "poom",
                                "data"))
from zones import index_of  # noqa: E402

# id, name, short name, country, latitude, longitude, IANA zone, dialling code,
# weather code, currency code, currency name, details, information lines
CITIES = [
    (194, "London", "London", "United Kingdom", 51.5, -0.1, "Europe/London", 44, "UKXX0085", "GBP",
     "Pound sterling", ("Thames", "Greenwich"), ("Population 8.8 million", "Area 1,572 km2")),
    (10001, "New York", "New York", "United States", 40.7, -74.0, "America/New_York", 1, "USNY0996", "USD",
     "US dollar", ("Hudson", "Manhattan"), ("Population 8.3 million", "Five boroughs")),
    (183, "Tokyo", "Tokyo", "Japan", 35.7, 139.7, "Asia/Tokyo", 81, "JAXX0085", "JPY", "Yen",
     ("Kanto", "Honshu"), ("Population 14 million", "Capital since 1868")),
    (90001, "Los Angeles", "L.A.", "United States", 34.1, -118.2, "America/Los_Angeles", 1, "USCA0638", "USD",
     "US dollar", ("California", "Pacific coast"), ("Population 3.9 million",)),
    (110, "Berlin", "Berlin", "Germany", 52.5, 13.4, "Europe/Berlin", 49, "GMXX0007", "EUR", "Euro",
     ("Spree", "Brandenburg"), ("Population 3.7 million",)),
    (111, "Paris", "Paris", "France", 48.9, 2.4, "Europe/Paris", 33, "FRXX0076", "EUR", "Euro",
     ("Seine", "Ile-de-France"), ("Population 2.1 million",)),
    (112, "Athens", "Athens", "Greece", 38.0, 23.7, "Europe/Athens", 30, "GRXX0004", "EUR", "Euro",
     ("Attica", "Aegean"), ()),
    (113, "Moscow", "Moscow", "Russia", 55.8, 37.6, "Europe/Moscow", 7, "RSXX0063", "RUB", "Rouble",
     ("Moskva", "Central Russia"), ()),
    (114, "Johannesburg", "Joburg", "South Africa", -26.2, 28.0, "Africa/Johannesburg", 27, "SFXX0023", "ZAR",
     "Rand", ("Gauteng", "Highveld"), ()),
    (115, "Dubai", "Dubai", "United Arab Emirates", 25.3, 55.3, "Asia/Dubai", 971, "AEXX0004", "AED", "Dirham",
     ("Persian Gulf", "Desert"), ()),
    (116, "Mumbai", "Mumbai", "India", 19.1, 72.9, "Asia/Kolkata", 91, "INXX0087", "INR", "Rupee",
     ("Maharashtra", "Arabian Sea"), ()),
    (117, "Shanghai", "Shanghai", "China", 31.2, 121.5, "Asia/Shanghai", 86, "CHXX0116", "CNY", "Yuan",
     ("Yangtze delta", "Huangpu"), ()),
    (118, "Singapore", "Singapore", "Singapore", 1.3, 103.8, "Asia/Singapore", 65, "SNXX0006", "SGD",
     "Singapore dollar", ("Strait", "Equator"), ()),
    (119, "Sydney", "Sydney", "Australia", -33.9, 151.2, "Australia/Sydney", 61, "ASXX0112", "AUD",
     "Australian dollar", ("New South Wales", "Harbour"), ("Population 5.3 million",)),
    (120, "Auckland", "Auckland", "New Zealand", -36.8, 174.8, "Pacific/Auckland", 64, "NZXX0003", "NZD",
     "New Zealand dollar", ("North Island", "Waitemata"), ()),
    (121, "Honolulu", "Honolulu", "United States", 21.3, -157.9, "Pacific/Honolulu", 1, "USHI0026", "USD",
     "US dollar", ("Oahu", "Pacific"), ()),
    (122, "Denver", "Denver", "United States", 39.7, -105.0, "America/Denver", 1, "USCO0105", "USD", "US dollar",
     ("Colorado", "Rocky Mountains"), ()),
    (123, "Chicago", "Chicago", "United States", 41.9, -87.6, "America/Chicago", 1, "USIL0225", "USD",
     "US dollar", ("Illinois", "Lake Michigan"), ()),
    (124, "Sao Paulo", "S. Paulo", "Brazil", -23.6, -46.6, "America/Sao_Paulo", 55, "BRXX0232", "BRL", "Real",
     ("Sao Paulo state", "Tiete"), ()),
]


def map_position(lat, lon):
    return round((lon + 180) / 360 * 240), round((90 - lat) / 180 * 120)


def line(city):
    (cid, name, short, country, lat, lon, zone, dial, weather, code, currency, details, infos) = city
    x, y = map_position(lat, lon)
    ident = "%04d" % cid if cid < 1000 else str(cid)
    texts = [weather, name, short, country, details[0], details[1], "", code, currency] + list(infos)
    texts += [""] * (13 - len(texts))
    return "|".join([ident, "0", str(x), str(y), str(index_of(zone)), str(dial)] + texts)


def main():
    folder = os.path.join(sys.argv[1], "Windows")
    os.makedirs(folder, exist_ok=True)
    body = "; world clock cities: id|flag|x|y|zone|dial|texts\r\n"
    body += "".join(line(c) + "\r\n" for c in CITIES)
    with open(os.path.join(folder, "Horalume.DAT"), "wb") as f:
        f.write(body.encode("cp1252"))


if __name__ == "__main__":
    main()
