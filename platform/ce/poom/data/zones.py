"""The device's time-zone table: each CE time-zone index with the IANA zone
it stands for. The platform's table, its test and the world-time city file
all come from here."""

ZONES = {
    2: "Pacific/Honolulu",
    4: "America/Los_Angeles",
    10: "America/Denver",
    20: "America/Chicago",
    35: "America/New_York",
    65: "America/Sao_Paulo",
    85: "Europe/London",
    105: "Europe/Paris",
    110: "Europe/Berlin",
    130: "Europe/Athens",
    140: "Africa/Johannesburg",
    145: "Europe/Moscow",
    165: "Asia/Dubai",
    190: "Asia/Kolkata",
    210: "Asia/Shanghai",
    215: "Asia/Singapore",
    235: "Asia/Tokyo",
    255: "Australia/Sydney",
    290: "Pacific/Auckland",
}


def index_of(iana):
    for index, name in ZONES.items():
        if name == iana:
            return index
    raise KeyError(iana)
