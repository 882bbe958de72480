#!/usr/bin/env python3
"""Writes the reply folder of the Zurich-Geneva flight: a METAR per station and a forecast and
elevation reply per area along the route, each area with weather of its own.

The METAR replies keep the envelope and element order of the real reply in the Zurich fixture
folder; the forecast replies have the members and layout of the forecast service's real replies
(the hourly block of a pressure-level reply, the current_weather block), with values made up per
area. Run it again after changing a value; it rewrites every file."""

import json
import math
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

METAR_ENVELOPE = """<?xml version="1.0" encoding="UTF-8"?>
<response xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XML-Schema-instance" version="1.2" xsi:noNamespaceSchemaLocation="http://aviationweather.gov/adds/schema/metar1_2.xsd">
    <request_index>30972911</request_index>
    <data_source name="metars" />
    <request type="retrieve" />
    <errors />
    <warnings />
    <time_taken_ms>5</time_taken_ms>
    <data num_results="1">
        <METAR>
{elements}
        </METAR>
    </data>
</response>
"""

# Stations with a report. Emmen (LSME) has none: its area is decoded from the forecast alone.
# (icao, latitude, longitude, elevation m, raw text, wind dir, speed, gust, visibility m,
#  temperature, dew point, QNH, weather, [(cover, base ft)], flight category)
STATIONS = [
    ("LSZH", 47.48, 8.53, 432, "LSZH 151350Z 24008KT 9999 FEW030 SCT045 BKN080 12/07 Q1015 NOSIG",
     240, 8, None, 9999, 12, 7, 1015, None, [("FEW", 3000), ("SCT", 4500), ("BKN", 8000)], "VFR"),
    ("LSZG", 47.18, 7.42, 430, "LSZG 151350Z 23012KT 8000 SCT020 BKN040 11/08 Q1012",
     230, 12, None, 8000, 11, 8, 1012, None, [("SCT", 2000), ("BKN", 4000)], "VFR"),
    ("LSZB", 46.91, 7.50, 510, "LSZB 151350Z 22015G27KT 6000 -RA SCT012 BKN025 OVC060 10/09 Q1008",
     220, 15, 27, 6000, 10, 9, 1008, "-RA", [("SCT", 1200), ("BKN", 2500), ("OVC", 6000)], "MVFR"),
    ("LSMP", 46.84, 6.92, 450, "LSMP 151350Z 21018KT 3000 RA BR BKN007 OVC015 09/08 Q1005",
     210, 18, None, 3000, 9, 8, 1005, "RA BR", [("BKN", 700), ("OVC", 1500)], "IFR"),
    ("LSGG", 46.24, 6.11, 411, "LSGG 151350Z 04014KT 9999 FEW045 14/04 Q1021 NOSIG",
     40, 14, None, 9999, 14, 4, 1021, None, [("FEW", 4500)], "VFR"),
]

# Forecast areas: (latitude, longitude, ground elevation m, 2 m temperature, dew point, QNH,
#  visibility m, weather code, ground wind dir, speed kn, gust kn, wind speed at 500 hPa kn,
#  low, mid, high cover %, rain probability %)
AREAS = [
    (47.45, 8.55, 440, 12.0, 7.0, 1015.0, 24000, 2, 240, 8, 14, 45, 25, 40, 10, 5),
    (47.10, 8.00, 560, 10.5, 8.0, 1011.0, 15000, 3, 230, 13, 22, 55, 55, 70, 30, 40),
    (46.90, 7.45, 540, 10.0, 9.0, 1008.0, 6000, 61, 220, 16, 27, 65, 80, 90, 60, 80),
    (46.75, 6.95, 470, 9.0, 8.0, 1005.0, 3000, 63, 210, 19, 30, 70, 95, 100, 80, 95),
    (46.25, 6.15, 410, 14.0, 4.0, 1021.0, 40000, 1, 40, 14, 20, 30, 10, 5, 20, 0),
]

LEVELS = [1000, 950, 900, 800, 700, 600, 500, 400, 300, 250, 200, 150, 100]
COVER_LEVELS = [1000, 975, 950, 925, 900, 850, 800, 700, 600, 500, 400, 300, 250, 200, 150, 100]
# Heights of the levels in the standard atmosphere, metres.
STANDARD_HEIGHTS = {1000: 111, 975: 323, 950: 540, 925: 762, 900: 988, 850: 1457, 800: 1949,
                    700: 3012, 600: 4206, 500: 5574, 400: 7185, 300: 9164, 250: 10363,
                    200: 11784, 150: 13608, 100: 16180}
HOUR = 13  # the current_weather hour the plug-in takes from the 24 hourly values
TIME = "2026-12-15T%02d:00"


def metar_reply(station):
    (icao, lat, lon, elev, raw, wdir, wspd, gust, vis_m, temp, dew, qnh, wx, sky, cat) = station
    lines = [
        ("raw_text", raw), ("station_id", icao), ("observation_time", "2026-12-15T13:50:00Z"),
        ("latitude", f"{lat:.2f}"), ("longitude", f"{lon:.2f}"), ("temp_c", f"{temp:.1f}"),
        ("dewpoint_c", f"{dew:.1f}"), ("wind_dir_degrees", str(wdir)),
        ("wind_speed_kt", str(wspd)),
    ]
    if gust is not None:
        lines.append(("wind_gust_kt", str(gust)))
    lines.append(("visibility_statute_mi", f"{min(vis_m, 10000) / 1609.344:.2f}"))
    lines.append(("altim_in_hg", f"{qnh / 33.8639:.5f}"))
    if wx is not None:
        lines.append(("wx_string", wx))
    text = [f"            <{k}>{v}</{k}>" for k, v in lines]
    text += [f'            <sky_condition sky_cover="{c}" cloud_base_ft_agl="{b}" />'
             for c, b in sky]
    text += [f"            <flight_category>{cat}</flight_category>",
             "            <metar_type>METAR</metar_type>",
             f"            <elevation_m>{elev:.1f}</elevation_m>"]
    return METAR_ENVELOPE.format(elements="\n".join(text))


def hourly(value_at_hour):
    """24 hourly values, varying a little through the day around the value at HOUR."""
    return [round(value_at_hour(h), 1) for h in range(24)]


def forecast_reply(area):
    (lat, lon, elev, t2, d2, qnh, vis, code, wdir, wspd, gust, w500, low, mid, high,
     rain) = area
    drift = lambda h: math.sin((h - HOUR) / 24.0 * 2.0 * math.pi)  # 0 at the current hour
    series = {
        "temperature_2m": hourly(lambda h: t2 + 4.0 * drift(h)),
        "dewpoint_2m": hourly(lambda h: d2 + 1.0 * drift(h)),
        "precipitation_probability": hourly(lambda h: rain),
        "weathercode": [code] * 24,
        "pressure_msl": hourly(lambda h: qnh + 0.5 * drift(h)),
        "cloudcover_low": hourly(lambda h: low),
        "cloudcover_mid": hourly(lambda h: mid),
        "cloudcover_high": hourly(lambda h: high),
        "visibility": hourly(lambda h: vis),
        "windspeed_10m": hourly(lambda h: wspd),
        "winddirection_10m": hourly(lambda h: wdir),
        "windgusts_10m": hourly(lambda h: gust),
    }
    offset = (qnh - 1013.25) * 8.3  # a higher QNH lifts every level
    sea_level_temp = t2 + 0.0065 * elev
    spread = t2 - d2
    for p in LEVELS:
        height = STANDARD_HEIGHTS[p] + offset
        temp = max(sea_level_temp - 0.0065 * height, -56.0) if height < 11000 else -56.0 - (
            height - 11000) * 0.0005
        # Moist low down in the wet areas, drier aloft.
        dew = max(temp - spread - max(0.0, height - 1500) * (0.004 if spread < 3 else 0.006),
                  -75.0)
        series[f"temperature_{p}hPa"] = hourly(lambda h, t=temp: t + 2.0 * drift(h))
        series[f"dewpoint_{p}hPa"] = hourly(lambda h, d=dew: d + 1.0 * drift(h))
    for p in COVER_LEVELS:
        height = STANDARD_HEIGHTS[p]
        cover = low if height < 2000 else mid if height < 6000 else high
        # Cloud where the air is moist: the layers of the METAR's reports, roughly.
        series[f"cloudcover_{p}hPa"] = hourly(lambda h, c=cover, z=height: c * (
            1.0 if 800 < z < 9000 else 0.3))
    for p in LEVELS:
        fraction = min(STANDARD_HEIGHTS[p] / 5574.0, 1.6)
        speed = wspd + (w500 - wspd) * fraction
        direction = (wdir + 40.0 * min(fraction, 1.0)) % 360.0
        series[f"windspeed_{p}hPa"] = hourly(lambda h, s=speed: s + 3.0 * drift(h))
        series[f"winddirection_{p}hPa"] = hourly(lambda h, d=direction: d)
    for p in LEVELS:
        series[f"geopotential_height_{p}hPa"] = hourly(
            lambda h, z=STANDARD_HEIGHTS[p] + offset: z + 10.0 * drift(h))
    units = {name: ("°C" if name.startswith(("temperature", "dewpoint")) else
                    "kn" if name.startswith(("windspeed", "windgusts")) else
                    "°" if name.startswith("winddirection") else
                    "hPa" if name == "pressure_msl" else
                    "m" if name.startswith(("geopotential", "visibility")) else
                    "wmo code" if name == "weathercode" else "%") for name in series}
    return {
        "latitude": lat, "longitude": lon, "generationtime_ms": 2.1, "utc_offset_seconds": 0,
        "timezone": "GMT", "timezone_abbreviation": "GMT", "elevation": float(elev),
        "current_weather": {"temperature": t2, "windspeed": float(wspd),
                            "winddirection": float(wdir), "weathercode": code,
                            "time": TIME % HOUR},
        "hourly_units": {"time": "iso8601", **units},
        "hourly": {"time": [TIME % h for h in range(24)], **series},
    }


def main():
    (HERE / "metar").mkdir(exist_ok=True)
    for station in STATIONS:
        (HERE / "metar" / f"{station[0]}.xml").write_text(metar_reply(station))
    for area in AREAS:
        lat, lon, elev = area[0], area[1], area[2]
        name = f"{lat:.2f}_{lon:.2f}"
        (HERE / f"forecast_{name}.json").write_text(
            json.dumps(forecast_reply(area), ensure_ascii=False) + "\n")
        (HERE / f"elevation_{name}.json").write_text(
            json.dumps({"elevation": [float(elev)]}) + "\n")


if __name__ == "__main__":
    main()
